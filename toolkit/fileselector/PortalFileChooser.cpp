/*
 * Shows a file dialog through the desktop's file chooser portal on the session bus, polled without
 * blocking the host. start opens a private connection and queues Hello, a match rule for Response
 * signals, and an OpenFile or SaveFile call all at once. finished then pops whatever has arrived
 * and passes each message to handle. handle learns the connection's bus name, from which it
 * predicts the request's object path, and then the portal's own path. A matching Response goes to
 * handleResponse, which turns the answer into one local path. An error reply marks the portal
 * missing, so the caller can fall back to other choosers. If no Response has come, the destructor
 * sends Request.Close and flushes for at most kCloseWait.
 */
#include "PortalFileChooser.h"

#include "CNewFileSelector.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qgui {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalObject = "/org/freedesktop/portal/desktop";
constexpr const char* kChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr const char* kRequestFolder = "/org/freedesktop/portal/desktop/request/";
// An AddMatch rule asking the bus to deliver the portal's Response signals to this connection.
constexpr const char* kResponseRule = "type='signal',sender='org.freedesktop.portal.Desktop',"
                                      "interface='org.freedesktop.portal.Request',member='Response'";
// How long closing may hold the host's thread to hand Request.Close to the bus.
constexpr auto kCloseWait = std::chrono::milliseconds(200);

bool startsWith(const std::string& text, const char* prefix)
{
    // Compares only strlen(prefix) characters; text shorter than the prefix compares unequal.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Address values escape every byte outside a small set as %XX.
std::string escapeAddressValue(const std::string& value)
{
    std::string escaped;
    for (unsigned char c : value) {
        // Bytes in the kept set pass as they are, so "/run/user/5/bus" is unchanged, while a space
        // becomes "%20".
        if (std::isalnum(c) || std::strchr("-_/.\\*", c)) {
            escaped += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02x", c);
            escaped += code;
        }
    }
    return escaped;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a byte that is not a hex digit; pathOfFileUri rejects the escape on it.
    return -1;
}

// D-Bus strings must be UTF-8, and libdbus ends the process on any other: a stored name in another
// encoding is left out rather than sent.
bool isUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Takes the sequence length from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2,
        // 1110xxxx gives 3, 11110xxx gives 4. A continuation byte or any other lead gives 0. For
        // example, 0xC3 >> 5 is 6, so 0xC3 starts a two-byte sequence.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // Keeps only the lead's payload bits: for length 2 the mask is 0x7F >> 2 = 0x1F. So 0xC3
        // 0xA9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code point each length may carry. A value below it is an overlong form:
        // 0xC0 0x80 decodes to 0, which is under 0x80, so it is rejected. Values above 0x10FFFF
        // and surrogates are rejected too.
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

// Builds message arguments; the first failure (out of memory) is remembered and later calls do nothing.
class Writer {
public:
    explicit Writer(const DBusLibrary& dbus) : dbus(dbus) {}
    bool ok() const { return good; }

    void basic(DBusMessageIter* iter, int type, const void* value)
    {
        // The && short-circuits, so once good is false no further append is attempted.
        good = good && dbus.dbus_message_iter_append_basic(iter, type, value);
    }
    void string(DBusMessageIter* iter, const std::string& text)
    {
        // Text that is not valid UTF-8 goes out as an empty string, so the message stays well
        // formed; this applies to the title and the token as well.
        const char* value = isUtf8(text) ? text.c_str() : "";
        basic(iter, DBUS_TYPE_STRING, &value);
    }
    template <typename Fill>
    void container(DBusMessageIter* iter, int type, const char* signature, Fill fill)
    {
        DBusMessageIter inner;
        // If the container cannot be opened, fill never runs and good stays false.
        if (!good || !(good = dbus.dbus_message_iter_open_container(iter, type, signature, &inner)))
            return;
        fill(&inner);
        // The container is closed even when fill failed; a failure in either step leaves good
        // false.
        good = dbus.dbus_message_iter_close_container(iter, &inner) && good;
    }
    // One a{sv} entry.
    template <typename Fill>
    void option(DBusMessageIter* dict, const char* key, const char* signature, Fill fill)
    {
        // A dictionary entry holds the key string, then a variant whose content has the given
        // signature.
        container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, [&](DBusMessageIter* entry) {
            string(entry, key);
            container(entry, DBUS_TYPE_VARIANT, signature, fill);
        });
    }
    // One (sa(us)) filter: a name and one glob pattern.
    void filter(DBusMessageIter* iter, const CFileExtension& extension)
    {
        container(iter, DBUS_TYPE_STRUCT, nullptr, [&](DBusMessageIter* filter) {
            // A description of "Text" with extension "txt" gives the name "Text (*.txt)" and the
            // pattern "*.txt".
            string(filter, extension.getDescription() + " (*." + extension.getExtension() + ")");
            container(filter, DBUS_TYPE_ARRAY, "(us)", [&](DBusMessageIter* patterns) {
                container(patterns, DBUS_TYPE_STRUCT, nullptr, [&](DBusMessageIter* pattern) {
                    // Pattern type 0 marks the string as a glob pattern rather than a MIME type.
                    const dbus_uint32_t glob = 0;
                    basic(pattern, DBUS_TYPE_UINT32, &glob);
                    string(pattern, "*." + extension.getExtension());
                });
            });
        });
    }

private:
    const DBusLibrary& dbus;
    bool good = true;
};

