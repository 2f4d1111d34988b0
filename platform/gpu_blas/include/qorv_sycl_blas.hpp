// GPU BLAS on SYCL queues: level-3 operations on USM pointers and on buffers, the device
// architecture and execution-unit queries, and the verbose printer with its nesting depth.
//
// Conventions shared by every operation below:
// - Matrices are column major. Operand X with leading dimension ldX starts at element X_offset of
//   the USM pointer or of the buffer; offsets, sizes, leading dimensions, strides and batch sizes
//   count elements and are 64-bit.
// - Each call submits exactly one command to *queue and returns its event. The USM forms start
//   after every event of deps; the buffer forms are ordered by the runtime's tracking of the
//   buffers they access (the event may be dropped). The event completes when the output holds the
//   result.
// - Scalars of the USM forms are value_or_pointer: when the pointer is set, the scalar is read
//   through it when the command runs (after deps), otherwise the value is used.
// - For real element types QORV_CONJTRANS means QORV_TRANS. The Hermitian rank-k and rank-2k
//   updates (herk, her2k) take QORV_TRANS as QORV_CONJTRANS.
// - A call whose output is empty (a size or the batch size 0) computes nothing; it still submits
//   its command and returns its event.
// - Arguments are checked when the call is made; an invalid one throws std::invalid_argument
//   naming the routine and the argument, and nothing is submitted. Checked: layout (only column
//   major is supported), the enumeration values, negative sizes, batch sizes or offsets, leading
//   dimensions below max(1, rows) when the output is not empty, and for buffer forms every
//   operand footprint against its buffer's size.
// - The compute mode selects no reduced-precision arithmetic here: every operation computes in
//   the precision of its element type, whatever the mode.
// Classic guards as well: GCC's once-only marker does not hold for a header that a precompiled header
// already brought in (sanitized builds).
#pragma once
#ifndef QORV_SYCL_BLAS_HPP
#define QORV_SYCL_BLAS_HPP

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv_blas_cl.h>
#include <qorv_blas_enums.h>

// Where the per-group arrays of a grouped batch live. Every array is read on the host while the
// call is being made, so the value is accepted for interface compatibility only.
typedef enum API_ARG_TYPE { QORV_API_ARGS_HOST = 0 } API_ARG_TYPE;

namespace tavrin::qorv {

// A scalar argument of the USM forms: the value, or (when pointer is not null) the address the
// value is read from when the command runs.
template <typename T>
struct value_or_pointer {
  T value;
  const T* pointer;

