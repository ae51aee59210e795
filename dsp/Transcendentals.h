// The signal path's transcendental functions, within 1 ULP and with the same bits in every binary and at
// every vector width: the host's x87 precision, the C library and the CPU's instruction set do not reach
// the output. Scalar forms, and array forms in SSE2 and in AVX (the AVX ones only where the CPU has it).
#pragma once

namespace dsp {
namespace math {

double sin(double x);
double cos(double x);
double atan(double x);
double tanh(double x);
double exp(double x);
double log(double x);
double pow(double base, double exponent);

// Element-wise over n values; outputs may not alias inputs.
struct ArrayMath {
    void (*sinCos)(const double* x, double* sine, double* cosine, int n);
    void (*atan)(const double* x, double* out, int n);
    void (*tanh)(const double* x, double* out, int n);
    // atan(x) where select >= 0, tanh(x) elsewhere (also where select is NaN).
    void (*atanOrTanh)(const double* select, const double* x, double* out, int n);
};

extern const ArrayMath kSse2Math;
extern const ArrayMath kAvxMath; // call only where the CPU has AVX

} // namespace math
} // namespace dsp
