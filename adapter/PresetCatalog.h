// The presets a host lists: the 33 factory programs and the user's preset (.qxp) files, and
// loading either as the editor does (a file cut short aside: hosts get a refusal).
#pragma once

#include <string>
#include <vector>

class CPresetSystemEffect;

namespace adapter {

constexpr int kFactoryProgramCount = 33;

// The factory name of program index (0..32); null for other indices.
const char* factoryProgramName(int index);

// The folder the editor's file chooser opens in and its Save writes to: the one last chosen,
// kept in the user store (with its trailing separator). Empty when none was ever chosen.
std::string userPresetFolder();
// The .qxp files in that folder (regular files only), full paths in name order.
std::vector<std::string> userPresetFiles();
// The files named *.qxp in folder (its trailing separator optional); platform part.
std::vector<std::string> presetFilesIn(const std::string& folder);

// The program name a preset file holds (its bytes as stored), without loading it; false for a
// file that is not one of ours or does not load (what loadPresetFile would refuse).
bool presetFileName(const std::string& path, std::string& name);

// Selects program index of the bank as the editor's program menu does; false for other indices.
bool loadProgram(CPresetSystemEffect& effect, int index);
// Loads a preset file into the current program as the editor's Load does; false, with nothing
// changed, for a file that cannot be read, is shorter than a preset image or is not one of ours.
bool loadPresetFile(CPresetSystemEffect& effect, const std::string& path);

} // namespace adapter
