#pragma once
// Hot keys through the desktop's GlobalShortcuts portal (GNOME 48 and later, KDE), for Wayland
// sessions, where no client can grab keys. The registrations are bound together in one portal
// session, each under its purpose's name with its combination as the preferred trigger. The
// desktop may ask the user to confirm or change the keys first, so a registration is accepted at
// once and its binding finishes later; onStatus tells how it went. Main thread only.
#include "Platform/HotKeyCenter.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// One entry of the portal's shortcut lists, D-Bus type (sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap options;
};
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

class PortalHotKeyCenter final : public QObject, public HotKeyCenter {
    Q_OBJECT

public:
    enum class State {
        starting,     // asking whether the portal is there
        unavailable,  // no portal, or one without global shortcuts
        binding,      // waiting for the desktop (and maybe the user) to bind the keys
        bound,
        refused,      // the desktop or the user declined, or the portal failed
    };
    struct Status {
        State state = State::starting;
        // Why, when refused or unavailable; the triggers the desktop chose, when bound.
        std::string detail;
        bool operator==(const Status&) const = default;
    };

    static constexpr char service[] = "org.freedesktop.portal.Desktop";
    static constexpr char objectPath[] = "/org/freedesktop/portal/desktop";
    static constexpr char interface[] = "org.freedesktop.portal.GlobalShortcuts";

    // `bus` is the session bus the portal is on.
    explicit PortalHotKeyCenter(QDBusConnection bus, QObject* parent = nullptr);
    // Closes the portal session, so the desktop stops sending our keys to nobody.
    ~PortalHotKeyCenter() override;

    // Asks for the portal, then opens the session; registrations made before are bound then.
    void start();
    const Status& status() const { return status_; }
    // Called on every change of status.
    std::function<void(const Status&)> onStatus = [](const Status&) {};
    // How the desktop says a bound shortcut is triggered, by the registration's name.
    std::optional<std::string> trigger(std::string_view name) const;

    // The combination in the notation of the desktop's shortcut settings ("CTRL+space",
    // "LOGO+SHIFT+v"); empty when the key has no name.
    static std::string preferredTrigger(int keyCode, int carbonModifiers);

protected:
    bool grab(std::uint32_t id, Combination combination) override;
    // The portal cannot unbind one shortcut: its activations find no registration any more, and
    // the next binding leaves it out.
    void ungrab(std::uint32_t) override {}

private Q_SLOTS:
    void requestAnswered(const QDBusMessage& message);
    void shortcutActivated(const QDBusMessage& message);

private:
    struct Wanted {
        QString description;
        QString trigger;
        bool operator==(const Wanted&) const = default;
    };
    using Response = std::function<void(unsigned code, const QVariantMap& results)>;

    std::string nameOf(std::uint32_t id) const;
    std::map<QString, Wanted> wanted() const;
    void setStatus(State state, std::string detail = {});
    // Calls a portal method that answers through a Request object's Response signal.
    void request(const QString& method, QList<QVariant> arguments, QVariantMap options, Response response);
    void createSession();
    void closeSession();
    void scheduleBind();
    void bindIfNeeded();

    QDBusConnection bus_;
    Status status_;
    bool started_ = false;
    bool portalReady_ = false;
    bool bindScheduled_ = false;
    bool requestInFlight_ = false;
    int nextToken_ = 0;
    std::optional<QString> session_;
    // What this session was bound with; a session is bound once, so a change needs a new one.
    std::optional<std::map<QString, Wanted>> bound_;
    std::map<QString, std::string> triggers_;
    std::map<QString, Response> pending_;
};

} // namespace kivo

Q_DECLARE_METATYPE(kivo::PortalShortcut)