  value_or_pointer(T v = T(), const T* p = nullptr) : value(v), pointer(p) {}
  T get() const { return pointer != nullptr ? *pointer : value; }
};

namespace blas {
// Arithmetic mode requested by the caller. Bit patterns other than standard (0) are accepted and
// computed in the operand precision.
enum class compute_mode : std::uint64_t { standard = 0 };
}  // namespace blas

namespace gpu {

// ---- Device queries -------------------------------------------------------------------------
// Architecture code of the queue's device; *status (when not null) is set to 0, or to -1 when
// queue is null (the answer is then 0). The emulated GPU answers 3 (not 6, the generation the
// optimized paths are written for) unless the environment variable QORV_GPU_BLAS_ARCH or the test
// hook says otherwise; a CPU device answers 0 ("no GPU architecture").
int get_architecture(int* status, sycl::queue* queue);

// Execution units of the queue's device: 96 for the emulated GPU unless QORV_GPU_BLAS_EU_COUNT or
// the test hook says otherwise; the compute units for a CPU device; 0 for a null queue.
int get_eu_count(sycl::queue* queue);

// ---- Binary kernels -------------------------------------------------------------------------
// A program binary handed to the kernel service: its size and bytes, a reserved word (0) and build
// options.
struct qorv_gpu_binary_kernel_t {
  std::uint64_t size;
  const unsigned char* data;
  std::uint64_t reserved;
  const char* options;
};

// A kernel kept by the binary service is a qorv_gpu_kernel_struct_t (qorv_blas_cl.h) whose third word
// points to the sycl::kernel; the first two are the kernel's name and the length of its key.
using ::qorv_gpu_kernel_struct_t;

// Builds a kernel from a binary for the queue's context and device, keeps it under (context, device, name,
// key[0..key_length)) and returns its record; a kernel already kept under them is returned as it is, and
// (name, key) names one binary. The emulated GPU builds only when it answers architecture code 6, and only GPU ELF
// images of that generation, which run on its instruction-set simulator: anything else sets *status to -1 and
// returns null. `kind` (5) and the two trailing arguments are accepted and not read.
//
// What the service keeps between calls:
// - per device and (name, key), the simulator's decoded program of the latest 32 distinct binaries: a kernel for a
//   new context of the device is made from it without decoding the binary again;
// - per (context, device, name, key), the kernel object and its record, for as long as the context lives: the
//   service holds no reference to the context, and the entries of a context that is gone are let go at the next
//   build (so the table holds the kernels of the live contexts, plus those of the contexts that went since the
//   last build). A record stays valid while its context lives; a command already submitted keeps its own copy of
//   the kernel object.
qorv_gpu_kernel_struct_t* qorv_gpu_get_binary_kernel_ext(int* status, sycl::queue* queue, int kind,
                                                         const qorv_gpu_binary_kernel_t* binary, const char* name,
                                                         const char* key, int key_length, void* reserved,
                                                         int flags);
// The kernel kept for the queue's context and device under (name, key), or null.
qorv_gpu_kernel_struct_t* qorv_gpu_get_cached_kernel(int* status, sycl::queue* queue, int kind, const char* name,
                                                     const char* key, int key_length, void* reserved1,
                                                     void* reserved2);

// ---- OpenCL C kernels -----------------------------------------------------------------------
// The OpenCL C kernel service on a SYCL queue: builds source for the queue's device with the options
// (kind 5), as qorv_serv_gpu_get_OCL_kernel does for a command queue (same cache, same adaptation to
// the device), and returns a record whose third word points to a sycl::kernel made from the OpenCL
// kernel (sycl::make_kernel<sycl::backend::opencl>), of its own for this record. On failure returns
// null with the negative OpenCL code in *status and the reason in qorv_serv_gpu_kernel_log(); a queue
// whose context has no OpenCL face fails so.
qorv_gpu_kernel_struct_t* get_OCL_kernel(int* status, sycl::queue* queue, int kind, const char* source,
                                         const char* kernel_name, const char* options);
// Gives a record of get_OCL_kernel back (null is ignored); commands already submitted with its kernel
// keep their own copy of the kernel object.
void release_kernel(int* status, qorv_gpu_kernel_struct_t* record);

// ---- Verbose output ---------------------------------------------------------------------------
// Prints one line on standard output: "[qorv] ", two spaces per level of the calling thread's
// nesting depth, text, and in parentheses the queue's device and, in verbose mode 2 (the host
// service library's mode), the seconds given, in milliseconds.
void print_verbose_gpu_info(sycl::queue* queue, const char* text, double seconds);
// Raise and lower the calling thread's nesting depth.
void verbose_depth_inc();
void verbose_depth_dec();

// ---- Level-3 operations ------------------------------------------------------------------------
// p = s, d, c, z for T = float, double, std::complex<float>, std::complex<double>; R is the real
// type of T. The SIG macros spell each signature once; the declarations follow them.
//
// gemm:       C := alpha*op(A)*op(B) + beta*C; C m x n, op(A) m x k, op(B) k x n.
// gemm_batch: gemm on each matrix l < batch_size of the strided batches (X_l = X + l*stride_x).
// trsm:       B := alpha*op(A)^-1*B (left) or alpha*B*op(A)^-1 (right); A triangular (uplo,
//             diag; the other triangle, and the diagonal when unit, are not read); B m x n.
// trsm_batch: trsm on each matrix of the strided batches; the grouped form takes per-group arrays
//             (side, uplo, trans and diag as 32-bit enumeration values) and pointer arrays.
// trmm:       B := alpha*op(A)*B (left) or alpha*B*op(A) (right).
// symm/hemm:  C := alpha*A*B + beta*C (left) or alpha*B*A + beta*C (right); A symmetric or
//             Hermitian, only its uplo triangle read (s, d: symm; c, z: hemm).
// syrk/herk:  C := alpha*op(A)*op(A)^H + beta*C, op(A) = A (n x k, trans 111) or A^H (k x n);
//             only the uplo triangle of C is written (s, d: syrk; c, z: herk with real scalars).
// syr2k/her2k: C := alpha*op(A)*op(B)^H + conj(alpha)*op(B)*op(A)^H + beta*C; beta real for
//             her2k (s, d: syr2k; c, z: her2k).
// omatcopy_batch: B_l := alpha*op(A_l); A_l is m x n, B_l m x n, or n x m when transposed.
//
// The grouped forms (template over the index type I, instantiated for std::int64_t) copy every
// per-group array and both pointer arrays when the call is made: the caller may release them as
// soon as the call returns. Group g holds group_size[g] consecutive entries of the pointer arrays.

#define QORV_SYCL_BLAS_SIG_GEMM_USM(p, T)                                                                    \
  sycl::event p##gemm_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, \
                           std::int64_t m, std::int64_t n, std::int64_t k, value_or_pointer<T> alpha, const T* a,   \
                           std::int64_t lda, const T* b, std::int64_t ldb, value_or_pointer<T> beta, T* c,         \
                           std::int64_t ldc, blas::compute_mode mode, const std::vector<sycl::event>& deps,       \
                           std::int64_t a_offset, std::int64_t b_offset, std::int64_t c_offset)
#define QORV_SYCL_BLAS_SIG_GEMM_BUF(p, T)                                                                    \
  sycl::event p##gemm_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, \
                           std::int64_t m, std::int64_t n, std::int64_t k, T alpha, sycl::buffer<T, 1>* a,         \
                           std::int64_t lda, sycl::buffer<T, 1>* b, std::int64_t ldb, T beta,                      \
                           sycl::buffer<T, 1>* c, std::int64_t ldc, blas::compute_mode mode,                       \
                           std::int64_t a_offset, std::int64_t b_offset, std::int64_t c_offset)