// The request's arguments: parent window, title and options (a{sv}).
bool writeRequest(const DBusLibrary& dbus, DBusMessage* message, const CNewFileSelector& selector,
                  const std::string& token)
{
    const bool save = selector.getStyle() == CNewFileSelector::kSelectSaveFile;
    std::string parent;
    // The owner window's handle in hex after "x11:", so a handle of 0x3a00007 gives "x11:3a00007".
    // Without an owner the string stays empty and the dialog gets no parent.
    if (void* window = selector.getOwnerWindow()) {
        char text[32];
        std::snprintf(text, sizeof text, "x11:%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window)));
        parent = text;
    }
    std::string folder = selector.getInitialDirectory();
    // An empty or relative start folder is replaced by HOME when HOME is absolute. Otherwise
    // folder stays empty and no current_folder is sent.
    if (folder.empty() || folder[0] != '/') {
        const char* home = std::getenv("HOME");
        folder = home && home[0] == '/' ? home : "";
    }
    DBusMessageIter arguments;
    dbus.dbus_message_iter_init_append(message, &arguments);
    Writer write(dbus);
    write.string(&arguments, parent);
    write.string(&arguments, selector.getTitle());
    write.container(&arguments, DBUS_TYPE_ARRAY, "{sv}", [&](DBusMessageIter* options) {
        // The portal names the request object after this token; handle combines it with the bus
        // name to predict the request path.
        write.option(options, "handle_token", "s", [&](DBusMessageIter* value) { write.string(value, token); });
        const dbus_bool_t modal = TRUE;
        write.option(options, "modal", "b", [&](DBusMessageIter* value) { write.basic(value, DBUS_TYPE_BOOLEAN, &modal); });
        const std::string& name = selector.getDefaultSaveName();
        // A default name containing '/' or that is not UTF-8 is left out entirely; string() would
        // otherwise send it as an empty name.
        if (save && !name.empty() && name.find('/') == std::string::npos && isUtf8(name))
            write.option(options, "current_name", "s", [&](DBusMessageIter* value) { write.string(value, name); });
        if (!folder.empty()) {
            // A byte string with its terminating zero, as the portal takes paths.
            write.option(options, "current_folder", "ay", [&](DBusMessageIter* value) {
                write.container(value, DBUS_TYPE_ARRAY, "y", [&](DBusMessageIter* bytes) {
                    // The loop runs to i == size, so the terminating zero is included: "/tmp" goes
                    // out as 5 bytes.
                    for (size_t i = 0; i <= folder.size(); ++i) {
                        const unsigned char byte = static_cast<unsigned char>(folder.c_str()[i]);
                        write.basic(bytes, DBUS_TYPE_BYTE, &byte);
                    }
                });
            });
        }
        const std::vector<CFileExtension>& extensions = selector.getFileExtensions();
        if (!extensions.empty()) {
            write.option(options, "filters", "a(sa(us))", [&](DBusMessageIter* value) {
                write.container(value, DBUS_TYPE_ARRAY, "(sa(us))", [&](DBusMessageIter* list) {
                    for (const CFileExtension& extension : extensions)
                        write.filter(list, extension);
                });
            });
            // The default extension is preselected when there is one, else the first filter.
            const CFileExtension* chosen = selector.getDefaultExtension();
            write.option(options, "current_filter", "(sa(us))",
                         [&](DBusMessageIter* value) { write.filter(value, chosen ? *chosen : extensions.front()); });
        }
    });
    // False if any append failed; start then drops the request, and its send fails.
    return write.ok();
}

std::string newToken()
{
    static std::atomic<unsigned> counter{0};
    // The pid and the atomic counter keep tokens distinct within the process and from other
    // processes on the bus. The second token in process 1234 is "qg1234_2"; it holds only letters,
    // digits and '_'.
    return "qg" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

} // namespace

std::string sessionBusAddress()
{
    // When the variable is set, only its "unix:" addresses are kept, in order, and XDG_RUNTIME_DIR
    // is never consulted. "unix:path=/a;tcp:host=h;unix:abstract=b" gives
    // "unix:path=/a;unix:abstract=b". A list with no local address gives an empty result, which
    // means no portal.
    if (const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        // Of a list of addresses, the local ones, in their order.
        const std::string addresses = given;
        std::string local;
        for (size_t start = 0; start < addresses.size();) {
            size_t end = addresses.find(';', start);
            if (end == std::string::npos)
                end = addresses.size();
            const std::string address = addresses.substr(start, end - start);
            start = end + 1;
            if (startsWith(address, "unix:"))
                local += (local.empty() ? "" : ";") + address;
        }
        return local;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    // The runtime folder's "bus" is used only if it is a socket owned by the effective user.
    if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != geteuid())
        return {};
    return "unix:path=" + escapeAddressValue(socket);
}

std::optional<std::string> pathOfFileUri(const std::string& uri)
{
    const char* scheme = "file://";
    if (uri.size() < std::strlen(scheme) || strncasecmp(uri.c_str(), scheme, std::strlen(scheme)) != 0)
        return std::nullopt;
    const size_t pathStart = uri.find('/', std::strlen(scheme));
    if (pathStart == std::string::npos)
        return std::nullopt;
    const std::string host = uri.substr(std::strlen(scheme), pathStart - std::strlen(scheme));
    if (!host.empty() && strcasecmp(host.c_str(), "localhost") != 0)
        return std::nullopt;
    std::string path;
    for (size_t i = pathStart; i < uri.size(); ++i) {
        const char c = uri[i];
        if (c == '?' || c == '#')
            return std::nullopt; // a query or fragment names no file
        if (c != '%') {
            path += c;
            continue;
        }
        // Two characters must follow the '%': "%4" at the end gives high -1, and the URI is
        // rejected.
        const int high = i + 2 < uri.size() ? hexValue(uri[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(uri[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

std::unique_ptr<PortalFileChooser> PortalFileChooser::start(const CNewFileSelector& selector)
{
    const std::string address = sessionBusAddress();
    // Without a bus address the library is never loaded.
    const DBusLibrary* dbus = address.empty() ? nullptr : DBusLibrary::get();
    if (!dbus)
        return nullptr;
    DBusError error;
    dbus->dbus_error_init(&error);
    // The connection is private, so it is not shared; the destructor must close it. Opening it
    // does not register on the bus, which is why Hello is sent by hand below.
    DBusConnection* connection = dbus->dbus_connection_open_private(address.c_str(), &error);
    dbus->dbus_error_free(&error);
    if (!connection)
        return nullptr;
    // Losing the bus must not end the host; handle sees the Disconnected signal instead.
    dbus->dbus_connection_set_exit_on_disconnect(connection, FALSE);
    std::unique_ptr<PortalFileChooser> chooser(new PortalFileChooser(*dbus, connection, newToken()));

    // All three go out at once, the bus handles them in order: no round trip waits for another.
    DBusMessage* hello = dbus->dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                            "org.freedesktop.DBus", "Hello");
    DBusMessage* match = dbus->dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                            "org.freedesktop.DBus", "AddMatch");
    if (match) {
        dbus->dbus_message_set_no_reply(match, TRUE);
        DBusMessageIter arguments;
        dbus->dbus_message_iter_init_append(match, &arguments);
        Writer(*dbus).string(&arguments, kResponseRule);
    }
    const bool save = selector.getStyle() == CNewFileSelector::kSelectSaveFile;
    DBusMessage* request =
        dbus->dbus_message_new_method_call(kPortalService, kPortalObject, kChooserInterface, save ? "SaveFile" : "OpenFile");
    if (request && !writeRequest(*dbus, request, selector, chooser->token)) {
        dbus->dbus_message_unref(request);
        request = nullptr;
    }
    // All three sends run before the check, because send releases each message; bailing out early
    // would leave the others unreleased. A message that failed to be built arrives as null and
    // makes its send return false.
    const bool helloSent = chooser->send(hello, &chooser->helloSerial);
    const bool matchSent = chooser->send(match, nullptr);
    const bool requestSent = chooser->send(request, &chooser->requestSerial);
    if (!helloSent || !matchSent || !requestSent)
        return nullptr;
    // If the portal has not taken the request by this time, finished gives up with failed set.
    chooser->requestDeadline = Clock::now() + kRequestLimit;
    return chooser;
}

PortalFileChooser::PortalFileChooser(const DBusLibrary& dbus, DBusConnection* connection, std::string token)
    : dbus(dbus), connection(connection), token(std::move(token))
{
}

PortalFileChooser::~PortalFileChooser()
{
    // Both waiting loops share this one limit, so the destructor holds the thread for about
    // kCloseWait plus one 10 ms read at most.
    const Clock::time_point limit = Clock::now() + kCloseWait;
    if (requestSerial != 0 && !responded && !answered) {
        // Closed before the bus said our name: read its answers a moment to learn the request's path.
        std::vector<std::string> ignored;
        bool failed = false;
        // Reads only until a request path is known, either the portal's own or the predicted one.
        while (requestPath.empty() && expectedPath.empty() && Clock::now() < limit
               && dbus.dbus_connection_read_write(connection, 10)) {
            while (DBusMessage* message = dbus.dbus_connection_pop_message(connection)) {
                handle(message, ignored, failed);
                dbus.dbus_message_unref(message);
            }
        }
    }
    // After a Response there is nothing left to close. With no path known, closeRequest sends
    // nothing.
    if (requestSerial != 0 && !responded)
        closeRequest();
    // Flushes the queued Close before the connection is closed.
    while (dbus.dbus_connection_has_messages_to_send(connection) && Clock::now() < limit)
        if (!dbus.dbus_connection_read_write(connection, 10))
            break;
    // Leaving the bus also makes the portal drop whatever request of ours is left.
    dbus.dbus_connection_close(connection);
    dbus.dbus_connection_unref(connection);
}

bool PortalFileChooser::send(DBusMessage* message, std::uint32_t* serial)
{
    if (!message || !connection)
        return false;
    dbus_uint32_t sentAs = 0;
    // The message is released whether or not it was queued; serial receives the number the bus
    // will match replies against.
    const bool queued = dbus.dbus_connection_send(connection, message, &sentAs);
    dbus.dbus_message_unref(message);
    if (serial)
        *serial = sentAs;
    return queued;
}

void PortalFileChooser::closeRequest()
{
    // The portal's own path if it told us, else the one it will use.
    const std::string& path = requestPath.empty() ? expectedPath : requestPath;
    if (path.empty())
        return;
    DBusMessage* close = dbus.dbus_message_new_method_call(kPortalService, path.c_str(), kRequestInterface, "Close");
    if (close)
        dbus.dbus_message_set_no_reply(close, TRUE);
    send(close, nullptr);
}

bool PortalFileChooser::finished(std::vector<std::string>& chosen, bool& failed)
{
    if (answered)
        return true;
    // A timeout of 0 does not wait; the call returns false once the connection is gone.
    const bool connected = dbus.dbus_connection_read_write(connection, 0);
    bool any = false;
    while (DBusMessage* message = dbus.dbus_connection_pop_message(connection)) {
        any = true;
        const bool ends = handle(message, chosen, failed);
        dbus.dbus_message_unref(message);
        if (ends) {
            answered = true;
            return true;
        }
    }
    // A silent disconnect with nothing queued counts as no portal if the request was never taken,
    // and as a failure if it was.
    if (!connected && !any) {
        // Gone without a word: before the portal took the request, as if there were none.
        missing = !requestTaken;
        failed = requestTaken;
        answered = true;
    } else if (!requestTaken && Clock::now() > requestDeadline) {
        failed = answered = true;
    }
    return answered;
}

bool PortalFileChooser::handle(DBusMessage* message, std::vector<std::string>& chosen, bool& failed)
{
    // Returns true only when the exchange has ended; chosen and failed are then final.
    const int type = dbus.dbus_message_get_type(message);
    const dbus_uint32_t replyTo = dbus.dbus_message_get_reply_serial(message);
    if (type == DBUS_MESSAGE_TYPE_ERROR && (replyTo == requestSerial || replyTo == helloSerial)) {
        // No portal, or none with a file chooser: nothing was shown, the chooser programs may be.
        missing = responded = true;
        return true;
    }
    if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN && (replyTo == helloSerial || replyTo == requestSerial)) {
        DBusMessageIter arguments;
        const char* text = nullptr;
        // Hello answers with the connection's bus name, and the request call with the request's
        // object path.
        const int expected = replyTo == helloSerial ? DBUS_TYPE_STRING : DBUS_TYPE_OBJECT_PATH;
        if (dbus.dbus_message_iter_init(message, &arguments) && dbus.dbus_message_iter_get_arg_type(&arguments) == expected)
            dbus.dbus_message_iter_get_basic(&arguments, &text);
        if (!text)
            return false;
        if (replyTo == requestSerial) {
            // The portal's own path replaces the prediction; the dialog is still open, so polling
            // goes on.
            requestPath = text;
            requestTaken = true;
            return false;
        }
        // The portal names the request after our name on the bus (":1.42" as "1_42") and the token;
        // whatever else a bus puts in a name could not stand in a path (libdbus ends the process on one).
        std::string sender = text[0] == ':' ? text + 1 : text;
        for (char& c : sender)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        expectedPath = kRequestFolder + sender + "/" + token;
        return false;
    }
    if (dbus.dbus_message_is_signal(message, kRequestInterface, "Response")) {
        const char* path = dbus.dbus_message_get_path(message);
        // Either path is accepted, so a Response arriving before the reply to the request call is
        // still matched through the predicted path.
        if (path && ((!requestPath.empty() && requestPath == path) || (!expectedPath.empty() && expectedPath == path))) {
            responded = true;
            return handleResponse(message, chosen, failed);
        }
        return false;
    }
    // Delivered by libdbus because exit-on-disconnect is off.
    if (dbus.dbus_message_is_signal(message, "org.freedesktop.DBus.Local", "Disconnected")) {
        missing = !requestTaken;
        failed = requestTaken;
        return true;
    }
    return false;
}

// Response(u code, a{sv} results): 0 chosen, with the choice as "uris"; 1 cancelled; else ended otherwise.
bool PortalFileChooser::handleResponse(DBusMessage* message, std::vector<std::string>& chosen, bool& failed)
{
    DBusMessageIter arguments;
    dbus_uint32_t code = 2;
    // A missing or non-integer response code counts as a failure.
    if (!dbus.dbus_message_iter_init(message, &arguments) || dbus.dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_UINT32) {
        failed = true;
        return true;
    }
    dbus.dbus_message_iter_get_basic(&arguments, &code);
    // Code 1, cancelled: the exchange ends with nothing chosen and failed left untouched.
    if (code == 1)
        return true;
    if (code != 0) {
        failed = true;
        return true;
    }
    std::vector<std::string> uris;
    DBusMessageIter results;
    // Walks the results dictionary for the key "uris" holding a variant of a string array; entries
    // with other keys or types are skipped.
    if (dbus.dbus_message_iter_next(&arguments) && dbus.dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_ARRAY) {
        dbus.dbus_message_iter_recurse(&arguments, &results);
        for (; dbus.dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_DICT_ENTRY; dbus.dbus_message_iter_next(&results)) {
            DBusMessageIter entry, value, list;
            const char* key = nullptr;
            dbus.dbus_message_iter_recurse(&results, &entry);
            if (dbus.dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
                continue;
            dbus.dbus_message_iter_get_basic(&entry, &key);
            if (std::strcmp(key, "uris") != 0 || !dbus.dbus_message_iter_next(&entry)
                || dbus.dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
                continue;
            dbus.dbus_message_iter_recurse(&entry, &value);
            if (dbus.dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_ARRAY)
                continue;
            dbus.dbus_message_iter_recurse(&value, &list);
            for (; dbus.dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING; dbus.dbus_message_iter_next(&list)) {
                const char* uri = nullptr;
                dbus.dbus_message_iter_get_basic(&list, &uri);
                uris.emplace_back(uri);
            }
        }
    }
    // One local file is an answer; anything else (none, several, a URI of no local file) is not.
    std::optional<std::string> path = uris.size() == 1 ? pathOfFileUri(uris.front()) : std::nullopt;
    if (path)
        chosen.push_back(*path);
    else
        failed = true;
    return true;
}

} // namespace qgui
