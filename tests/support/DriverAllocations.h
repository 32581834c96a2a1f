#pragma once
// Mesa keeps a few small allocations of its own past the end of the process; they are not ours
// to find, so what the GL driver allocates during the window tests is not leak-checked.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define GS_DRIVER_ALLOCATIONS_BEGIN() __lsan_disable()
#define GS_DRIVER_ALLOCATIONS_END() __lsan_enable()
#else
#define GS_DRIVER_ALLOCATIONS_BEGIN() ((void)0)
#define GS_DRIVER_ALLOCATIONS_END() ((void)0)
#endif
