#pragma once
// The user's service manager as Kivo meets it on a private session bus: it owns the manager's
// name and records every StartTransientUnit call, answering each with a job, or refusing it.
#include "tests/Support/PrivateSessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kivo::testing {

class StandInServiceManager final : public QDBusVirtualObject {
public:
    struct Call {
        std::string unit;
        std::string mode;
        std::vector<std::uint32_t> pids;
        std::string slice;
    };

    StandInServiceManager() = default;
    ~StandInServiceManager() override {
        if (!connection_.isConnected()) return;
        connection_.unregisterObject(QStringLiteral("/org/freedesktop/systemd1"));
        connection_.unregisterService(QStringLiteral("org.freedesktop.systemd1"));
    }
    StandInServiceManager(const StandInServiceManager&) = delete;
    StandInServiceManager& operator=(const StandInServiceManager&) = delete;

    // The error, or none once the manager answers on `bus`, which must outlive it.
    std::optional<std::string> start(PrivateSessionBus& bus) {
        connection_ = bus.connect(QStringLiteral("service-manager"));
        if (!connection_.isConnected()) return "no connection to the private bus";
        if (!connection_.registerService(QStringLiteral("org.freedesktop.systemd1"))) return "the name is taken";
        if (!connection_.registerVirtualObject(QStringLiteral("/org/freedesktop/systemd1"), this))
            return "the object path is taken";
        return std::nullopt;
    }

    // Every later call fails with this D-Bus error name.
    void refuse(const QString& errorName) {
        std::lock_guard lock(mutex_);
        refusal_ = errorName;
    }

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.systemd1.Manager") ||
            message.member() != QLatin1String("StartTransientUnit") || message.arguments().size() != 4)
            return false;
        Call call;
        call.unit = message.arguments().at(0).toString().toStdString();
        call.mode = message.arguments().at(1).toString().toStdString();
        const QDBusArgument properties = message.arguments().at(2).value<QDBusArgument>();
        properties.beginArray();
        while (!properties.atEnd()) {
            QString name;
            QDBusVariant value;
            properties.beginStructure();
            properties >> name >> value;
            properties.endStructure();
            if (name == QLatin1String("PIDs"))
                for (uint pid : qdbus_cast<QList<uint>>(value.variant())) call.pids.push_back(pid);
            if (name == QLatin1String("Slice")) call.slice = value.variant().toString().toStdString();
        }
        properties.endArray();
        QString refusal;
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
            refusal = refusal_;
        }
        if (!refusal.isEmpty()) connection.send(message.createErrorReply(refusal, QStringLiteral("refused")));
        else connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath("/org/freedesktop/systemd1/job/1"))));
        return true;
    }

private:
    QDBusConnection connection_{QString()};
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    QString refusal_;
};

} // namespace kivo::testing
