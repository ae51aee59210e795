#include "StandInPortal.h"

#include <dbus/dbus.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qgtest {
namespace {

using Clock = std::chrono::steady_clock;
// One limit for reading the daemon's address, waiting for it to exit and for waitFor's condition.
constexpr auto kDeadline = std::chrono::seconds(20);
constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

// The connection is kept as void*; this casts it back for libdbus calls.
DBusConnection* asConnection(void* connection)
{
    return static_cast<DBusConnection*>(connection);
}

// A field that is missing or is not a string reads as "", so a request lacking an option still
// parses.
std::string readString(DBusMessageIter* iter)
{
    const char* text = nullptr;
    if (dbus_message_iter_get_arg_type(iter) == DBUS_TYPE_STRING)
        dbus_message_iter_get_basic(iter, &text);
    return text ? text : "";
}

// "name|pattern" of one (sa(us)) filter.
std::string readFilter(DBusMessageIter* filter)
{
    // Only the first (kind, pattern) pair is read, and a kind other than 0 is marked by "?" before
    // the pattern; ("Quorvel Bank (*.qxb)", [(0, "*.qxb")]) reads "Quorvel Bank (*.qxb)|*.qxb".
    DBusMessageIter fields, patterns, pattern;
    dbus_message_iter_recurse(filter, &fields);
    std::string text = readString(&fields) + "|";
    dbus_message_iter_next(&fields);
    dbus_message_iter_recurse(&fields, &patterns);
    dbus_message_iter_recurse(&patterns, &pattern);
    dbus_uint32_t kind = 99;
    dbus_message_iter_get_basic(&pattern, &kind);
    dbus_message_iter_next(&pattern);
    return text + (kind == 0 ? "" : "?") + readString(&pattern);
}

// The call's arguments are parent window, title and an a{sv} of options; keys not named here are
// skipped.
PortalRequest readRequest(DBusMessage* message)
{
    PortalRequest request;
    request.method = dbus_message_get_member(message);
    DBusMessageIter arguments, options;
    dbus_message_iter_init(message, &arguments);
    request.parentWindow = readString(&arguments);
    dbus_message_iter_next(&arguments);
    request.title = readString(&arguments);
    dbus_message_iter_next(&arguments);
    dbus_message_iter_recurse(&arguments, &options);
    for (; dbus_message_iter_get_arg_type(&options) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&options)) {
        DBusMessageIter entry, value;
        dbus_message_iter_recurse(&options, &entry);
        const std::string key = readString(&entry);
        dbus_message_iter_next(&entry);
        dbus_message_iter_recurse(&entry, &value);
        if (key == "handle_token") {
            request.handleToken = readString(&value);
        } else if (key == "current_name") {
            request.currentName = readString(&value);
        } else if (key == "modal") {
            dbus_bool_t modal = FALSE;
            dbus_message_iter_get_basic(&value, &modal);
            request.modal = modal;
        } else if (key == "current_folder") {
            // current_folder is a byte array and is copied byte for byte, any terminating zero
            // included, which is why a 15-character folder arrives as 16 characters.
            DBusMessageIter bytes;
            dbus_message_iter_recurse(&value, &bytes);
            for (; dbus_message_iter_get_arg_type(&bytes) == DBUS_TYPE_BYTE; dbus_message_iter_next(&bytes)) {
                unsigned char byte = 0;
                dbus_message_iter_get_basic(&bytes, &byte);
                request.currentFolder += static_cast<char>(byte);
            }
        } else if (key == "filters") {
            DBusMessageIter list;
            dbus_message_iter_recurse(&value, &list);
            for (; dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&list))
                request.filterPatterns.push_back(readFilter(&list));
        } else if (key == "current_filter") {
            // current_filter holds a single filter struct rather than a list.
            request.currentFilter = readFilter(&value);
        }
    }
    return request;
}

// Where the portal keeps a request: its caller's name and the caller's token.
std::string requestPath(const char* sender, const std::string& token)
{
    // A unique name loses its leading ':' and its dots become '_', so sender ":1.42" with token
    // "t" gives ".../request/1_42/t", a path the caller can work out from its own name and token.
    std::string name = sender[0] == ':' ? sender + 1 : sender;
    for (char& c : name)
        if (c == '.')
            c = '_';
    return "/org/freedesktop/portal/desktop/request/" + name + "/" + token;
}

} // namespace

