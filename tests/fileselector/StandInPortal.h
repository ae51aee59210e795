// A private session bus (a dbus-daemon of the test's own, on a socket in the build tree, that
// activates nothing) and a stand-in file chooser portal on it, run on a thread of the test.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qgtest {

class PrivateSessionBus {
public:
    // Starts the bus in folder and points DBUS_SESSION_BUS_ADDRESS at it; address() is empty
    // when it could not start.
    explicit PrivateSessionBus(const std::string& folder);
    // Ends the bus and restores the address the process had.
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const std::string& address() const { return busAddress; }
    // Ends the bus now, as a desktop session that goes away does.
    void stop();

private:
    pid_t daemon = -1;
    std::string busAddress;
    std::string savedAddress;
    bool hadAddress = false;
};

// What the chooser asked the portal for.
struct PortalRequest {
    std::string method; // OpenFile or SaveFile
    std::string parentWindow;
    std::string title;
    std::string handleToken;
    std::string currentName;
    std::string currentFolder;
    std::vector<std::string> filterPatterns; // "name|pattern" for each filter
    std::string currentFilter;               // the same for the filter chosen first
    bool modal = false;
};

class StandInPortal {
public:
    enum class Mode {
        answer,        // answers each request at once with the response set below
        hold,          // answers only on release(), each time once
        noFileChooser, // a portal without the file chooser: every request is an error
    };

    // Connects to the session bus in the environment and takes the portal's name.
    explicit StandInPortal(Mode mode);
    ~StandInPortal();
    StandInPortal(const StandInPortal&) = delete;
    StandInPortal& operator=(const StandInPortal&) = delete;

    bool ready() const { return isReady; }
    // The Response signal's code (0 chosen, 1 cancelled, 2 other) and "uris".
    void setResponse(std::uint32_t code, std::vector<std::string> uris);
    // In hold mode: answers the requests received (or the next one); later ones are held again.
    void release();

    // Waits (up to a generous deadline) until the portal has heard n Request.Close calls.
    bool waitForCloses(int n);
    std::vector<PortalRequest> requests() const;

private:
    void run();
    bool waitFor(const std::function<bool()>& condition);

    const Mode mode;
    void* connection = nullptr; // DBusConnection
    bool isReady = false;
    std::atomic<bool> stopping{false};
    std::atomic<bool> released{false};
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<PortalRequest> received;
    int closes = 0;
    std::uint32_t responseCode = 0;
    std::vector<std::string> responseUris;
    std::thread thread;
};

} // namespace qgtest
