// The editor's pictures where the platform has no resource section (Linux): the same packed PNG
// files that resources.rc gives the Windows builds, built into the binary.
#pragma once

#include <cstddef>
#include <vector>

namespace qgres {

// The packed PNG file (PackedPicture.h) of picture id drawn for zoom 100, 150 or 200. False when
// there is none, with *data and *size left as they were.
bool findPicture(int id, int zoom, const unsigned char** data, std::size_t* size);

// Every id there is at 100 %, ascending.
std::vector<int> embeddedBitmapIds();

}  // namespace qgres
