#include "Platform/Linux/Atspi/AtspiPress.h"

#include "Platform/Linux/MenuKeyRoute.h"

#include <dbus/dbus.h>

#include <string_view>

namespace kivo::atspi {

namespace {

gint pressAction(AtspiAction* action) {
    GErrorHolder countError;
    const gint count = atspi_action_get_n_actions(action, countError.out());
    for (gint at = 0; !countError && at < count; ++at) {
        GErrorHolder error;
        gchar* name = atspi_action_get_action_name(action, at, error.out());
        const std::string text = name && !error ? name : "";
        g_free(name);
        if (text == "click" || text == "press" || text == "activate") return at;
    }
    return 0;
}

std::string toolkitText(gchar* text) {
    std::string value = text ? text : "";
    g_free(text);
    return value;
}

} // namespace

bool takesActionsSafely(AtspiAccessible* item) {
    GErrorHolder appError, nameError, versionError;
    Ref app(atspi_accessible_get_application(item, appError.out()));
    if (!app || appError) return false;
    const std::string name = toolkitText(atspi_accessible_get_toolkit_name(app.get(), nameError.out()));
    const std::string version = toolkitText(atspi_accessible_get_toolkit_version(app.get(), versionError.out()));
    if (nameError) return false;
    // Qt's bridge and GTK 4's answer on bus connections that dispatch again inside a nested loop.
    // GTK 3 reports "gtk" through ATK; GTK 4 reports "GTK" itself.
    return name == "Qt" || (name == "GTK" && !versionError && !version.starts_with("3.") && !version.starts_with("2."));
}

std::optional<std::string> keyBindingText(AtspiAccessible* item) {
    AtspiAction* action = atspi_accessible_get_action_iface(item);
    if (!action) return std::nullopt;
    GErrorHolder error;
    gchar* text = atspi_action_get_key_binding(action, 0, error.out());
    g_object_unref(action);
    std::optional<std::string> binding;
    if (!error && text) binding = text;
    g_free(text);
    return binding;
}

std::optional<std::vector<AppKeyboard::Chord>> keyRoute(AtspiAccessible* item) {
    const auto binding = keyBindingText(item);
    if (!binding) return std::nullopt;
    if (const auto chord = MenuKeyRoute::accelerator(*binding)) return std::vector{*chord};
    auto path = MenuKeyRoute::mnemonicPath(*binding);
    if (!path) return std::nullopt;
    // Typing a letter that two items of one menu share only moves between them, and a hidden menu
    // bar takes no mnemonics at all.
    Ref node(ATSPI_ACCESSIBLE(g_object_ref(item)));
    for (std::size_t level = 0; level < path->size(); ++level) {
        GErrorHolder error;
        Ref parent(atspi_accessible_get_parent(node.get(), error.out()));
        if (error || !parent) return std::nullopt;
        const std::string own = MenuKeyRoute::mnemonic(keyBindingText(node.get()).value_or(""));
        if (own.empty()) return std::nullopt;
        int sharing = 0;
        for (const Ref& sibling : childrenOf(parent.get()))
            if (MenuKeyRoute::mnemonic(keyBindingText(sibling.get()).value_or("")) == own) ++sharing;
        if (sharing != 1) return std::nullopt;
        node = parent;
    }
    if (role(node.get()) != ATSPI_ROLE_MENU_BAR || !hasState(node.get(), ATSPI_STATE_SHOWING)) return std::nullopt;
    return path;
}

bool sendPress(AtspiAccessible* item) {
    AtspiAction* action = atspi_accessible_get_action_iface(item);
    if (!action) return false;
    const dbus_int32_t index = pressAction(action);
    g_object_unref(action);
    auto* object = ATSPI_OBJECT(item);
    DBusConnection* bus = atspi_get_a11y_bus();
    if (!bus || !object->app || !object->app->bus_name || !object->path) return false;
    DBusMessage* message =
        dbus_message_new_method_call(object->app->bus_name, object->path, ATSPI_DBUS_INTERFACE_ACTION, "DoAction");
    if (!message) return false;
    // An item that opens a modal dialog answers only once the dialog closes; nobody waits for it.
    dbus_message_set_no_reply(message, TRUE);
    const bool sent = dbus_message_append_args(message, DBUS_TYPE_INT32, &index, DBUS_TYPE_INVALID) &&
                      dbus_connection_send(bus, message, nullptr);
    dbus_message_unref(message);
    if (sent) dbus_connection_flush(bus);
    return sent;
}

} // namespace kivo::atspi
