/*
 * Moves each adopted process into its own transient systemd scope, and the caller never waits for
 * it. adopt() queues the pid and app id under the mutex and starts the worker thread on first use.
 * The worker takes one entry at a time, keeps a private bus connection (reopening it once closed)
 * and calls StartTransientUnit. The cancellable made in the constructor is shared with the worker.
 * The destructor cancels it to end a call in flight and releases it only after the join.
 */
#include "Platform/Linux/AppScopes.h"

#include "Platform/Linux/GLibOwners.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace kivo {

namespace {

constexpr const char* manager = "org.freedesktop.systemd1";
// Bounds each StartTransientUnit call, so a manager that never answers holds up the queue at most
// this long per app.
constexpr int callTimeoutMilliseconds = 5000;

using Connection = GObjectPtr<GDBusConnection>;
using Error = GErrorPtr;

// When no bus address was found, nothing filled the error, so the log says "none is set".
std::string messageOf(const Error& error) { return error ? error->message : "none is set"; }

// The session bus of the environment, else the user's bus in the runtime folder. Never GLib's own
// lookup, which would start a bus of its own (dbus-launch) where there is none.
std::optional<std::string> sessionBus() {
    // An empty variable counts as unset.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string socket = std::string(runtime) + "/bus";
        // Only an actual socket at "<runtime>/bus" counts; a missing path or a plain file gives no
        // address.
        if (struct stat info {}; ::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
            return "unix:path=" + socket;
    }
    return std::nullopt;
}

Connection connect(const std::optional<std::string>& address, GCancellable* cancellable, Error& error) {
    // An address given to the constructor wins over the environment.
    const std::optional<std::string> bus = address ? address : sessionBus();
    // Without any address this returns null and leaves `error` empty.
    if (!bus) return nullptr;
    // A connection of its own: GLib's shared one would end the process when the bus goes away.
    GError* raw = nullptr;
    Connection connection(g_dbus_connection_new_for_address_sync(
        bus->c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, &raw));
    // On success `raw` stays null and `error` is left as it was.
    if (!connection) error.reset(raw);
    return connection;
}

// StartTransientUnit(name, mode, properties, auxiliary units).
GVariant* startScope(const std::string& unit, std::int32_t pid) {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a(sv)"));
    // "PIDs" takes an array of uint32; here it holds the one pid.
    const guint32 pids[] = {static_cast<guint32>(pid)};
    g_variant_builder_add(&properties, "(sv)", "PIDs",
                          g_variant_new_fixed_array(G_VARIANT_TYPE_UINT32, pids, 1, sizeof pids[0]));
    g_variant_builder_add(&properties, "(sv)", "Slice", g_variant_new_string("app.slice"));
    g_variant_builder_add(&properties, "(sv)", "CollectMode", g_variant_new_string("inactive-or-failed"));
    g_variant_builder_add(&properties, "(sv)", "Description", g_variant_new_string("Opened from Kivo"));
    // The builder is consumed by the "&" argument, and the floating result is sunk by the D-Bus
    // call it is passed to. The arguments are the unit name, job mode "fail", the properties and
    // an empty array of auxiliary units.
    return g_variant_new("(ssa(sv)@a(sa(sv)))", unit.c_str(), "fail", &properties,
                         g_variant_new_array(G_VARIANT_TYPE("(sa(sv))"), nullptr, 0));
}

} // namespace

AppScopes::AppScopes(Logger log, std::optional<std::string> busAddress)
    : log_(std::move(log)), busAddress_(std::move(busAddress)), cancellable_(g_cancellable_new()) {}

// The order matters: the stop request ends the wait, the cancel ends a call under way, and only
// after the join may the cancellable be released.
AppScopes::~AppScopes() {
    if (worker_.joinable()) {
        worker_.request_stop();
        g_cancellable_cancel(static_cast<GCancellable*>(cancellable_));
        worker_.join();
    }
    g_object_unref(cancellable_);
}

void AppScopes::adopt(std::int32_t pid, std::string appId) {
    {
        std::lock_guard lock(mutex_);
        // The worker is started under the same lock, so two concurrent first calls cannot both
        // start a thread.
        pending_.emplace_back(pid, std::move(appId));
        // Started with the first app, so that a Kivo that opens none has no thread for it.
        if (!worker_.joinable()) worker_ = std::jthread([this](std::stop_token stop) { work(stop); });
    }
    wake_.notify_one();
}

// As an example, appId "org.foo-bar" with pid 42 gives "app-org.foo\x2dbar-42.scope". A leading
// dot becomes "\x2e", and each byte of a multi-byte character is escaped on its own.
std::string AppScopes::unitName(std::string_view appId, std::int32_t pid) {
    std::string name = "app-";
    for (std::size_t i = 0; i < appId.size(); ++i) {
        const auto c = static_cast<unsigned char>(appId[i]);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
                           c == '_' || (c == '.' && i > 0);
        if (plain) {
            name += static_cast<char>(c);
        } else {
            // A dash would read as a separator of the name's parts.
            char escaped[5];
            // "\x" plus two hex digits and the terminator fill the five bytes exactly.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            name += escaped;
        }
    }
    return name + "-" + std::to_string(pid) + ".scope";
}

void AppScopes::work(std::stop_token stop) {
    auto* cancellable = static_cast<GCancellable*>(cancellable_);
    Connection connection;
    // One debug line for the worker's lifetime, for whichever failure comes first.
    bool toldWhy = false;
    auto tellWhyOnce = [&](const std::string& why) {
        if (std::exchange(toldWhy, true)) return;
        log_.debug("Apps opened from Kivo stay in its own control group: %{public}s", why);
    };
    while (!stop.stop_requested()) {
        std::pair<std::int32_t, std::string> next;
        {
            std::unique_lock lock(mutex_);
            // The wait gives false only on a stop with nothing queued. If entries remain after a
            // stop, one more is taken; its call then fails at once on the cancelled cancellable
            // and returns below.
            if (!wake_.wait(lock, stop, [this] { return !pending_.empty(); })) return;
            next = std::move(pending_.front());
            pending_.pop_front();
        }
        Error error;
        // Connected on the first app, and again after the bus went away.
        if (!connection || g_dbus_connection_is_closed(connection.get()))
            connection = connect(busAddress_, cancellable, error);
        // That app is skipped, and the next one tries to connect again.
        if (!connection) {
            tellWhyOnce("no session bus (" + messageOf(error) + ")");
            continue;
        }
        GError* raw = nullptr;
        // The call does not auto-start a service manager. The job path in the reply is not needed,
        // so it is dropped.
        GVariant* reply = g_dbus_connection_call_sync(
            connection.get(), manager, "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager",
            "StartTransientUnit", startScope(unitName(next.second, next.first), next.first), G_VARIANT_TYPE("(o)"),
            G_DBUS_CALL_FLAGS_NO_AUTO_START, callTimeoutMilliseconds, cancellable, &raw);
        if (reply) {
            g_variant_unref(reply);
            continue;
        }
        error.reset(raw);
        // A failure after a stop is the cancellation itself, so it is not logged.
        if (stop.stop_requested()) return;
        tellWhyOnce("the user's service manager did not make a scope (" + messageOf(error) + ")");
    }
}

} // namespace kivo
