// The array forms in 256-bit AVX; this file alone is compiled for AVX.
#include "ArrayMathBody.h"

namespace dsp {
namespace math {

const ArrayMath kAvxMath = arrayMathOf<vmath::Double4>();

} // namespace math
} // namespace dsp
