#pragma once

// Marks the library's exported classes and functions; everything else is hidden.
#if defined(GVXKRV_STATIC)
#  define GVXKRV_EXPORT
#elif defined(GVXKRV_BUILDING)
#  define GVXKRV_EXPORT __attribute__((visibility("default")))
#else
#  define GVXKRV_EXPORT
#endif