#define QORV_SYCL_BLAS_SIG_GEMM_BATCH_USM(p, T)                                                                    \
  sycl::event p##gemm_batch_sycl(                                                                                  \
      sycl::queue* queue, QORV_LAYOUT layout, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m,         \
      std::int64_t n, std::int64_t k, value_or_pointer<T> alpha, const T* a, std::int64_t lda, std::int64_t stride_a, \
      const T* b, std::int64_t ldb, std::int64_t stride_b, value_or_pointer<T> beta, T* c, std::int64_t ldc,        \
      std::int64_t stride_c, std::int64_t batch_size, blas::compute_mode mode, const std::vector<sycl::event>& deps, \
      std::int64_t a_offset, std::int64_t b_offset, std::int64_t c_offset)
#define QORV_SYCL_BLAS_SIG_GEMM_BATCH_BUF(p, T)                                                                   \
  sycl::event p##gemm_batch_sycl(                                                                                 \
      sycl::queue* queue, QORV_LAYOUT layout, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m,        \
      std::int64_t n, std::int64_t k, T alpha, sycl::buffer<T, 1>* a, std::int64_t lda, std::int64_t stride_a,     \
      sycl::buffer<T, 1>* b, std::int64_t ldb, std::int64_t stride_b, T beta, sycl::buffer<T, 1>* c,              \
      std::int64_t ldc, std::int64_t stride_c, std::int64_t batch_size, blas::compute_mode mode,                  \
      std::int64_t a_offset, std::int64_t b_offset, std::int64_t c_offset)

