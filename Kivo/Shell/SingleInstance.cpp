#include "Kivo/Shell/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariant>

#include <cstdlib>
#include <string_view>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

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

bool SingleInstance::askRunningBeforeQt(const Paths& paths, const std::vector<std::string>& arguments) {
    return InstanceRequest::send(paths.runtimeFolder, paths.fallbackRuntimeFolder, paths.lockFile, arguments);
}

SingleInstance::SingleInstance(Paths paths, QObject* parent)
    : QObject(parent), paths_(std::move(paths)), lock_(paths_.lockFile) {}

// Closing the server removes its socket file, so the next launch listens at once.
SingleInstance::~SingleInstance() {
    if (folderWatch_ >= 0) ::close(folderWatch_);
}

std::filesystem::path SingleInstance::runtimeFolder(const std::optional<std::string>& xdgRuntimeDir) {
    const char* tmpDir = std::getenv("TMPDIR");
    return InstanceRequest::runtimeFolder(xdgRuntimeDir, tmpDir ? std::optional<std::string>(tmpDir) : std::nullopt);
}

std::size_t SingleInstance::requestBytes(const std::vector<std::string>& arguments) {
    return InstanceRequest::message(arguments).size();
}

std::filesystem::path SingleInstance::folder() const {
    return place_.folder.value_or(paths_.runtimeFolder / folderName);
}

SingleInstance::Outcome SingleInstance::start(const std::vector<std::string>& arguments, std::chrono::milliseconds wait) {
    if (outcome_) return *outcome_;
    place_ = InstanceRequest::place(paths_.runtimeFolder, paths_.fallbackRuntimeFolder);
    // The lock decides, so two launches at the same moment cannot both listen. Its holder either
    // answers, or quits and frees it: a launch during a quit comes up once the old Kivo is gone.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (lock_.tryLock() == InstanceLock::State::busy) {
        if (askRunningBeforeQt(paths_, arguments)) return *(outcome_ = Outcome::askedRunning);
        if (std::chrono::steady_clock::now() >= deadline) return *(outcome_ = Outcome::unanswered);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Without the lock file (a data folder we cannot write) the socket alone keeps Kivo single.
    if (lock_.problem() && askRunningBeforeQt(paths_, arguments)) return *(outcome_ = Outcome::askedRunning);
    if (!place_.folder) return *(outcome_ = Outcome::unavailable);
    return *(outcome_ = listen() ? Outcome::listening : Outcome::unavailable);
}

std::string SingleInstance::refusal() const {
    const auto holder = lock_.holder();
    std::string text = "kivo: Kivo already runs";
    if (holder) text += " (process " + std::to_string(*holder) + ")";
    text += " and does not answer";
    if (place_.problem) return text + ": " + *place_.problem;
    return text + "; if it does not come back, end it" + (holder ? " (kill " + std::to_string(*holder) + ")" : "") +
           " and start Kivo again";
}

void SingleInstance::stopListening() {
    stopped_ = true;
    if (relisten_) relisten_->stop();
    // Closing removes the socket file; connections not yet taken are refused with it.
    if (server_) server_->close();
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
    relisten_ = new QTimer(this);
    connect(relisten_, &QTimer::timeout, this, &SingleInstance::relistenIfClosed);
    if (!watchSocketFile()) relisten_->start(relistenInterval);
    return true;
}

bool SingleInstance::watchSocketFile() {
    folderWatch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (folderWatch_ < 0) return false;
    if (::inotify_add_watch(folderWatch_, folder().c_str(), IN_DELETE | IN_MOVED_FROM) < 0) {
        ::close(folderWatch_);
        folderWatch_ = -1;
        return false;
    }
    folderChanges_ = new QSocketNotifier(folderWatch_, QSocketNotifier::Read, this);
    connect(folderChanges_, &QSocketNotifier::activated, this, &SingleInstance::socketFolderChanged);
    relisten_->setSingleShot(true);
    return true;
}

void SingleInstance::socketFolderChanged() {
    const std::string socketName = socketPath().filename().string();
    bool socketGone = false;
    alignas(inotify_event) char buffer[4096];
    ssize_t length;
    while ((length = ::read(folderWatch_, buffer, sizeof buffer)) > 0)
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && socketName == event->name) socketGone = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    if (socketGone && !stopped_) relisten_->start(relistenDelay);
}

void SingleInstance::relistenIfClosed() {
    if (stopped_ || server_->isListening()) return;
    // No removeServer here: a socket file at the path now belongs to another Kivo, and stays.
    // Descriptors may still be short; a watched listener is then tried again until it opens.
    if (!server_->listen(qtPath(socketPath())) && folderWatch_ >= 0) relisten_->start(relistenInterval);
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (stopped_ || held_ >= maximumConnections) {
            socket->abort();
            delete socket;
            continue;
        }
        ++held_;
        connect(socket, &QObject::destroyed, this, [this] { --held_; });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finish(socket); });
        // A sender that neither finishes nor goes away is let go. A busy Kivo may come to this
        // only after the request arrived whole: the end of a sender that has finished is read
        // first (finish() then acts on it), since closing now would tell it its request was read.
        QTimer::singleShot(answerTimeout, socket, [socket] {
            if (socket->waitForDisconnected(0) || socket->property(doneProperty).toBool()) return;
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
    if (stopped_) return;
    if (text == request)
        onShowRequested();
    else if (text.starts_with(argumentsPrefix))
        onArgumentsReceived(splitArguments(text.substr(argumentsPrefix.size())));
}

} // namespace kivo
