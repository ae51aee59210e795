// The preset-discovery factory: the 33 factory programs inside the plug-in, and the user's
// preset files in the folder the editor saves to.
#pragma once

namespace clapplugin {

// The factory for either of its ids, else null.
const void* presetDiscoveryFactory(const char* id);

} // namespace clapplugin
