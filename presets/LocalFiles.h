// The few file-system services the preset files need, with one source per platform.
// Paths are 8-bit text of the current locale.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Writes the process's working directory; empty text when it does not fit.
void readWorkingDirectory(char* text, std::size_t size);

// Opens path for reading if it is a regular file; anything else (a FIFO, a device, a folder)
// is refused without waiting on it.
std::FILE* openRegularFile(const std::string& path);

// Where a save to path must write: through symbolic links to the file they point at, so that
// saving over a link keeps the link. Other paths come back unchanged.
std::string resolveSaveTarget(const std::string& path);

// Creates a new file with a unique name in the folder of target and opens it for writing.
std::FILE* createTemporaryFileBeside(const std::string& target, std::string& name);

// Puts the finished file in place of target in one step, replacing an existing target.
bool replaceFile(const char* finished, const char* target);
