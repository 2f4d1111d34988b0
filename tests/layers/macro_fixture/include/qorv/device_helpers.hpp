// A lambda with an initialized capture and an attribute before its body.
#ifndef SYCL_REQD_SUB_GROUP_SIZE_KERNEL
#define SYCL_REQD_SUB_GROUP_SIZE_KERNEL(N, ...) [k_ = (__VA_ARGS__)](auto it_) [[sycl::reqd_sub_group_size(N)]] { k_(it_); }
#endif
