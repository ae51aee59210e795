// The desktop's file chooser portal (org.freedesktop.portal.FileChooser on the session bus), the
// dialog that modern and sandboxed desktop programs use. Asked on a private connection of its own
// and polled without waiting, so the host's thread never blocks on the bus.
#pragma once

#include "DBusLibrary.h"
#include "NativeFileDialog.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qgui {

class CNewFileSelector;

// The session bus to ask: DBUS_SESSION_BUS_ADDRESS, else the user's bus socket in XDG_RUNTIME_DIR;
// empty when there is none. Only local sockets: connecting elsewhere could wait, and an
// "autolaunch:" address would start a bus of our own beside the host.
std::string sessionBusAddress();

// The local path of a file:// URI, percent escapes decoded; nothing for any other URI.
std::optional<std::string> pathOfFileUri(const std::string& uri);

class PortalFileChooser final : public RunningFileDialog {
public:
    // Null when there is no session bus or libdbus; otherwise the request is on its way.
    static std::unique_ptr<PortalFileChooser> start(const CNewFileSelector& selector);
    // A dialog still open is closed (Request.Close), within a fraction of a second.
    ~PortalFileChooser() override;
    PortalFileChooser(const PortalFileChooser&) = delete;
    PortalFileChooser& operator=(const PortalFileChooser&) = delete;

    bool finished(std::vector<std::string>& chosen, bool& failed) override;
    // After finished: the bus answered that it has no file chooser portal, so nothing was shown.
    bool portalMissing() const { return missing; }

    // How long the portal may take to take the request (it may be started for it first).
    static constexpr std::chrono::seconds kRequestLimit{30};

private:
    PortalFileChooser(const DBusLibrary& dbus, DBusConnection* connection, std::string token);
    // One message from the bus; true when it ends the dialog.
    bool handle(DBusMessage* message, std::vector<std::string>& chosen, bool& failed);
    bool handleResponse(DBusMessage* message, std::vector<std::string>& chosen, bool& failed);
    // Queues a message and lets go of it; false when there was none or it could not be queued.
    bool send(DBusMessage* message, std::uint32_t* serial);
    void closeRequest();

    const DBusLibrary& dbus;
    DBusConnection* connection;
    std::string token;
    std::string requestPath;        // where the portal's answer comes from, once known
    std::string expectedPath;       // the same, worked out from our name on the bus
    std::uint32_t helloSerial = 0;
    std::uint32_t requestSerial = 0;
    bool requestTaken = false;      // the portal has the request: a dialog is or will be open
    bool answered = false;
    bool responded = false;         // the portal answered: no dialog of ours is left open
    bool missing = false;
    std::chrono::steady_clock::time_point requestDeadline;
};

} // namespace qgui
