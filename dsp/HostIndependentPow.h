// std::pow whose result does not depend on the calling thread's x87 precision control.
#pragma once

namespace dsp {

// MinGW's runtime computes pow on the x87 unit, which rounds to the precision the calling thread has set:
// hosts built with MSVC run at 53 bits, MinGW programs at 64. Without this, every working value derived
// with pow (drive, output gain, time constant, filter bounds) would carry the host's setting into the
// output bits. Computes at 64 bits and restores the caller's setting; plain std::pow elsewhere.
double hostIndependentPow(double base, double exponent);

} // namespace dsp
