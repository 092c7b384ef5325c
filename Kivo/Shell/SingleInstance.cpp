#include "Kivo/Shell/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QVariant>

#include <cstdlib>
#include <string_view>

namespace kivo {

namespace {

constexpr std::string_view request(SingleInstance::showRequest);
constexpr const char* requestProperty = "kivoRequest";
constexpr const char* doneProperty = "kivoDone";

QString qtPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The request with its first argument's separator.
constexpr std::string_view argumentsPrefix{"show\0", 5};

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Whether more bytes could still make `received` one of the two requests.
bool mayBecomeRequest(std::string_view received) {
    if (received.size() > SingleInstance::maximumRequestBytes) return false;
    if (received.size() <= request.size()) return request.starts_with(received);
    return received.starts_with(argumentsPrefix);
}

// The arguments behind the request, each of which followed a NUL byte; empty ones included.
std::vector<std::string> splitArguments(std::string_view rest) {
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t end; (end = rest.find('\0', start)) != std::string_view::npos; start = end + 1)
        arguments.emplace_back(rest.substr(start, end - start));
    arguments.emplace_back(rest.substr(start));
    return arguments;
}

} // namespace

bool SingleInstance::askRunningBeforeQt(const std::filesystem::path& runtimeFolder,
                                        const std::vector<std::string>& arguments) {
    return InstanceRequest::send(runtimeFolder, arguments);
}

SingleInstance::SingleInstance(std::filesystem::path runtimeFolder, QObject* parent)
    : QObject(parent), runtimeFolder_(std::move(runtimeFolder)) {}

// Closing the server removes its socket file, so the next launch listens at once.
SingleInstance::~SingleInstance() = default;

std::filesystem::path SingleInstance::runtimeFolder(const std::optional<std::string>& xdgRuntimeDir) {
    const char* tmpDir = std::getenv("TMPDIR");
    return InstanceRequest::runtimeFolder(xdgRuntimeDir, tmpDir ? std::optional<std::string>(tmpDir) : std::nullopt);
}

std::size_t SingleInstance::requestBytes(const std::vector<std::string>& arguments) {
    return InstanceRequest::message(arguments).size();
}

std::filesystem::path SingleInstance::folder() const { return runtimeFolder_ / folderName; }

SingleInstance::Outcome SingleInstance::start(const std::vector<std::string>& arguments) {
    if (outcome_) return *outcome_;
    if (!makePrivateFolder()) return *(outcome_ = Outcome::unavailable);

    // Two launches at the same moment must not both take a silent socket for stale and remove
    // each other's; the lock lets one decide at a time and is freed when its holder dies.
    QLockFile lock(qtPath(folder() / "instance.lock"));
    lock.tryLock(static_cast<int>(answerTimeout.count()));

    if (askRunning(arguments)) return *(outcome_ = Outcome::askedRunning);
    return *(outcome_ = listen() ? Outcome::listening : Outcome::unavailable);
}

bool SingleInstance::makePrivateFolder() const {
    return InstanceRequest::ownedFolder(runtimeFolder_, false) && InstanceRequest::ownedFolder(folder(), true);
}

bool SingleInstance::askRunning(const std::vector<std::string>& arguments) const {
    const QByteArray message = QByteArray::fromStdString(InstanceRequest::message(arguments));
    QLocalSocket socket;
    socket.connectToServer(qtPath(socketPath()));
    const int timeout = static_cast<int>(answerTimeout.count());
    if (!socket.waitForConnected(timeout)) return false;
    const auto size = static_cast<qint64>(message.size());
    if (socket.write(message) != size) return false;
    if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(timeout)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeout);
    return true;
}

bool SingleInstance::listen() {
    const QString path = qtPath(socketPath());
    // Nobody answered on it, so a socket file left there belongs to a Kivo that ended without closing.
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, &SingleInstance::relistenIfClosed);
    watch->start(relistenInterval);
    return true;
}

void SingleInstance::relistenIfClosed() {
    if (server_->isListening()) return;
    // No removeServer here: a socket file at the path now belongs to another Kivo, and stays.
    server_->listen(qtPath(socketPath()));
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (held_ >= maximumConnections) {
            socket->abort();
            delete socket;
            continue;
        }
        ++held_;
        connect(socket, &QObject::destroyed, this, [this] { --held_; });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finish(socket); });
        // A sender that neither finishes nor goes away is let go.
        QTimer::singleShot(answerTimeout, socket, [socket] {
            socket->setProperty(doneProperty, true);
            socket->abort();
            socket->deleteLater();
        });
        // A quick sender may have written and closed before we took the connection.
        read(socket);
        if (socket->state() == QLocalSocket::UnconnectedState) finish(socket);
    }
}

void SingleInstance::read(QLocalSocket* socket) {
    if (socket->property(doneProperty).toBool()) return;
    QByteArray received = socket->property(requestProperty).toByteArray();
    // Never more than the longest request is kept, whatever the sender writes.
    received += socket->read(static_cast<qint64>(maximumRequestBytes) - received.size() + 1);
    if (!mayBecomeRequest(view(received))) {
        socket->setProperty(doneProperty, true);
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->setProperty(requestProperty, received);
}

void SingleInstance::finish(QLocalSocket* socket) {
    if (socket->property(doneProperty).toBool()) return;
    read(socket);
    if (socket->property(doneProperty).toBool()) return;
    socket->setProperty(doneProperty, true);
    const QByteArray received = socket->property(requestProperty).toByteArray();
    socket->deleteLater();
    const std::string_view text = view(received);
    if (text == request)
        onShowRequested();
    else if (text.starts_with(argumentsPrefix))
        onArgumentsReceived(splitArguments(text.substr(argumentsPrefix.size())));
}

} // namespace kivo
