// The system's libdbus-1, loaded when a file dialog first needs it rather than linked: the plug-in
// then loads, and falls back to the chooser programs, on systems without it.
#pragma once

#include <dbus/dbus.h>

namespace qgui {

// The functions the portal chooser uses, typed as the library's own header declares them.
#define QG_DBUS_FUNCTIONS(X)                                                                            \
    X(dbus_error_init)                                                                                  \
    X(dbus_error_free)                                                                                  \
    X(dbus_connection_open_private)                                                                     \
    X(dbus_connection_set_exit_on_disconnect)                                                           \
    X(dbus_connection_close)                                                                            \
    X(dbus_connection_unref)                                                                            \
    X(dbus_connection_send)                                                                             \
    X(dbus_connection_read_write)                                                                       \
    X(dbus_connection_pop_message)                                                                      \
    X(dbus_connection_has_messages_to_send)                                                             \
    X(dbus_message_new_method_call)                                                                     \
    X(dbus_message_set_no_reply)                                                                        \
    X(dbus_message_unref)                                                                               \
    X(dbus_message_get_type)                                                                            \
    X(dbus_message_get_reply_serial)                                                                    \
    X(dbus_message_get_path)                                                                            \
    X(dbus_message_is_signal)                                                                           \
    X(dbus_message_iter_init)                                                                           \
    X(dbus_message_iter_init_append)                                                                    \
    X(dbus_message_iter_append_basic)                                                                   \
    X(dbus_message_iter_open_container)                                                                 \
    X(dbus_message_iter_close_container)                                                                \
    X(dbus_message_iter_get_arg_type)                                                                   \
    X(dbus_message_iter_get_basic)                                                                      \
    X(dbus_message_iter_next)                                                                           \
    X(dbus_message_iter_recurse)

struct DBusLibrary {
#define QG_DBUS_POINTER(name) decltype(&::name) name = nullptr;
    QG_DBUS_FUNCTIONS(QG_DBUS_POINTER)
#undef QG_DBUS_POINTER

    // Null when libdbus-1.so.3 or one of its functions is missing. Loaded once, kept for the
    // process's life: the library keeps global state that must outlive every connection.
    static const DBusLibrary* get();
};

} // namespace qgui