// trsm and trmm share one signature; op is trsm or trmm.
#define QORV_SYCL_BLAS_SIG_TRXM_USM(p, op, T)                                                                     \
  sycl::event p##op##_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_SIDE side, QORV_UPLO uplo,               \
                           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n,                \
                           value_or_pointer<T> alpha, const T* a, std::int64_t lda, T* b, std::int64_t ldb,      \
                           blas::compute_mode mode, const std::vector<sycl::event>& deps, std::int64_t a_offset, \
                           std::int64_t b_offset)
#define QORV_SYCL_BLAS_SIG_TRXM_BUF(p, op, T)                                                                   \
  sycl::event p##op##_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_SIDE side, QORV_UPLO uplo,             \
                           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, T alpha,     \
                           sycl::buffer<T, 1>* a, std::int64_t lda, sycl::buffer<T, 1>* b, std::int64_t ldb,  \
                           blas::compute_mode mode, std::int64_t a_offset, std::int64_t b_offset)

#define QORV_SYCL_BLAS_SIG_TRSM_BATCH_USM(p, T)                                                                    \
  sycl::event p##trsm_batch_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_SIDE side, QORV_UPLO uplo,           \
                                 QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n,            \
                                 value_or_pointer<T> alpha, const T* a, std::int64_t lda, std::int64_t stride_a,  \
                                 T* b, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,          \
                                 blas::compute_mode mode, const std::vector<sycl::event>& deps,                   \
                                 std::int64_t a_offset, std::int64_t b_offset)
#define QORV_SYCL_BLAS_SIG_TRSM_BATCH_BUF(p, T)                                                                     \
  sycl::event p##trsm_batch_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_SIDE side, QORV_UPLO uplo,            \
                                 QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, T alpha,    \
                                 sycl::buffer<T, 1>* a, std::int64_t lda, std::int64_t stride_a,                   \
                                 sycl::buffer<T, 1>* b, std::int64_t ldb, std::int64_t stride_b,                   \
                                 std::int64_t batch_size, blas::compute_mode mode, std::int64_t a_offset,          \
                                 std::int64_t b_offset)
#define QORV_SYCL_BLAS_SIG_TRSM_BATCH_GROUP(p, T, I)                                                                 \
  sycl::event p##trsm_batch_sycl(sycl::queue* queue, QORV_LAYOUT layout, const void* side, const void* uplo,         \
                                 const void* trans, const void* diag, const I* m, const I* n, const T* alpha,       \
                                 const T* const* a, const I* lda, T* const* b, const I* ldb, I group_count,         \
                                 const I* group_size, blas::compute_mode mode, const std::vector<sycl::event>& deps, \
                                 API_ARG_TYPE arg_type, bool flag)

// symm (s, d) and hemm (c, z) share one signature; op is symm or hemm.
#define QORV_SYCL_BLAS_SIG_XYMM_USM(p, op, T)                                                                       \
  sycl::event p##op##_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_SIDE side, QORV_UPLO uplo, std::int64_t m, \
                           std::int64_t n, value_or_pointer<T> alpha, const T* a, std::int64_t lda, const T* b,    \
                           std::int64_t ldb, value_or_pointer<T> beta, T* c, std::int64_t ldc,                      \
                           blas::compute_mode mode, const std::vector<sycl::event>& deps, std::int64_t a_offset,   \
                           std::int64_t b_offset, std::int64_t c_offset)
#define QORV_SYCL_BLAS_SIG_XYMM_BUF(p, op, T)                                                                       \
  sycl::event p##op##_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_SIDE side, QORV_UPLO uplo, std::int64_t m, \
                           std::int64_t n, T alpha, sycl::buffer<T, 1>* a, std::int64_t lda, sycl::buffer<T, 1>* b, \
                           std::int64_t ldb, T beta, sycl::buffer<T, 1>* c, std::int64_t ldc,                       \
                           blas::compute_mode mode, std::int64_t a_offset, std::int64_t b_offset,                  \
                           std::int64_t c_offset)

