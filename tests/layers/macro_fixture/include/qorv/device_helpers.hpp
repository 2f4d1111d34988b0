// A kernel wrapper whose lambda's body holds a statement, with an initialized capture and an attribute.
#pragma once
#define SYCL_REQD_SUB_GROUP_SIZE_KERNEL(N, ...) [k_ = (__VA_ARGS__)](auto it_) [[sycl::reqd_sub_group_size(N)]] { k_(it_); }
