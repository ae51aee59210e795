/*
 * Wraps std::pow so that the Windows x86 builds compute at a fixed x87 precision whatever the
 * calling thread has set. Every other target calls std::pow directly.
 */
#include "HostIndependentPow.h"

#include <cmath>

namespace dsp {

#if defined(_WIN32) && (defined(__i386__) || defined(__x86_64__))

double hostIndependentPow(double base, double exponent)
{
    unsigned short callers;
    __asm__ volatile("fnstcw %0" : "=m"(callers));
    // Bits 8 and 9 of the control word are precision control; setting both selects the 64-bit
    // significand.
    const unsigned short extended = callers | 0x0300; // precision control: 64-bit significand
    __asm__ volatile("fldcw %0" : : "m"(extended));
    const double result = std::pow(base, exponent);
    // Restores the caller's control word before returning, so the host thread's setting is
    // unchanged.
    __asm__ volatile("fldcw %0" : : "m"(callers));
    return result;
}

#else

double hostIndependentPow(double base, double exponent)
{
    return std::pow(base, exponent);
}

#endif

} // namespace dsp
