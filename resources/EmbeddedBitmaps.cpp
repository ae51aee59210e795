/*
 * Pictures are found by a linear scan of the built-in table that must match id and zoom together,
 * returning the first hit. The id list keeps only entries drawn at zoom 100 and sorts them, so an
 * id that also has 150 or 200 entries is listed only through its 100 entry.
 */
#include "EmbeddedBitmaps.h"

#include "EmbeddedBitmapTable.h"

#include <algorithm>

namespace qgres {

bool findPicture(int id, int zoom, const unsigned char** data, std::size_t* size) {
  for (std::size_t i = 0; i < kEmbeddedBitmapCount; ++i) {
    if (kEmbeddedBitmaps[i].id != id || kEmbeddedBitmaps[i].zoom != zoom) continue;
    if (data != nullptr) *data = kEmbeddedBitmaps[i].data;
    if (size != nullptr) *size = kEmbeddedBitmaps[i].size;
    return true;
  }
  return false;
}

std::vector<int> embeddedBitmapIds() {
  std::vector<int> ids;
  for (std::size_t i = 0; i < kEmbeddedBitmapCount; ++i)
    if (kEmbeddedBitmaps[i].zoom == 100) ids.push_back(kEmbeddedBitmaps[i].id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace qgres
