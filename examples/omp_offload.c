/* A first OpenMP offload program: dgetrf through its LP64 and ILP64 entries, an argument error and a singular
 * matrix, each read from info. README.md shows this file; the tests omp_offload and install_package run it. */
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>
#include <omptarget_standin.h>
#include <tavrin/qorv/lapack/omp_offload.h>

#include <limits.h>
#include <stdio.h>
#include <string.h>

static int differs(const char* call, long info, long expected) {
  printf("%s: info = %ld\n", call, info);
  return info != expected;
}

int main(void) {
  /* An OpenCL interop object around a context and queue of the first OpenCL device, made by the runtime stand-in
   * (an OpenMP compiler's program: #pragma omp interop init(targetsync: obj)). Its async property is readable
   * and clear: each call returns once its results are final. */
  cl_platform_id platform;
  cl_device_id device;
  if (clGetPlatformIDs(1, &platform, NULL) || clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device, NULL))
    return 1;
  cl_context context = clCreateContext(NULL, 1, &device, NULL, NULL, NULL);
  cl_command_queue queue = clCreateCommandQueueWithProperties(context, device, NULL, NULL);
  void* interop = omptarget_standin_make(omptarget_standin_opencl);
  omptarget_standin_set_ptr(interop, omptarget_standin_cl_context, context);
  omptarget_standin_set_ptr(interop, omptarget_standin_queue, queue);
  omptarget_standin_set_ptr(interop, omptarget_standin_async, NULL);
  /* Host memory, which the devices here address (they run on the host). info starts at a value no entry
   * writes: left so, the call ran nothing. */
  const double a0[9] = {4, 2, 1, 2, 5, 3, 1, 3, 6}, singular[9] = {1, 0, 0, 0, 0, 0, 0, 0, 1};
  double a[9];
  const int n = 3, zero = 0;
  const long n64 = 3;
  int ipiv[3], info = INT_MIN, failures = 0;
  long ipiv64[3], info64 = LONG_MIN;
  memcpy(a, a0, sizeof a);
  qorv_lapack_dgetrf_omp_offload_lp64(&n, &n, a, &n, ipiv, &info, interop);
  failures += differs("LP64 dgetrf", info, 0);
  memcpy(a, a0, sizeof a);
  qorv_lapack_dgetrf_omp_offload_ilp64(&n64, &n64, a, &n64, ipiv64, &info64, interop);
  failures += differs("ILP64 dgetrf", info64, 0);
  info = INT_MIN;
  qorv_lapack_dgetrf_omp_offload_lp64(&n, &n, a, &zero, ipiv, &info, interop); /* lda = 0 < m: refused */
  failures += differs("lda = 0", info, -4);
  memcpy(a, singular, sizeof a); /* diag(1, 0, 1): U(2, 2) is exactly zero */
  info64 = LONG_MIN;
  qorv_lapack_dgetrf_omp_offload_ilp64(&n64, &n64, a, &n64, ipiv64, &info64, interop);
  failures += differs("singular", info64, 2);
  omptarget_standin_free(interop);
  clReleaseCommandQueue(queue);
  clReleaseContext(context);
  return failures == 0 ? 0 : 1;
}