// syrk (s, d) and herk (c, z): scalars of the real type R.
#define QORV_SYCL_BLAS_SIG_XYRK_USM(p, op, T, R)                                                                    \
  sycl::event p##op##_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_UPLO uplo, QORV_TRANSPOSE trans,           \
                           std::int64_t n, std::int64_t k, value_or_pointer<R> alpha, const T* a, std::int64_t lda, \
                           value_or_pointer<R> beta, T* c, std::int64_t ldc, blas::compute_mode mode,              \
                           const std::vector<sycl::event>& deps, std::int64_t a_offset, std::int64_t c_offset)
#define QORV_SYCL_BLAS_SIG_XYRK_BUF(p, op, T, R)                                                                     \
  sycl::event p##op##_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_UPLO uplo, QORV_TRANSPOSE trans,            \
                           std::int64_t n, std::int64_t k, R alpha, sycl::buffer<T, 1>* a, std::int64_t lda, R beta, \
                           sycl::buffer<T, 1>* c, std::int64_t ldc, blas::compute_mode mode, std::int64_t a_offset, \
                           std::int64_t c_offset)

// syr2k (s, d) and her2k (c, z): beta of the real type R.
#define QORV_SYCL_BLAS_SIG_XYR2K_USM(p, op, T, R)                                                                  \
  sycl::event p##op##_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_UPLO uplo, QORV_TRANSPOSE trans,          \
                           std::int64_t n, std::int64_t k, value_or_pointer<T> alpha, const T* a,                \
                           std::int64_t lda, const T* b, std::int64_t ldb, value_or_pointer<R> beta, T* c,       \
                           std::int64_t ldc, blas::compute_mode mode, const std::vector<sycl::event>& deps,      \
                           std::int64_t a_offset, std::int64_t b_offset, std::int64_t c_offset)
#define QORV_SYCL_BLAS_SIG_XYR2K_BUF(p, op, T, R)                                                                 \
  sycl::event p##op##_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_UPLO uplo, QORV_TRANSPOSE trans,         \
                           std::int64_t n, std::int64_t k, T alpha, sycl::buffer<T, 1>* a, std::int64_t lda,    \
                           sycl::buffer<T, 1>* b, std::int64_t ldb, R beta, sycl::buffer<T, 1>* c,              \
                           std::int64_t ldc, blas::compute_mode mode, std::int64_t a_offset,                    \
                           std::int64_t b_offset, std::int64_t c_offset)

#define QORV_SYCL_BLAS_SIG_OMATCOPY_BATCH_USM(p, T)                                                                 \
  sycl::event p##omatcopy_batch_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_TRANSPOSE trans, std::int64_t m, \
                                     std::int64_t n, value_or_pointer<T> alpha, const T* a, std::int64_t lda,      \
                                     std::int64_t stride_a, T* b, std::int64_t ldb, std::int64_t stride_b,         \
                                     std::int64_t batch_size, const std::vector<sycl::event>& deps,                \
                                     std::int64_t a_offset, std::int64_t b_offset)
#define QORV_SYCL_BLAS_SIG_OMATCOPY_BATCH_BUF(p, T)                                                                 \
  sycl::event p##omatcopy_batch_sycl(sycl::queue* queue, QORV_LAYOUT layout, QORV_TRANSPOSE trans, std::int64_t m, \
                                     std::int64_t n, T alpha, sycl::buffer<T, 1>* a, std::int64_t lda,             \
                                     std::int64_t stride_a, sycl::buffer<T, 1>* b, std::int64_t ldb,               \
                                     std::int64_t stride_b, std::int64_t batch_size, std::int64_t a_offset,        \
                                     std::int64_t b_offset)
#define QORV_SYCL_BLAS_SIG_OMATCOPY_BATCH_GROUP(p, T, I)                                                           \
  sycl::event p##omatcopy_batch_sycl(sycl::queue* queue, QORV_LAYOUT layout, const void* trans, const I* m,       \
                                     const I* n, const T* alpha, const T* const* a, const I* lda, T* const* b,    \
                                     const I* ldb, I group_count, const I* group_size,                            \
                                     const std::vector<sycl::event>& deps, API_ARG_TYPE arg_type, bool flag)

