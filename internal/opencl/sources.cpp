// The carried OpenCL C texts. Each is one line without preprocessor lines: the types come from the
// build options (fp_type, fp_rtype, as_type, as_rtype), so that one kernel text serves the four
// precisions; only the prelude differs between them.
#include <qorv/cl_sources.hpp>

#include <array>

namespace tavrin::qorv::lapack::internal::opencl {
namespace {

// ---- Preludes ------------------------------------------------------------------------------------

#define QORV_CL_REAL_ARITHMETIC                                                                  \
  "static inline fp_rtype fp_real(fp_type x){return x;}"                                         \
  "static inline fp_rtype fp_imag(fp_type x){return 0;}"                                         \
  "static inline fp_type fp_cmplx(fp_rtype r){return r;}"                                        \
  "static inline fp_type fp_conj(fp_type x){return x;}"                                          \
  "static inline fp_rtype fp_abs2(fp_type x){return x*x;}"                                       \
  "static inline fp_rtype fp_abs(fp_type x){return fabs(x);}"                                    \
  "static inline fp_rtype fp_dabs(fp_type x){return fabs(x);}"                                   \
  "static inline fp_type fp_mul(fp_type x,fp_type y){return x*y;}"                               \
  "static inline fp_type fp_scal(fp_rtype r,fp_type y){return r*y;}"                             \
  "static inline fp_type fp_div(fp_type x,fp_type y){return x/y;}"                               \
  "static inline fp_type fp_inv(fp_type x){return 1/x;}"                                         \
  "static inline int fp_is_zero(fp_type x){return x==0;}"

// Complex counterpart of the real helpers, with the same names and signatures, so kernel texts can
// call either set. OpenCL multiplies and divides vectors component by component, hence fp_mul and
// fp_div. fp_div multiplies by the conjugate and divides by the squared modulus: (1,2)/(3,4) gives
// ((3+8)/25, (-4+6)/25) = (0.44, 0.08). fp_abs is the modulus while fp_dabs is the cheaper sum of
// absolute parts: for (3,-4) they give 5 and 7.
#define QORV_CL_COMPLEX_ARITHMETIC                                                               \
  "static inline fp_rtype fp_real(fp_type x){return x.x;}"                                       \
  "static inline fp_rtype fp_imag(fp_type x){return x.y;}"                                       \
  "static inline fp_type fp_cmplx(fp_rtype r){return (fp_type)(r,0);}"                           \
  "static inline fp_type fp_conj(fp_type x){return (fp_type)(x.x,-x.y);}"                        \
  "static inline fp_rtype fp_abs2(fp_type x){return x.x*x.x+x.y*x.y;}"                           \
  "static inline fp_rtype fp_abs(fp_type x){return sqrt(fp_abs2(x));}"                           \
  "static inline fp_rtype fp_dabs(fp_type x){return fabs(x.x)+fabs(x.y);}"                       \
  "static inline fp_type fp_mul(fp_type x,fp_type y){return (fp_type)(x.x*y.x-x.y*y.y,x.x*y.y+x.y*y.x);}" \
  "static inline fp_type fp_scal(fp_rtype r,fp_type y){return (fp_type)(r*y.x,r*y.y);}"          \
  "static inline fp_type fp_div(fp_type x,fp_type y){return (fp_type)((x.x*y.x+x.y*y.y)/fp_abs2(y),"         \
  "(-x.x*y.y+x.y*y.x)/fp_abs2(y));}"                                                             \
  "static inline fp_type fp_inv(fp_type x){return (fp_type)(x.x/fp_abs2(x),-x.y/fp_abs2(x));}"   \
  "static inline int fp_is_zero(fp_type x){return x.x==0&&x.y==0;}"

// The four constants, from their little-endian bytes.
#define QORV_CL_SINGLE_CONSTANTS                                                                 \
  "static inline fp_rtype fp_eps(void){return as_float((uchar4)(0x00,0x00,0x80,0x33));}"         \
  "static inline fp_rtype fp_sfmin(void){return as_float((uchar4)(0x00,0x00,0x80,0x00));}"       \
  "static inline fp_rtype fp_prec(void){return as_float((uchar4)(0x00,0x00,0x00,0x34));}"        \
  "static inline fp_rtype fp_small(void){return as_float((uchar4)(0x00,0x00,0x80,0x2A));}"
// Defines the same four functions as the single-precision block, so a prelude must take exactly
// one of the two. as_double reinterprets the eight bytes without converting them; the last byte
// listed holds the sign and the top exponent bits, which is right on a little-endian device.
#define QORV_CL_DOUBLE_CONSTANTS                                                                             \
  "static inline fp_rtype fp_eps(void){return as_double((uchar8)(0x00,0x00,0x00,0x00,0x00,0x00,0xA0,0x3C));}"   \
  "static inline fp_rtype fp_sfmin(void){return as_double((uchar8)(0x00,0x00,0x00,0x00,0x00,0x00,0x10,0x00));}" \
  "static inline fp_rtype fp_prec(void){return as_double((uchar8)(0x00,0x00,0x00,0x00,0x00,0x00,0xB0,0x3C));}"  \
  "static inline fp_rtype fp_small(void){return as_double((uchar8)(0x00,0x00,0x00,0x00,0x00,0x00,0xB0,0x2A));}"

// Sub-group helpers. A real element is one word per item already in element order; a complex one
// is two words, which the block transfer deals out as words i and i + 8 to item i, so the lanes are
// permuted into element order (and back) with the vendor shuffle.
#define QORV_CL_REAL_SUB_GROUP(READ, WRITE, WORD)                                                              \
  "static inline fp_type fp_bcast(fp_type x,uint l){return sub_group_broadcast(x,l);}"                         \
  "static inline fp_type fp_shuffle(fp_type x){return x;}"                                                     \
  "static inline fp_type fp_unshuffle(fp_type x){return x;}"                                                   \
  "static inline fp_type fp_block_read(const __global fp_type*p){return as_type(" READ                         \
  "((const __global " WORD "*)p));}"                                                                           \
  "static inline void fp_block_write(__global fp_type*p,fp_type y){" WRITE "((__global " WORD "*)p,as_" WORD  \
  "(y));}"
// The permutation is fixed to a sub-group of eight. In fp_shuffle item 5 has e = 10&7 = 2 and
// takes the y words of items 2 and 3, which are words 10 and 11, its own element. fp_unshuffle is
// the inverse: item 5 has h = 2 and collects the y words of items 2 and 6, words 5 and 13, as the
// block write expects. Every item runs all four shuffles before choosing, because a shuffle needs
// its source items to take part in the same call.
#define QORV_CL_COMPLEX_SUB_GROUP(READ, WRITE, WORD)                                                             \
  "static inline fp_type fp_bcast(fp_type x,uint l){return (fp_type)(sub_group_broadcast(x.x,l),"                \
  "sub_group_broadcast(x.y,l));}"                                                                                \
  "static inline fp_type fp_shuffle(fp_type x){const uint i=get_sub_group_local_id();const uint e=(2*i)&7;"      \
  "const fp_rtype r0=drovek_sub_group_shuffle(x.x,e);const fp_rtype r1=drovek_sub_group_shuffle(x.x,e+1);"       \
  "const fp_rtype s0=drovek_sub_group_shuffle(x.y,e);const fp_rtype s1=drovek_sub_group_shuffle(x.y,e+1);"       \
  "return i<4?(fp_type)(r0,r1):(fp_type)(s0,s1);}"                                                               \
  "static inline fp_type fp_unshuffle(fp_type x){const uint i=get_sub_group_local_id();const uint h=i/2;"        \
  "const fp_rtype a0=drovek_sub_group_shuffle(x.x,h);const fp_rtype b0=drovek_sub_group_shuffle(x.y,h);"         \
  "const fp_rtype a1=drovek_sub_group_shuffle(x.x,h+4);const fp_rtype b1=drovek_sub_group_shuffle(x.y,h+4);"     \
  "return (i&1)?(fp_type)(b0,b1):(fp_type)(a0,a1);}"                                                             \
  "static inline fp_type fp_block_read(const __global fp_type*p){return fp_shuffle(as_type(" READ                \
  "((const __global " WORD "*)p)));}"                                                                            \
  "static inline void fp_block_write(__global fp_type*p,fp_type y){" WRITE "((__global " WORD "*)p,as_" WORD     \
  "2(fp_unshuffle(y)));}"

// Ordered s, d, c, z like letters and bindings, since source() uses one index for the three
// arrays. The block transfer must match the element size: one uint for float, one ulong for
// double, and two of them for the complex types.
const char* const preludes[4] = {
    QORV_CL_REAL_ARITHMETIC QORV_CL_SINGLE_CONSTANTS QORV_CL_REAL_SUB_GROUP(
        "drovek_sub_group_block_read", "drovek_sub_group_block_write", "uint"),
    QORV_CL_REAL_ARITHMETIC QORV_CL_DOUBLE_CONSTANTS QORV_CL_REAL_SUB_GROUP(
        "drovek_sub_group_block_read_ul", "drovek_sub_group_block_write_ul", "ulong"),
    QORV_CL_COMPLEX_ARITHMETIC QORV_CL_SINGLE_CONSTANTS QORV_CL_COMPLEX_SUB_GROUP(
        "drovek_sub_group_block_read2", "drovek_sub_group_block_write2", "uint"),
    QORV_CL_COMPLEX_ARITHMETIC QORV_CL_DOUBLE_CONSTANTS QORV_CL_COMPLEX_SUB_GROUP(
        "drovek_sub_group_block_read_ul2", "drovek_sub_group_block_write_ul2", "ulong"),
};

// ---- Kernels ---------------------------------------------------------------------------------------

// One work-item per 8 x 8 tile of the result, walking its tile column by column.
#define QORV_CL_TILE(name, params, setup, op)                                                   \
  "__kernel void " name "(" params "){" setup                                                   \
  "const long tx=get_group_id(0)*get_local_size(0)+get_local_id(0);"                            \
  "const long ty=get_group_id(1)*get_local_size(1)+get_local_id(1);"                            \
  "for(long j=8*ty;j<8*ty+8&&j<n;++j){for(long i=8*tx;i<8*tx+8&&i<m;++i){" op "}}}"
// The tile loop reads m and n by name, and they are the dimensions of the result b. Offsets count
// bytes, whereas the leading dimensions count elements.
#define QORV_CL_TWO_MATRICES "long m,long n,__global fp_type*a,long a_off,long lda,__global fp_type*b,long b_off,long ldb"
// The same list with alpha, passed by value, after the dimensions. Host code setting arguments by
// position must allow for that shift: a is argument 3 here and argument 2 in the list without
// alpha.
#define QORV_CL_AXPY_PARAMS \
  "long m,long n,fp_type alpha,__global fp_type*a,long a_off,long lda,__global fp_type*b,long b_off,long ldb"
// Turns byte offsets into element steps: 64 bytes are 16 floats but 8 float2. sizeof is unsigned,
// so the cast keeps the division signed. An offset that is no multiple of the element size is
// rounded towards zero.
#define QORV_CL_START_AB "a+=a_off/(long)sizeof(fp_type);b+=b_off/(long)sizeof(fp_type);"

// An element belongs to exactly one tile, so the items need no barrier between them. Tiles at the
// edge are clipped by the loop conditions: with m 10, tx 1 copies rows 8 and 9, and tx 2 copies
// nothing.
const char* const lacpy_all_text =
    QORV_CL_TILE("lacpy_all_cl", QORV_CL_TWO_MATRICES, QORV_CL_START_AB, "b[i+j*ldb]=a[i+j*lda];");
// m and n describe b, so a has n rows and m columns, and lda must be at least n. The buffers must
// not overlap, because tiles run in no set order and one could overwrite elements another has yet
// to read. For real types fp_conj returns its argument and this is a plain transpose.
const char* const trans_text =
    QORV_CL_TILE("trans_cl", QORV_CL_TWO_MATRICES, QORV_CL_START_AB, "b[i+j*ldb]=fp_conj(a[j+i*lda]);");
// Adds alpha*a into b. There is no shortcut for a zero alpha: a is still read, and a NaN in it
// reaches b. The plain + suits vectors too, since complex addition is component by component.
const char* const laxpy_text =
    QORV_CL_TILE("laxpy_cl", QORV_CL_AXPY_PARAMS, QORV_CL_START_AB, "b[i+j*ldb]=b[i+j*ldb]+fp_mul(alpha,a[i+j*lda]);");
// Adds alpha times the conjugate transpose of a; alpha itself is not conjugated. As in the
// transposition, a is n by m, and it must not overlap b.
const char* const laxpy_trans_text = QORV_CL_TILE("laxpy_trans_cl", QORV_CL_AXPY_PARAMS, QORV_CL_START_AB,
                                                  "b[i+j*ldb]=b[i+j*ldb]+fp_mul(alpha,fp_conj(a[j+i*lda]));");
// The diagonal element of a column lies in the tile with tx = ty; alpha goes there first.
const char* const laset_text =
    "__kernel void laset_cl(char uplo,long m,long n,fp_type alpha,fp_type beta,__global fp_type*a,long a_off,"
    "long lda){a+=a_off/(long)sizeof(fp_type);"
    "const long tx=get_group_id(0)*get_local_size(0)+get_local_id(0);"
    "const long ty=get_group_id(1)*get_local_size(1)+get_local_id(1);"
    "for(long j=8*ty;j<8*ty+8&&j<n;++j){for(long i=8*tx;i<8*tx+8&&i<m;++i){a[i+j*lda]=alpha;}"
    "if(j<m&&tx==ty)a[j+j*lda]=beta;}}";

// One work-group of eight items per matrix; item r takes rows r, r + 8, ...
const char* const lacpy_batch_strided_text =
    "__kernel void lacpy_batch_strided_cl(long m,long n,__global fp_type*a,long a_off,long lda,long stride_a,"
    "__global fp_type*b,long b_off,long ldb,long stride_b,long batch_size){"
    "const long r=get_local_id(0);const long w=get_local_size(0);const long k=get_group_id(1);"
    "a+=a_off/(long)sizeof(fp_type)+k*stride_a;b+=b_off/(long)sizeof(fp_type)+k*stride_b;"
    "for(long j=0;j<n;++j){for(long i=r;i<m;i+=w){b[i+j*ldb]=a[i+j*lda];}}}";
// One work-group along dimension 1 handles one matrix, so the number of groups there sets how many
// are written; batch_size is not read. With eight items, item 3 writes rows 3, 11, 19 and so on of
// every column, ones and zeros in the same pass, so no barrier is needed. SUBGROUP_ATR must be
// defined in the build options, even if empty, or the text does not compile.
const char* const set_identity_batch_strided_text =
    "SUBGROUP_ATR __kernel void set_identity_batch_strided_cl(long n,__global fp_type*a,long a_off,long lda,"
    "long stride_a,long batch_size){"
    "const long r=get_local_id(0);const long w=get_local_size(0);const long k=get_group_id(1);"
    "a+=a_off+k*stride_a;"
    "for(long j=0;j<n;++j){for(long i=r;i<n;i+=w){a[i+j*lda]=i==j?fp_cmplx(1):fp_cmplx(0);}}}";

// Reads no work-item id, so a single work-item is enough; more would repeat the same store. The
// value is a kernel argument and needs no buffer of its own.
const char* const set_fp_text =
    "__kernel void set_fp_cl(fp_type v_in,__global fp_type*v_out,long v_out_off){"
    "v_out+=v_out_off/(long)sizeof(fp_type);v_out[0]=v_in;}";

// Row interchanges, plain: each item owns the columns c = item, item + 8, ... and applies every
// interchange of the range to them in order. The pivots are the caller's: one naming no row of a
// column (0-based, from 0 to lda - 1, the only row count the kernels have; taken unsigned, so that
// one compare catches a pivot below 1 as well) is skipped.
#define QORV_CL_LASWP_PARAMS                                                                        \
  "(long n,__global fp_type*a,long a_off,long lda,long stride_a,long k1,long k2,__global long*ipiv," \
  "long ipiv_off,long stride_ipiv,long incx)"
// A non-positive lda gives rows = 0, so no pivot passes the u<rows test and nothing is swapped.
// Casting a negative lda directly would give a huge bound instead.
#define QORV_CL_LASWP_ROWS "const ulong rows=lda>0?(ulong)lda:0;"
// The argument is a string, the name of the loop variable, pasted into the text; a, n, lda, ipiv,
// rows, t and w must be in scope around it. Pivots are 1-based: at row 2 a pivot of 5 gives p = 4
// and swaps rows 2 and 4. A pivot of 0 wraps to the largest ulong and fails the bound, and a pivot
// naming its own row is left out as it changes nothing.
#define QORV_CL_SWAP_ROWS(j)                                                                             \
  "const ulong u=(ulong)ipiv[" j "]-1;const long p=(long)u;if(p!=" j "&&u<rows){for(long c=t;c<n;c+=w){" \
  "const fp_type x=a[" j "+c*lda];a[" j "+c*lda]=a[p+c*lda];a[p+c*lda]=x;}}"
// No barrier is needed, because an item finishes the whole sequence on its own columns. k1 and k2
// are 1-based and inclusive: 3 to 5 visits rows 2, 3, 4 for a positive incx and 4, 3, 2 for a
// negative one, which undoes the forward pass. Just the sign of incx counts; a zero leaves the
// matrix as it is. Pivots are 64-bit, hence ipiv_off/8.
const char* const laswp_text =
    "SUBGROUP_ATR __kernel void laswp_batch_strided_cl" QORV_CL_LASWP_PARAMS "{" QORV_CL_LASWP_ROWS
    "const long t=get_local_id(0);const long w=get_local_size(0);const long b=get_group_id(1);"
    "a+=a_off/(long)sizeof(fp_type)+b*stride_a;ipiv+=ipiv_off/8+b*stride_ipiv;"
    "if(incx>0){for(long j=k1-1;j<k2;++j){" QORV_CL_SWAP_ROWS("j") "}}"
    "else if(incx<0){for(long j=k2-1;j>=k1-1;--j){" QORV_CL_SWAP_ROWS("j") "}}}";
// Row interchanges, sub-group of eight: blocks of eight rows per column, the eight interchanges of
// a block resolved among the items, the block's pivots cached in local memory from the first
// column on. A block whose pivots name a row inside it above their own is not what the resolution
// covers (LU pivots never do), nor one with a pivot naming no row of the column: item 0 applies that
// block's interchanges one after another, skipping such a pivot.
const char* const laswp_opt_text =
    "__kernel __attribute__((drovek_reqd_sub_group_size(8))) void laswp_batch_strided_cl" QORV_CL_LASWP_PARAMS "{"
    QORV_CL_LASWP_ROWS "__local long ipiv_cache[piv_size];"
    "const long t=get_sub_group_local_id();const long w=8;const long b=get_group_id(1);"
    "a+=a_off/(long)sizeof(fp_type)+b*stride_a;ipiv+=ipiv_off/8+b*stride_ipiv;"
    "if(incx>0){const long s=k1-1;long j=s;"
    "if((((ulong)a)&15)==0){"
    "for(long c=0;c<n;++c){__global fp_type*col=a+c*lda;"
    "for(j=s;j+8<=k2;j+=8){"
    "if(c==0)ipiv_cache[j-s+t]=(long)((ulong)ipiv[j+t]-1);sub_group_barrier(CLK_LOCAL_MEM_FENCE);"
    "const long pt=ipiv_cache[j-s+t];"
    "if(sub_group_any((pt>=j&&pt<j+t)||(ulong)pt>=rows)){sub_group_barrier(CLK_GLOBAL_MEM_FENCE);"
    "if(t==0){for(int u=0;u<8;++u){const long p=ipiv_cache[j-s+u];if(p!=j+u&&(ulong)p<rows){const fp_type x=col[j+u];"
    "col[j+u]=col[p];col[p]=x;}}}sub_group_barrier(CLK_GLOBAL_MEM_FENCE);continue;}"
    "fp_type api=col[pt];fp_type ai=fp_block_read(col+j);"
    "for(int i=0;i<8;++i){const long q=sub_group_broadcast(pt,i);const fp_type api_i=fp_bcast(api,i);"
    "if(sub_group_any(pt==j+i)){if(pt==j+i)ai=api_i;}"
    "if(sub_group_any(j+t==q||(t!=i&&pt==q))){const fp_type x=fp_bcast(ai,i);if(j+t==q)ai=x;"
    "if(t!=i&&pt==q){if(t<=i)ai=x;else api=x;}}}"
    "col[pt]=ai;col[j+t]=api;sub_group_barrier(CLK_GLOBAL_MEM_FENCE);}}}"
    "sub_group_barrier(CLK_GLOBAL_MEM_FENCE);"
    "for(;j<k2;++j){" QORV_CL_SWAP_ROWS("j") "}}"
    "else if(incx<0){for(long j=k2-1;j>=k1-1;--j){" QORV_CL_SWAP_ROWS("j") "}}}";

// Householder panel: item 0 forms each reflector with scaled norms and, as LAPACK does, rescales a
// reflector whose beta falls below the safe minimum; all items then update the columns on its right.
// Item 0 keeps beta in local memory over the barriers (a private value set by one item alone does
// not survive them on every compiler).
const char* const geqr2_text =
    "static void ssq_add(fp_rtype v,fp_rtype*scale,fp_rtype*ssq){v=fabs(v);if(v!=0){"
    "if(*scale<v){*ssq=1+*ssq*(*scale/v)*(*scale/v);*scale=v;}else{*ssq+=(v/(*scale))*(v/(*scale));}}}"
    "static fp_rtype nrm2(long len,__global fp_type*x){fp_rtype scale=0;fp_rtype ssq=1;"
    "for(long i=0;i<len;++i){ssq_add(fp_real(x[i]),&scale,&ssq);ssq_add(fp_imag(x[i]),&scale,&ssq);}"
    "return scale*sqrt(ssq);}"
    "static fp_rtype lapy3(fp_rtype x,fp_rtype y,fp_rtype z){fp_rtype w=fmax(fabs(x),fmax(fabs(y),fabs(z)));"
    "if(w==0)return 0;x/=w;y/=w;z/=w;return w*sqrt(x*x+y*y+z*z);}"
    "static fp_type inv_scaled(fp_type x){fp_rtype r=fmax(fabs(fp_real(x)),fabs(fp_imag(x)));fp_type y=x/r;"
    "return fp_conj(y)/(fp_abs2(y)*r);}"
    "__kernel void geqr2_cl(long m,long n,__global fp_type*a,long a_off,long lda,__global fp_type*tau,"
    "long tau_off,__global fp_type*work,long work_off,__global long*info,long info_off){"
    "const long id=get_local_id(0);const long w=get_local_size(0);"
    "a+=a_off/(long)sizeof(fp_type);tau+=tau_off/(long)sizeof(fp_type);work+=work_off/(long)sizeof(fp_type);"
    "info+=info_off/8;const long kmax=m<n?m:n;"
    "__local fp_rtype beta_k;"
    "for(long k=0;k<kmax;++k){__global fp_type*v=a+k+k*lda;"
    "if(id==0){fp_type alpha=v[0];fp_rtype xnorm=nrm2(m-k-1,v+1);fp_rtype beta=0;"
    "if(xnorm==0&&fp_imag(alpha)==0){tau[k]=fp_cmplx(0);}else{"
    "beta=lapy3(fp_real(alpha),fp_imag(alpha),xnorm);beta=-copysign(beta,fp_real(alpha));"
    "const fp_rtype safmin=fp_sfmin()/fp_eps();int knt=0;"
    "if(fabs(beta)<safmin){const fp_rtype rsafmn=1/safmin;"
    "do{++knt;for(long i=1;i<m-k;++i)v[i]=v[i]*rsafmn;beta*=rsafmn;alpha=alpha*rsafmn;}"
    "while(fabs(beta)<safmin&&knt<20);"
    "xnorm=nrm2(m-k-1,v+1);beta=lapy3(fp_real(alpha),fp_imag(alpha),xnorm);beta=-copysign(beta,fp_real(alpha));}"
    "tau[k]=(fp_cmplx(beta)-alpha)/beta;const fp_type s=inv_scaled(alpha-fp_cmplx(beta));"
    "for(long i=1;i<m-k;++i)v[i]=fp_mul(s,v[i]);for(int i=0;i<knt;++i)beta*=safmin;beta_k=beta;v[0]=fp_cmplx(1);}}"
    "barrier(CLK_GLOBAL_MEM_FENCE);const fp_type tk=tau[k];"
    "if(!fp_is_zero(tk)){long j=id+w*((k+1)/w);if(id<(k+1)%w)j+=w;"
    "for(;j<n;j+=w){fp_type u=fp_cmplx(0);for(long i=k;i<m;++i)u+=fp_mul(fp_conj(a[i+j*lda]),a[i+k*lda]);"
    "u=fp_mul(fp_conj(tk),fp_conj(u));for(long i=k;i<m;++i)a[i+j*lda]-=fp_mul(u,a[i+k*lda]);}"
    "barrier(CLK_GLOBAL_MEM_FENCE);if(id==0)v[0]=fp_cmplx(beta_k);}}}";

// Triangular factor, one column after another: the matrix-vector part over the rows in parallel,
// then the product with the part of T already formed (in parallel while the column has at most w
// entries to form, else by item 0 in an order that reads no entry already overwritten).
const char* const larft_text =
    "__kernel void larft_cl(char direct,char storev,long n,long k,__global fp_type*v,long v_off,long ldv,"
    "__global fp_type*tau,long tau_off,__global fp_type*t,long t_off,long ldt){"
    "const long id=get_local_id(0);const long w=get_local_size(0);"
    "v+=v_off/(long)sizeof(fp_type);tau+=tau_off/(long)sizeof(fp_type);t+=t_off/(long)sizeof(fp_type);"
    "if(direct){for(long j=k-1;j>=0;--j){const fp_type tj=tau[j];"
    "if(fp_is_zero(tj)){for(long i=j+id;i<k;i+=w)t[i+j*ldt]=fp_cmplx(0);barrier(CLK_GLOBAL_MEM_FENCE);}else{"
    "for(long i=j+1+id;i<k;i+=w){fp_type s=fp_conj(v[n-k+j+i*ldv]);"
    "for(long l=0;l<n-k+j;++l)s+=fp_mul(fp_conj(v[l+i*ldv]),v[l+j*ldv]);t[i+j*ldt]=fp_mul(-tj,s);}"
    "barrier(CLK_GLOBAL_MEM_FENCE);const long cnt=k-j-1;"
    "if(cnt<=w){fp_type s=fp_cmplx(0);const long r=j+1+id;"
    "if(id<cnt){for(long l=j+1;l<=r;++l)s+=fp_mul(t[r+l*ldt],t[l+j*ldt]);}"
    "barrier(CLK_GLOBAL_MEM_FENCE);if(id<cnt)t[r+j*ldt]=s;if(id==0)t[j+j*ldt]=tj;}"
    "else if(id==0){for(long r=k-1;r>j;--r){fp_type s=fp_cmplx(0);"
    "for(long l=j+1;l<=r;++l)s+=fp_mul(t[r+l*ldt],t[l+j*ldt]);t[r+j*ldt]=s;}t[j+j*ldt]=tj;}"
    "barrier(CLK_GLOBAL_MEM_FENCE);}}}"
    "else{for(long j=0;j<k;++j){const fp_type tj=tau[j];"
    "if(fp_is_zero(tj)){for(long i=id;i<=j;i+=w)t[i+j*ldt]=fp_cmplx(0);barrier(CLK_GLOBAL_MEM_FENCE);}else{"
    "for(long i=id;i<j;i+=w){fp_type s=fp_conj(v[j+i*ldv]);"
    "for(long l=j+1;l<n;++l)s+=fp_mul(fp_conj(v[l+i*ldv]),v[l+j*ldv]);t[i+j*ldt]=fp_mul(-tj,s);}"
    "barrier(CLK_GLOBAL_MEM_FENCE);"
    "if(j<=w){fp_type s=fp_cmplx(0);if(id<j){for(long l=id;l<j;++l)s+=fp_mul(t[id+l*ldt],t[l+j*ldt]);}"
    "barrier(CLK_GLOBAL_MEM_FENCE);if(id<j)t[id+j*ldt]=s;if(id==0)t[j+j*ldt]=tj;}"
    "else if(id==0){for(long r=0;r<j;++r){fp_type s=fp_cmplx(0);"
    "for(long l=r;l<j;++l)s+=fp_mul(t[r+l*ldt],t[l+j*ldt]);t[r+j*ldt]=s;}t[j+j*ldt]=tj;}"
    "barrier(CLK_GLOBAL_MEM_FENCE);}}}}";

// One work-item converts one integer, so the global size sets the count and n is not read. The two
// offsets are in bytes and scale differently: 16 skips two entries of ilp64 but four of lp64.
// Values must fit in 32 bits, as the cast does not check.
const char* const ilp64_to_lp64_text =
    "__kernel void ilp64_to_lp64_cl(long n,__global long*ilp64,long ilp64_off,__global int*lp64,long lp64_off){"
    "const long i=get_global_id(0);ilp64+=ilp64_off/8;lp64+=lp64_off/4;lp64[i]=(int)ilp64[i];}";
// The widening direction, with source and destination arguments in the opposite order. Sign
// extension keeps every value, -1 included.
const char* const lp64_to_ilp64_text =
    "__kernel void lp64_to_ilp64_cl(long n,__global int*lp64,long lp64_off,__global long*ilp64,long ilp64_off){"
    "const long i=get_global_id(0);lp64+=lp64_off/4;ilp64+=ilp64_off/8;ilp64[i]=(long)lp64[i];}";
// Stores one 64-bit integer, and needs just one work-item. n_out_off is in bytes: 24 selects entry
// 3.
const char* const set_integer_text =
    "__kernel void set_integer_cl(long n_in,__global long*n_out,long n_out_off){n_out+=n_out_off/8;n_out[0]=n_in;}";
// Each item computes its entry from its own id rather than from its neighbour, so the order of
// execution does not matter. A start of 5 with step -2 gives 5, 3, 1. The global size is the
// length; n is not read.
const char* const set_range_text =
    "__kernel void set_range_cl(long n,__global long*irange,long irange_off,long istart,long istep){"
    "const long i=get_global_id(0);irange+=irange_off/8;irange[i]=istart+i*istep;}";

// One kernel in a form common to the four precisions; source() combines it with a prelude, a
// letter and a type binding.
struct fp_entry {
  // The name without a precision letter, exactly as the text spells it, because options() defines
  // it as a macro that renames the kernel.
  const char* function;
  // The kernel body without its prelude; the fp_ helpers it calls are put in front later.
  const char* text;
  // Build options for this kernel alone. They are appended directly to the common string, so a
  // non-empty value must start with a space.
  const char* extra;
};
// source() indexes this table by the value of fp_kernel, so a row may be added or moved only
// together with its enumerator. Two rows share the name laswp_batch_strided_cl and are told apart
// by position alone. The plain one defines SUBGROUP_ATR as empty; the other fixes its sub-group
// size in the text and needs piv_size, the length of the local array caching the pivots handled in
// blocks of eight, which must therefore number at most 128 per call.
const fp_entry fp_table[] = {
    {"geqr2_cl", geqr2_text, ""},
    {"lacpy_all_cl", lacpy_all_text, ""},
    {"lacpy_batch_strided_cl", lacpy_batch_strided_text, ""},
    {"larft_cl", larft_text, ""},
    {"laset_cl", laset_text, ""},
    {"laswp_batch_strided_cl", laswp_text, " -DSUBGROUP_ATR="},
    {"laswp_batch_strided_cl", laswp_opt_text, " -Dpiv_size=128"},
    {"laxpy_cl", laxpy_text, ""},
    {"laxpy_trans_cl", laxpy_trans_text, ""},
    {"set_fp_cl", set_fp_text, ""},
    {"set_identity_batch_strided_cl", set_identity_batch_strided_text, " -DSUBGROUP_ATR="},
    {"trans_cl", trans_text, ""},
};
// Taken from the table, so the record array below follows a new row without further change.
constexpr std::size_t fp_count = sizeof fp_table / sizeof fp_table[0];

// Has no extra options, and no precision letter is added: the integer kernels exist once.
struct int_entry {
  const char* function;
  const char* text;
};
// Indexed by the value of int_kernel, so the order is binding. The number of rows is repeated as
// the literal 4 in source().
const int_entry int_table[] = {{"ilp64_to_lp64_cl", ilp64_to_lp64_text},
                               {"lp64_to_ilp64_cl", lp64_to_ilp64_text},
                               {"set_integer_cl", set_integer_text},
                               {"set_range_cl", set_range_text}};

// The position of a letter is the precision index: 2 is c, which also selects the third prelude
// and the third binding.
const char* const letters = "sdcz";
// For a complex type fp_type is the two-component vector while fp_rtype stays the scalar, and
// as_type and as_rtype follow them. For a real type the two coincide.
const char* const bindings[4] = {"-Das_type=as_float -Das_rtype=as_float -Dfp_type=float -Dfp_rtype=float",
                                 "-Das_type=as_double -Das_rtype=as_double -Dfp_type=double -Dfp_rtype=double",
                                 "-Das_type=as_float2 -Das_rtype=as_float -Dfp_type=float2 -Dfp_rtype=float",
                                 "-Das_type=as_double2 -Das_rtype=as_double -Dfp_type=double2 -Dfp_rtype=double"};

// The definition renames the kernel while the program is built: function trans_cl with name
// ctrans_cl yields -Dtrans_cl=ctrans_cl, and the kernel must then be created under the second
// name. -cl-mad-enable lets the compiler fuse a*b+c at reduced accuracy, so results may differ in
// the last bits between devices.
std::string options(const std::string& function, const std::string& name, const char* binding) {
  return "-cl-std=CL2.0 -cl-mad-enable -D" + function + "=" + name + " " + binding;
}

// Maps a letter to its position in letters; the two must agree, or a kernel would be built with
// another precision's types.
int precision_index(char p) {
  switch (p) {
    case 's': return 0;
    case 'd': return 1;
    case 'c': return 2;
    // Takes z, and also whatever other character is passed, without reporting an error.
    default: return 3;
  }
}

}  // namespace

// Returns the program text, kernel name and build options for one precision and kernel. The
// records are built together on the first call and live until the program ends, so callers may
// keep the reference.
const cl_source& source(char p, fp_kernel k) {
  // Initialising a function-local static runs once even when threads arrive together, so no lock
  // is needed here.
  static const std::array<std::array<cl_source, fp_count>, 4> records = [] {
    std::array<std::array<cl_source, fp_count>, 4> r;
    for (int i = 0; i < 4; ++i)
      for (std::size_t j = 0; j < fp_count; ++j) {
        const fp_entry& e = fp_table[j];
        // For i = 3 and trans_cl this gives ztrans_cl, so the kernels of the four precisions have
        // distinct names.
        const std::string name = std::string(1, letters[i]) + e.function;
        // The prelude must come first, since the kernel text calls its helpers and OpenCL C needs
        // them declared before use. The extra options go last, after the binding.
        r[i][j] = {std::string(preludes[i]) + e.text, name, options(e.function, name, bindings[i]) + e.extra};
      }
    return r;
  }();
  // Neither index is checked against the array, so k must be an enumerator that has a row in
  // fp_table.
  return records[precision_index(p)][static_cast<std::size_t>(k)];
}

// The integer kernels work on long and int and call no fp_ helper, so their text goes in without a
// prelude. The kernel name is defined as itself, which leaves it unchanged because a macro is not
// expanded again within its own expansion. The type macros are bound to empty or incomplete names,
// so an integer kernel text must not use them.
const cl_source& source(int_kernel k) {
  static const std::array<cl_source, 4> records = [] {
    std::array<cl_source, 4> r;
    // The bound must equal the number of rows in int_table: a smaller table would be read past its
    // end, and a larger one would leave rows without a record.
    for (std::size_t j = 0; j < 4; ++j)
      r[j] = {int_table[j].text, int_table[j].function,
              options(int_table[j].function, int_table[j].function,
                      "-Das_type=as_ -Das_rtype=as_ -Dfp_type= -Dfp_rtype=")};
    return r;
  }();
  // k is used as a plain index without a check, so its enumerators must run from 0 to 3 in table
  // order.
  return records[static_cast<std::size_t>(k)];
}

}  // namespace tavrin::qorv::lapack::internal::opencl
