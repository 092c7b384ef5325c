#pragma once
// A session bus of one test's own: a dbus-daemon started for it and stopped with it, and
// connections to that bus under names of the test's choosing. Nothing touches the user's bus.
#include <QDBusConnection>
#include <QProcess>
#include <QString>

#include <optional>
#include <string>
#include <sys/types.h>

namespace kivo::testing {

class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    ~PrivateSessionBus() {
        for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished(2000);
    }

    // The error, or none once the bus answers.
    std::optional<std::string> start() {
        daemon_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        if (!daemon_.waitForStarted(5000)) return "dbus-daemon did not start (is the dbus package installed?)";
        while (!daemon_.canReadLine())
            if (!daemon_.waitForReadyRead(5000)) return "dbus-daemon gave no address";
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        if (address_.isEmpty()) return "dbus-daemon gave an empty address";
        return std::nullopt;
    }

    // A new connection to the bus, with a unique name of its own on it.
    QDBusConnection connect(const QString& name) {
        names_.append(name);
        return QDBusConnection::connectToBus(address_, name);
    }

    const QString& address() const { return address_; }
    // The daemon's process, for a look at what it does.
    pid_t pid() const { return static_cast<pid_t>(daemon_.processId()); }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

} // namespace kivo::testing