// Every operation for one element type.
#define QORV_SYCL_BLAS_DECLARE_ALL_TYPES(p, T)                  \
  QORV_SYCL_BLAS_SIG_GEMM_USM(p, T);                            \
  QORV_SYCL_BLAS_SIG_GEMM_BUF(p, T);                            \
  QORV_SYCL_BLAS_SIG_GEMM_BATCH_USM(p, T);                      \
  QORV_SYCL_BLAS_SIG_GEMM_BATCH_BUF(p, T);                      \
  QORV_SYCL_BLAS_SIG_TRXM_USM(p, trsm, T);                      \
  QORV_SYCL_BLAS_SIG_TRXM_BUF(p, trsm, T);                      \
  QORV_SYCL_BLAS_SIG_TRXM_USM(p, trmm, T);                      \
  QORV_SYCL_BLAS_SIG_TRXM_BUF(p, trmm, T);                      \
  QORV_SYCL_BLAS_SIG_TRSM_BATCH_USM(p, T);                      \
  QORV_SYCL_BLAS_SIG_TRSM_BATCH_BUF(p, T);                      \
  template <typename I>                                         \
  QORV_SYCL_BLAS_SIG_TRSM_BATCH_GROUP(p, T, I);                 \
  QORV_SYCL_BLAS_SIG_OMATCOPY_BATCH_USM(p, T);                  \
  QORV_SYCL_BLAS_SIG_OMATCOPY_BATCH_BUF(p, T);                  \
  template <typename I>                                         \
  QORV_SYCL_BLAS_SIG_OMATCOPY_BATCH_GROUP(p, T, I)

// The symmetric (real) or Hermitian (complex) operations for one element type.
#define QORV_SYCL_BLAS_DECLARE_REAL(p, T)            \
  QORV_SYCL_BLAS_SIG_XYMM_USM(p, symm, T);           \
  QORV_SYCL_BLAS_SIG_XYMM_BUF(p, symm, T);           \
  QORV_SYCL_BLAS_SIG_XYRK_USM(p, syrk, T, T);        \
  QORV_SYCL_BLAS_SIG_XYRK_BUF(p, syrk, T, T);        \
  QORV_SYCL_BLAS_SIG_XYR2K_USM(p, syr2k, T, T);      \
  QORV_SYCL_BLAS_SIG_XYR2K_BUF(p, syr2k, T, T)
#define QORV_SYCL_BLAS_DECLARE_COMPLEX(p, T, R)      \
  QORV_SYCL_BLAS_SIG_XYMM_USM(p, hemm, T);           \
  QORV_SYCL_BLAS_SIG_XYMM_BUF(p, hemm, T);           \
  QORV_SYCL_BLAS_SIG_XYRK_USM(p, herk, T, R);        \
  QORV_SYCL_BLAS_SIG_XYRK_BUF(p, herk, T, R);        \
  QORV_SYCL_BLAS_SIG_XYR2K_USM(p, her2k, T, R);      \
  QORV_SYCL_BLAS_SIG_XYR2K_BUF(p, her2k, T, R)

QORV_SYCL_BLAS_DECLARE_ALL_TYPES(s, float);
QORV_SYCL_BLAS_DECLARE_ALL_TYPES(d, double);
QORV_SYCL_BLAS_DECLARE_ALL_TYPES(c, std::complex<float>);
QORV_SYCL_BLAS_DECLARE_ALL_TYPES(z, std::complex<double>);
QORV_SYCL_BLAS_DECLARE_REAL(s, float);
QORV_SYCL_BLAS_DECLARE_REAL(d, double);
QORV_SYCL_BLAS_DECLARE_COMPLEX(c, std::complex<float>, float);
QORV_SYCL_BLAS_DECLARE_COMPLEX(z, std::complex<double>, double);

#undef QORV_SYCL_BLAS_DECLARE_ALL_TYPES
#undef QORV_SYCL_BLAS_DECLARE_REAL
#undef QORV_SYCL_BLAS_DECLARE_COMPLEX

}  // namespace gpu
}  // namespace tavrin::qorv

#endif  // QORV_SYCL_BLAS_HPP
