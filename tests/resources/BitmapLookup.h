// Which pictures a test program carries, by its platform's means: the resource section on
// Windows, the embedded table elsewhere.
#pragma once

#include <vector>

std::vector<int> allBitmapIds();  // the ids at 100 %, ascending
