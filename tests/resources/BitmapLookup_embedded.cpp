/*
 * Takes the picture ids from the table embedded in the test program.
 */
#include "BitmapLookup.h"

#include "EmbeddedBitmaps.h"

std::vector<int> allBitmapIds() { return qgres::embeddedBitmapIds(); }
