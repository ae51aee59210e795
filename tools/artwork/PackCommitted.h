// Packs the committed pictures (resources/bitmaps: BMP at 100 %, PNG at 150 % and 200 %) into the
// form the binaries carry (resources/packed/<zoom>/), pixel for pixel: nothing is redrawn.
#pragma once

#include <string>

namespace art {

// resourcesDirectory holds bitmaps/ and receives packed/. Prints what it wrote; false (with a
// message on stderr) when a picture is missing, has the wrong size, or cannot be written.
bool packCommittedPictures(const std::string& resourcesDirectory);

}  // namespace art
