// Linux hosts that follow the XEmbed protocol (the SDK's editor host among them) read the
// embedded window's _XEMBED_INFO before they show it.
#pragma once

namespace xembed {

// Marks every child of the host's window as an XEmbed client, mapped. False when the display
// cannot be reached.
bool markChildren(unsigned long parentWindow);

} // namespace xembed
