#pragma once

// Symbols of the framework library that other libraries may use carry GVX_API;
// everything else in libgvx_api is hidden. Polymorphic classes are marked as a
// whole so that their type information is shared across library boundaries
// (dynamic_cast between interfaces made in different libraries).
#if defined(_WIN32)
#  if defined(GVX_API_BUILDING)
#    define GVX_API __declspec(dllexport)
#  else
#    define GVX_API __declspec(dllimport)
#  endif
#else
#  define GVX_API __attribute__((visibility("default")))
#endif