PrivateSessionBus::PrivateSessionBus(const std::string& folder)
{
    // The earlier address is kept so the destructor can put it back, or unset the variable if
    // there was none.
    if (const char* address = std::getenv(kAddressVariable)) {
        hadAddress = true;
        savedAddress = address;
    }
    std::filesystem::create_directories(folder);
    const std::string socket = folder + "/bus";
    // A socket left by an earlier run would keep the daemon from binding.
    std::filesystem::remove(socket);
    const std::string config = folder + "/bus.conf";
    // A session bus that lets anyone talk to anyone and activates no service.
    std::ofstream(config) << "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:path="
                          << socket
                          << "</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
    // O_CLOEXEC keeps both ends out of the daemon except as the stdout that the dup2 action gives
    // it.
    int ends[2];
    // On any early return busAddress stays empty, which the test fixture reports as a daemon that
    // did not start.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // Its messages go to a log of its own: a test that dies must not leave it holding the test's output open.
    const std::string log = folder + "/bus.log";
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string configArgument = "--config-file=" + config;
    char program[] = "/usr/bin/dbus-daemon";
    char noFork[] = "--nofork";
    char printAddress[] = "--print-address";
    char* argv[] = {program, configArgument.data(), noFork, printAddress, nullptr};
    // posix_spawn returns an error number rather than setting errno; on success the child's pid is
    // in daemon.
    const int failed = posix_spawn(&daemon, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a read returns 0 once the daemon exits, ending the wait
    // below.
    close(ends[1]);
    if (failed != 0) {
        // -1 makes stop a no-op.
        daemon = -1;
        close(ends[0]);
        return;
    }
    // The daemon prints its address once it listens.
    std::string line;
    const Clock::time_point limit = Clock::now() + kDeadline;
    // Waits 100 ms at a time until a whole line has come or the deadline passes; end of file or a
    // read error stops early.
    while (line.find('\n') == std::string::npos && Clock::now() < limit) {
        pollfd wait{ends[0], POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        line.append(buffer, static_cast<size_t>(got));
    }
    close(ends[0]);
    if (line.find('\n') == std::string::npos)
        return;
    busAddress = line.substr(0, line.find('\n'));
    // Set for the whole process, so the selector and any StandInPortal made afterwards reach this
    // bus.
    setenv(kAddressVariable, busAddress.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus()
{
    stop();
    if (hadAddress)
        setenv(kAddressVariable, savedAddress.c_str(), 1);
    else
        unsetenv(kAddressVariable);
}

void PrivateSessionBus::stop()
{
    // Not started or already stopped, so stop can be called by a test and again by the destructor.
    if (daemon <= 0)
        return;
    // SIGTERM first, then a check for exit every 10 ms; after the deadline, SIGKILL and a blocking
    // wait, so the child is reaped either way.
    kill(daemon, SIGTERM);
    const Clock::time_point limit = Clock::now() + kDeadline;
    while (waitpid(daemon, nullptr, WNOHANG) == 0) {
        if (Clock::now() > limit) {
            kill(daemon, SIGKILL);
            waitpid(daemon, nullptr, 0);
            break;
        }
        usleep(10000);
    }
    daemon = -1;
}

StandInPortal::StandInPortal(Mode mode) : mode(mode)
{
    DBusError error;
    dbus_error_init(&error);
    // Not dbus_bus_get: libdbus reads the session's address once per process, and each test has a bus of its own.
    const char* address = std::getenv(kAddressVariable);
    // A private connection to the address read now, because each test has a bus of its own.
    DBusConnection* bus = address ? dbus_connection_open_private(address, &error) : nullptr;
    // If opening or registering fails, connection stays null, isReady stays false and no thread
    // starts.
    if (!bus || !dbus_bus_register(bus, &error)) {
        dbus_error_free(&error);
        if (bus) {
            dbus_connection_close(bus);
            dbus_connection_unref(bus);
        }
        return;
    }
    // Otherwise a test that stops the bus would end the whole test process.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    connection = bus;
    // DO_NOT_QUEUE returns at once if the name is taken; isReady is then false, yet the thread
    // below still runs.
    const int owner = dbus_bus_request_name(bus, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
    dbus_error_free(&error);
    isReady = owner == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
    // Started last, once connection holds the registered bus that run uses.
    thread = std::thread([this] { run(); });
}

StandInPortal::~StandInPortal()
{
    // run checks this between reads that wait at most 20 ms, so the join returns soon after.
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (connection) {
        dbus_connection_close(asConnection(connection));
        dbus_connection_unref(asConnection(connection));
    }
}

void StandInPortal::setResponse(std::uint32_t code, std::vector<std::string> uris)
{
    // Under the mutex because run reads both while building each Response.
    std::lock_guard<std::mutex> lock(mutex);
    responseCode = code;
    responseUris = std::move(uris);
}

void StandInPortal::release()
{
    // run sends the held responses on its next pass and then sets this back to false.
    released = true;
}

bool StandInPortal::waitFor(const std::function<bool()>& condition)
{
    std::unique_lock<std::mutex> lock(mutex);
    // Returns the condition's value after at most kDeadline; run notifies changed after every
    // message it handles.
    return changed.wait_for(lock, kDeadline, condition);
}

bool StandInPortal::waitForCloses(int n)
{
    return waitFor([&] { return closes >= n; });
}

std::vector<PortalRequest> StandInPortal::requests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // A copy, so callers read it without holding the lock.
    return received;
}

void StandInPortal::run()
{
    DBusConnection* bus = asConnection(connection);
    std::vector<std::string> unanswered; // request paths
    // dbus_connection_read_write returns false once disconnected, which ends the thread when the
    // bus stops.
    while (!stopping && dbus_connection_read_write(bus, 20)) {
        while (DBusMessage* message = dbus_connection_pop_message(bus)) {
            DBusMessage* reply = nullptr;
            const bool open = dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "OpenFile");
            const bool save = dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "SaveFile");
            // Refused with an error and never recorded, so the selector falls back to its chooser
            // programs.
            if ((open || save) && mode == Mode::noFileChooser) {
                reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "No such interface");
            } else if (open || save) {
                PortalRequest request = readRequest(message);
                const std::string path = requestPath(dbus_message_get_sender(message), request.handleToken);
                // The method reply carries only the request path; the choice comes later as a
                // signal on that path.
                reply = dbus_message_new_method_return(message);
                const char* text = path.c_str();
                dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &text, DBUS_TYPE_INVALID);
                unanswered.push_back(path);
                std::lock_guard<std::mutex> lock(mutex);
                received.push_back(std::move(request));
            } else if (dbus_message_is_method_call(message, "org.freedesktop.portal.Request", "Close")) {
                reply = dbus_message_new_method_return(message);
                std::lock_guard<std::mutex> lock(mutex);
                ++closes;
            }
            if (reply) {
                dbus_connection_send(bus, reply, nullptr);
                dbus_message_unref(reply);
            }
            dbus_message_unref(message);
            // Notified after every message so waitForCloses wakes without polling.
            changed.notify_all();
        }
        // In hold mode, pending paths stay in unanswered across passes and new requests add to
        // them until release.
        if (mode == Mode::hold && !released)
            continue;
        // Broadcast, as the portal does: only a caller that asked for it (its match rule) hears it.
        for (const std::string& path : unanswered) {
            DBusMessage* response = dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
            DBusMessageIter arguments, results, entry, value, list;
            dbus_message_iter_init_append(response, &arguments);
            // The lock is held per signal while responseCode and responseUris are read, keeping
            // setResponse from changing them halfway.
            std::lock_guard<std::mutex> lock(mutex);
            // The signal body is (u, a{sv}) with one entry "uris" holding an array of strings.
            dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UINT32, &responseCode);
            dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &results);
            dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
            const char* key = "uris";
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
            dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &value);
            dbus_message_iter_open_container(&value, DBUS_TYPE_ARRAY, "s", &list);
            for (const std::string& uri : responseUris) {
                const char* text = uri.c_str();
                dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &text);
            }
            dbus_message_iter_close_container(&value, &list);
            dbus_message_iter_close_container(&entry, &value);
            dbus_message_iter_close_container(&results, &entry);
            dbus_message_iter_close_container(&arguments, &results);
            dbus_connection_send(bus, response, nullptr);
            dbus_message_unref(response);
        }
        if (!unanswered.empty() && mode == Mode::hold)
            released = false; // the next request is held again
        unanswered.clear();
        // Flushed so the signals leave before the next read waits.
        dbus_connection_flush(bus);
    }
}

} // namespace qgtest
