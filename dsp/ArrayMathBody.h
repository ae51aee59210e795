// The array forms over one vector type, for the translation unit of that instruction set. The elements left
// over after the last whole vector go through the scalar form, which is the same code.
#pragma once

#include "Transcendentals.h"
#include "VectorMath.h"

#include <cstring>

namespace dsp {
namespace math {
namespace {

template <typename V>
inline V load(const double* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename V>
inline void store(double* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

template <typename V>
constexpr int kLanes = sizeof(V) / sizeof(double);

template <typename V>
inline void sinCosOf(const double* x, double* s, double* c, int i)
{
    V sine, cosine;
    vmath::sinCos(load<V>(x + i), sine, cosine);
    store(s + i, sine);
    store(c + i, cosine);
}

template <typename V>
void sinCosArray(const double* x, double* s, double* c, int n)
{
    int i = 0;
    for (; i + kLanes<V> <= n; i += kLanes<V>)
        sinCosOf<V>(x, s, c, i);
    for (; i < n; ++i)
        sinCosOf<double>(x, s, c, i);
}

template <typename V>
void atanArray(const double* x, double* out, int n)
{
    int i = 0;
    for (; i + kLanes<V> <= n; i += kLanes<V>)
        store(out + i, vmath::atan(load<V>(x + i)));
    for (; i < n; ++i)
        out[i] = vmath::atan(x[i]);
}

template <typename V>
void tanhArray(const double* x, double* out, int n)
{
    int i = 0;
    for (; i + kLanes<V> <= n; i += kLanes<V>)
        store(out + i, vmath::tanh(load<V>(x + i)));
    for (; i < n; ++i)
        out[i] = vmath::tanh(x[i]);
}

// Audio keeps its sign for many samples: a vector of one half-wave computes one function only.
template <typename V>
inline V atanOrTanhOf(V select, V x)
{
    const auto positive = select >= 0.0;
    const auto notPositive = (select < 0.0) | (select != select);
    if (vmath::allLanes(positive))
        return vmath::atan(x);
    if (vmath::allLanes(notPositive))
        return vmath::tanh(x);
    return vmath::pick(positive, vmath::atan(x), vmath::tanh(x));
}

template <typename V>
void atanOrTanhArray(const double* select, const double* x, double* out, int n)
{
    int i = 0;
    for (; i + kLanes<V> <= n; i += kLanes<V>)
        store(out + i, atanOrTanhOf(load<V>(select + i), load<V>(x + i)));
    for (; i < n; ++i)
        out[i] = atanOrTanhOf(select[i], x[i]);
}

template <typename V>
constexpr ArrayMath arrayMathOf()
{
    return {sinCosArray<V>, atanArray<V>, tanhArray<V>, atanOrTanhArray<V>};
}

} // namespace
} // namespace math
} // namespace dsp
