// Host-executed SYCL 2020 runtime: the subset this project uses.
#pragma once

#include "detail/exception.hpp"
#include "detail/range.hpp"
#include "detail/access.hpp"
#include "detail/properties.hpp"
#include "detail/device.hpp"
#include "detail/event.hpp"
#include "detail/multi_ptr.hpp"
#include "detail/atomic.hpp"
#include "detail/functional.hpp"
#include "detail/math.hpp"
#include "detail/buffer.hpp"
#include "detail/accessor.hpp"
#include "detail/local_accessor.hpp"
#include "detail/usm.hpp"
#include "detail/handler.hpp"
#include "detail/queue.hpp"
