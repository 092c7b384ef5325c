/*
 * Binds the registered hot keys through the GlobalShortcuts desktop portal over D-Bus. start first
 * reads the portal's version property. Once that answers, bindIfNeeded opens a session with
 * CreateSession and then sends every registration in one BindShortcuts call. Both calls go through
 * request, which listens on a Request path built from a token and hands the Response signal to a
 * stored callback. requestInFlight_ keeps a second request from starting before the first is
 * answered. Activated signals from the open session are matched back to registration ids by name
 * and reported as a press and a release.
 */
#include "Platform/Qt/Linux/PortalHotKeyCenter.h"

#include "Platform/KeyCodes.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QTimer>

#include <xkbcommon/xkbcommon.h>

namespace kivo {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

namespace {

constexpr char requestInterface[] = "org.freedesktop.portal.Request";
constexpr char sessionInterface[] = "org.freedesktop.portal.Session";
// The portal's answer when the user dismissed its dialog.
constexpr unsigned cancelled = 1;

// The portal documents the handle as a string; some send an object path.
QString pathIn(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

PortalHotKeyCenter::PortalHotKeyCenter(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    // Registering both the struct and its list lets QDBus write the shortcut array for
    // BindShortcuts and read the one in its results.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

PortalHotKeyCenter::~PortalHotKeyCenter() { closeSession(); }

std::string PortalHotKeyCenter::preferredTrigger(int keyCode, int carbonModifiers) {
    const auto keysym = keycodes::keysym(keyCode);
    char name[64] = {};
    // Without a keysym, or a name for it, the trigger is empty, and bindIfNeeded then leaves
    // preferred_trigger out.
    if (!keysym || xkb_keysym_get_name(*keysym, name, sizeof name) <= 0) return {};
    std::string trigger;
    // Command is Ctrl here and Control is Super, as everywhere in Kivo's keys.
    if (carbonModifiers & keycodes::cmdKey) trigger += "CTRL+";
    if (carbonModifiers & keycodes::optionKey) trigger += "ALT+";
    if (carbonModifiers & keycodes::shiftKey) trigger += "SHIFT+";
    if (carbonModifiers & keycodes::controlKey) trigger += "LOGO+";
    // Modifiers always come in the same order before the key name, so command plus shift on the
    // space keysym gives CTRL+SHIFT+space.
    return trigger + name;
}

std::optional<std::string> PortalHotKeyCenter::trigger(std::string_view name) const {
    const auto found = triggers_.find(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    // Triggers are filled only by a successful BindShortcuts answer and are cleared when the
    // session closes.
    return found == triggers_.end() ? std::nullopt : std::optional(found->second);
}

void PortalHotKeyCenter::start() {
    // started_ is set before the bus check, so a second call does nothing even after the portal
    // was found missing.
    if (started_) return;
    started_ = true;
    if (!bus_.isConnected()) return setStatus(State::unavailable, "there is no session bus");
    // The Activated subscription is made before any session exists; shortcutActivated drops
    // signals that name any other session.
    bus_.connect(service, objectPath, interface, QStringLiteral("Activated"), this,
                 SLOT(shortcutActivated(QDBusMessage)));
    QDBusMessage ask = QDBusMessage::createMethodCall(service, objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    // If reading the interface's version returns an error, the portal or its GlobalShortcuts
    // interface is not there.
    ask << QString::fromLatin1(interface) << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        if (reply.type() == QDBusMessage::ErrorMessage)
            return setStatus(State::unavailable, reply.errorMessage().toStdString());
        portalReady_ = true;
        // A session only once there is something to bind in it.
        bindIfNeeded();
    });
}

// Each registration is accepted at once. The id and combination are read later through
// registered() when the binding runs.
bool PortalHotKeyCenter::grab(std::uint32_t, Combination) {
    scheduleBind();
    return true;
}

std::string PortalHotKeyCenter::nameOf(std::uint32_t id) const {
    const std::string& name = purpose(id).name;
    // A purpose without a name gets hotkey followed by its id, so id 3 is bound as hotkey3.
    return name.empty() ? "hotkey" + std::to_string(id) : name;
}

std::map<QString, PortalHotKeyCenter::Wanted> PortalHotKeyCenter::wanted() const {
    std::map<QString, Wanted> wanted;
    // Because the map is keyed and ordered by name, the same registrations compare equal to bound_
    // whatever order they were made in. The description falls back to the name.
    for (const auto& [id, combination] : registered())
        wanted[QString::fromStdString(nameOf(id))] = {
            QString::fromStdString(purpose(id).description.empty() ? nameOf(id) : purpose(id).description),
            QString::fromStdString(preferredTrigger(combination.keyCode, combination.modifiers))};
    return wanted;
}

void PortalHotKeyCenter::setStatus(State state, std::string detail) {
    Status next{state, std::move(detail)};
    if (next == status_) return;
    status_ = std::move(next);
    onStatus(status_);
}

void PortalHotKeyCenter::request(const QString& method, QList<QVariant> arguments, QVariantMap options,
                                 Response response) {
    // The token makes the request path predictable. For bus name :1.42 the sender part is 1_42, so
    // the first request waits on .../request/1_42/kivo1.
    const QString token = QStringLiteral("kivo%1").arg(++nextToken_);
    const QString sender = bus_.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    options.insert(QStringLiteral("handle_token"), token);
    // Listening before calling, so that a quick answer is not missed.
    bus_.connect(service, path, requestInterface, QStringLiteral("Response"), this, SLOT(requestAnswered(QDBusMessage)));
    // requestInFlight_ stays set until the Response arrives or the call itself fails, and it holds
    // back bindIfNeeded until then.
    pending_[path] = std::move(response);
    requestInFlight_ = true;

    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, interface, method);
    arguments.append(options);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        const auto found = pending_.find(path);
        // The Response has already come and been handled before the call's own reply, so nothing
        // is left to do.
        if (found == pending_.end()) return;
        if (reply.type() == QDBusMessage::ErrorMessage) {
            const Response failed = std::move(found->second);
            pending_.erase(found);
            bus_.disconnect(service, path, requestInterface, QStringLiteral("Response"), this,
                            SLOT(requestAnswered(QDBusMessage)));
            requestInFlight_ = false;
            // A failed call answers its callback with code 2 and the D-Bus error text, the same
            // shape as a portal failure.
            return failed(2, {{QStringLiteral("error"), reply.errorMessage()}});
        }
        // A portal older than handle tokens answers on a path of its own choosing.
        const QString handle = reply.arguments().isEmpty() ? path : pathIn(reply.arguments().first());
        // If the portal answered on the expected path, the callback stays where it is.
        if (handle.isEmpty() || handle == path) return;
        // Otherwise the callback moves to the handle the portal returned, and a listener is added
        // on that path as well.
        pending_[handle] = std::move(found->second);
        pending_.erase(found);
        bus_.connect(service, handle, requestInterface, QStringLiteral("Response"), this,
                     SLOT(requestAnswered(QDBusMessage)));
    });
}

void PortalHotKeyCenter::requestAnswered(const QDBusMessage& message) {
    const auto found = pending_.find(message.path());
    if (found == pending_.end()) return;
    const Response response = std::move(found->second);
    pending_.erase(found);
    bus_.disconnect(service, message.path(), requestInterface, QStringLiteral("Response"), this,
                    SLOT(requestAnswered(QDBusMessage)));
    requestInFlight_ = false;
    const QList<QVariant> arguments = message.arguments();
    // A Response without arguments counts as code 2, the portal's general failure. 0 is success
    // and 1 is cancelled.
    const unsigned code = arguments.isEmpty() ? 2 : arguments[0].toUInt();
    const QVariantMap results = arguments.size() > 1 ? qdbus_cast<QVariantMap>(arguments[1]) : QVariantMap();
    response(code, results);
}

void PortalHotKeyCenter::createSession() {
    // The session token reuses the counter that request is about to increment, so the first
    // session is kivo_session1 alongside request kivo1.
    const QVariantMap options{{QStringLiteral("session_handle_token"), QStringLiteral("kivo_session%1").arg(nextToken_ + 1)}};
    request(QStringLiteral("CreateSession"), {}, options, [this](unsigned code, const QVariantMap& results) {
        const QString handle = pathIn(results.value(QStringLiteral("session_handle")));
        // No retry here: the next registration asks again.
        if (code != 0 || handle.isEmpty()) {
            const QString why = results.value(QStringLiteral("error"), QStringLiteral("no shortcuts session was opened"))
                                    .toString();
            return setStatus(State::refused, why.toStdString());
        }
        // A new session has bound nothing yet, so bound_ is cleared and binding starts at once.
        session_ = handle;
        bound_.reset();
        bindIfNeeded();
    });
}

void PortalHotKeyCenter::closeSession() {
    if (!session_) return;
    // Close is sent without waiting for a reply, and the local state is dropped immediately.
    bus_.call(QDBusMessage::createMethodCall(service, *session_, sessionInterface, QStringLiteral("Close")),
              QDBus::NoBlock);
    session_.reset();
    bound_.reset();
    triggers_.clear();
}

void PortalHotKeyCenter::scheduleBind() {
    // Both shortcuts are registered one after the other at launch: one binding, one dialog.
    if (bindScheduled_) return;
    bindScheduled_ = true;
    // A zero timer runs after the current event-loop turn, so registrations made in a row lead to
    // one bindIfNeeded call.
    QTimer::singleShot(0, this, [this] {
        bindScheduled_ = false;
        bindIfNeeded();
    });
}

void PortalHotKeyCenter::bindIfNeeded() {
    // The portal check, or the answer in flight, binds once it is done.
    if (!portalReady_ || requestInFlight_) return;
    // Each call rebuilds the wanted set from the current registrations, so a binding always
    // reflects the latest ones.
    const std::map<QString, Wanted> wanted = this->wanted();
    if (wanted.empty()) return;
    // Opening the session is a request of its own; its answer calls back here to bind.
    if (!session_) return createSession();
    if (bound_ && *bound_ == wanted) return;
    if (bound_) {
        // The portal binds a session's shortcuts once; other keys need a new session.
        closeSession();
        return createSession();
    }
    QList<PortalShortcut> shortcuts;
    for (const auto& [name, want] : wanted) {
        QVariantMap options{{QStringLiteral("description"), want.description}};
        if (!want.trigger.isEmpty()) options.insert(QStringLiteral("preferred_trigger"), want.trigger);
        shortcuts.append({name, options});
    }
    setStatus(State::binding);
    // The arguments are the session handle as an object path, the shortcut list, and an empty
    // parent-window string; request appends the options.
    const QList<QVariant> arguments{QVariant::fromValue(QDBusObjectPath(*session_)), QVariant::fromValue(shortcuts),
                                    QString()};
    request(QStringLiteral("BindShortcuts"), arguments, {}, [this, wanted](unsigned code, const QVariantMap& results) {
        // Asked once for these keys: a refusal is not put to the user again until they change.
        bound_ = wanted;
        if (code != 0) {
            const QString why = code == cancelled ? QStringLiteral("the shortcuts were not confirmed")
                                                  : results.value(QStringLiteral("error"),
                                                                  QStringLiteral("the desktop did not bind the shortcuts"))
                                                        .toString();
            return setStatus(State::refused, why.toStdString());
        }
        triggers_.clear();
        std::string detail;
        for (const PortalShortcut& shortcut :
             qdbus_cast<QList<PortalShortcut>>(results.value(QStringLiteral("shortcuts")))) {
            // Each bound shortcut's trigger_description goes into triggers_ and into the status
            // detail as name: trigger, with entries joined by commas.
            const std::string trigger = shortcut.options.value(QStringLiteral("trigger_description")).toString().toStdString();
            triggers_[shortcut.id] = trigger;
            if (!detail.empty()) detail += ", ";
            detail += shortcut.id.toStdString() + ": " + (trigger.empty() ? "no keys" : trigger);
        }
        setStatus(State::bound, detail);
        // Registrations made while the desktop was asking.
        scheduleBind();
    });
}

void PortalHotKeyCenter::shortcutActivated(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // A signal needs at least the session handle and the shortcut id, and it must come from the
    // open session.
    if (arguments.size() < 2 || !session_ || pathIn(arguments[0]) != *session_) return;
    const std::string name = arguments[1].toString().toStdString();
    std::optional<std::uint32_t> hit;
    for (const auto& [id, combination] : registered())
        if (nameOf(id) == name) hit = id;
    if (!hit) return;
    // Not every portal sends Deactivated, and a portal shortcut does not repeat: each
    // activation is one press.
    pressed(*hit);
    released(*hit);
}

} // namespace kivo
