#pragma once
// Integer arithmetic that raises instead of wrapping around.
#include <limits>
#include <type_traits>
#include <utility>

#include "core/QuillCore.Error.h"

template <class T>
T CheckedAdd(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    T r;
    if (__builtin_add_overflow(a, b, &r)) throw ERangeError(L"Arithmetic overflow");
    return r;
}

template <class T>
T CheckedSub(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    T r;
    if (__builtin_sub_overflow(a, b, &r)) throw ERangeError(L"Arithmetic overflow");
    return r;
}

template <class T>
T CheckedMul(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    T r;
    if (__builtin_mul_overflow(a, b, &r)) throw ERangeError(L"Arithmetic overflow");
    return r;
}

// Converts between integer types, raising when the value does not fit.
template <class To, class From>
To CheckedCast(From v)
{
    static_assert(std::is_integral_v<To> && std::is_integral_v<From>);
    if (!std::in_range<To>(v)) throw ERangeError(L"Range check error");
    return static_cast<To>(v);
}
