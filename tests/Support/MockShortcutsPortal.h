#pragma once
// A stand-in for the desktop's GlobalShortcuts portal on a test's bus: it owns the portal's
// name, answers the version, CreateSession and BindShortcuts as the real portal does (through
// Response signals on request objects), records what it was asked, and sends Activated for a
// shortcut on request. The answer to BindShortcuts can be scripted (the user cancelling).
#include "Platform/Qt/Linux/PortalHotKeyCenter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDBusError>
#include <QMetaObject>

#include <vector>

namespace kivo::testing {

class MockShortcutsPortal final : public QDBusVirtualObject {
public:
    struct Binding {
        QString session;
        QList<PortalShortcut> shortcuts;
    };

    explicit MockShortcutsPortal(QDBusConnection bus) : bus_(std::move(bus)) {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
    }
    ~MockShortcutsPortal() override { bus_.unregisterObject(PortalHotKeyCenter::objectPath, QDBusConnection::UnregisterTree); }

    // Takes the portal's name and object; false when the bus refused either.
    bool publish() {
        return bus_.registerVirtualObject(PortalHotKeyCenter::objectPath, this, QDBusConnection::SubPath) &&
               bus_.registerService(PortalHotKeyCenter::service);
    }

    // The Response code of later BindShortcuts calls: 0 success, 1 the user cancelled.
    unsigned bindResponse = 0;
    // The trigger the desktop reports for every bound shortcut: the preferred one, or this.
    QString triggerDescription;

    std::vector<Binding> bindings;
    std::vector<QString> sessions;
    std::vector<QString> closed;

    // The user presses the keys the desktop bound for this shortcut of `session` (the last one
    // opened when empty).
    void activate(const QString& shortcut, QString session = {}) {
        if (session.isEmpty() && !sessions.empty()) session = sessions.back();
        QDBusMessage signal =
            QDBusMessage::createSignal(PortalHotKeyCenter::objectPath, PortalHotKeyCenter::interface, "Activated");
        signal << QVariant::fromValue(QDBusObjectPath(session)) << shortcut << qulonglong(1) << QVariantMap();
        bus_.send(signal);
    }

    QString introspect(const QString&) const override { return {}; }

    // Handled on the main thread, whichever thread the bus delivers on, so the records need no lock.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        QMetaObject::invokeMethod(this, [this, message, connection] { handle(message, connection); }, Qt::QueuedConnection);
        return true;
    }

private:
    void handle(const QDBusMessage& message, const QDBusConnection& connection) {
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        if (member == "Get" && arguments.value(0).toString() == PortalHotKeyCenter::interface) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(2u))));
            return;
        }
        if (message.interface() == "org.freedesktop.portal.Session" && member == "Close") {
            closed.push_back(message.path());
            connection.send(message.createReply());
            return;
        }
        if (member == "CreateSession") {
            const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(0));
            const QString session = "/org/freedesktop/portal/desktop/session/" + senderElement(message) + "/" +
                                    options.value("session_handle_token").toString();
            sessions.push_back(session);
            answer(message, connection, options, 0, {{"session_handle", session}});
            return;
        }
        if (member == "BindShortcuts") {
            Binding binding{qdbus_cast<QDBusObjectPath>(arguments.value(0)).path(),
                            qdbus_cast<QList<PortalShortcut>>(arguments.value(1))};
            bindings.push_back(binding);
            QList<PortalShortcut> bound;
            for (const PortalShortcut& shortcut : binding.shortcuts) {
                const QString trigger = triggerDescription.isEmpty()
                                            ? shortcut.options.value("preferred_trigger").toString()
                                            : triggerDescription;
                bound.append({shortcut.id, {{"description", shortcut.options.value("description")},
                                            {"trigger_description", trigger}}});
            }
            QVariantMap results;
            if (bindResponse == 0) results.insert("shortcuts", QVariant::fromValue(bound));
            answer(message, connection, qdbus_cast<QVariantMap>(arguments.value(3)), bindResponse, results);
            return;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
    }

    static QString senderElement(const QDBusMessage& message) {
        return message.service().mid(1).replace('.', '_');
    }

    // The method returns its request object at once; the answer follows as its Response signal.
    void answer(const QDBusMessage& message, const QDBusConnection& connection, const QVariantMap& options,
                unsigned code, const QVariantMap& results) {
        const QString request = "/org/freedesktop/portal/desktop/request/" + senderElement(message) + "/" +
                                options.value("handle_token").toString();
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
        response << code << results;
        QMetaObject::invokeMethod(
            this, [connection, response]() mutable { connection.send(response); }, Qt::QueuedConnection);
    }

    QDBusConnection bus_;
};

} // namespace kivo::testing
