#pragma once
// Collects the warnings Qt prints while it lives, so a test can see that QML content loaded and
// bound without a complaint: a misspelt property loads fine and only warns.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <string>

namespace kivo::testing {

class QmlWarnings {
public:
    QmlWarnings() {
        collected().clear();
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtWarningMsg || type == QtCriticalMsg) collected().append(message);
        });
    }
    ~QmlWarnings() { qInstallMessageHandler(previous_); }
    QmlWarnings(const QmlWarnings&) = delete;
    QmlWarnings& operator=(const QmlWarnings&) = delete;

    // One warning a line; the GL context note of the offscreen platform is no fault of the content.
    std::string text() const {
        QStringList found = collected();
        found.removeIf([](const QString& message) { return message.contains(QStringLiteral("GL context")); });
        return found.join(QLatin1Char('\n')).toStdString();
    }

private:
    static QStringList& collected() {
        static QStringList messages;
        return messages;
    }
    QtMessageHandler previous_ = nullptr;
};

} // namespace kivo::testing
