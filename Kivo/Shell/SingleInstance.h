#pragma once
// Keeps Kivo to one process per user. The first launch takes the instance lock and listens on a
// local socket in an owner-only folder of the user's runtime folder (or, when that folder cannot
// be used, of the temporary folder); a later launch finds it there, asks it to show itself (or to
// act on the later launch's arguments) and ends. A launch while a Kivo quits waits for it to end.
// The listener takes no other request. Main thread only.
#include "Kivo/Shell/InstanceLock.h"
#include "Kivo/Shell/InstanceRequest.h"

#include <QObject>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QSocketNotifier;
class QTimer;

namespace kivo {

class SingleInstance final : public QObject {
public:
    enum class Outcome {
        listening,     // this is the first Kivo: it now answers later launches
        askedRunning,  // another Kivo runs and was asked to show itself: this launch should end
        unavailable,   // this is the only Kivo, but no private socket could be made: later launches cannot reach it
        unanswered,    // another Kivo holds the lock and took no request: this launch should end; see refusal()
    };

    struct Paths {
        std::filesystem::path runtimeFolder;  // see runtimeFolder()
        std::filesystem::path fallbackRuntimeFolder;  // used when the first cannot be; see InstanceRequest::place
        std::filesystem::path lockFile;  // see InstanceLock
    };
    // How long a launch waits for a Kivo that holds the lock to answer or to end.
    static constexpr std::chrono::milliseconds quitWait{8000};

    // The request a later launch sends; see InstanceRequest.
    static constexpr const auto& showRequest = InstanceRequest::showRequest;
    static constexpr std::size_t maximumRequestBytes = InstanceRequest::maximumRequestBytes;
    // The size of the request that passes `arguments` (without the program path).
    static std::size_t requestBytes(const std::vector<std::string>& arguments);
    static constexpr std::string_view folderName = InstanceRequest::folderName;
    static constexpr std::chrono::milliseconds answerTimeout = InstanceRequest::answerTimeout;
    // Connections held at once; more are closed on arrival, so a flood cannot use up descriptors.
    static constexpr int maximumConnections = 16;
    // Qt closes the listener, and removes its socket file, when a connection cannot be accepted
    // (descriptors run out) and says nothing. The file's removal is watched, so a resting Kivo
    // never wakes for it; this often a listener that could not open again is tried again (and the
    // listener looked at, where the folder cannot be watched).
    static constexpr std::chrono::milliseconds relistenInterval{10000};
    // From the removal to the first try: descriptors that just ran out are seldom back at once.
    static constexpr std::chrono::milliseconds relistenDelay{1000};

    explicit SingleInstance(Paths paths, QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR when it is an absolute path, else the temporary folder, where a per-user
    // folder name keeps users apart.
    static std::filesystem::path runtimeFolder(const std::optional<std::string>& xdgRuntimeDir);

    // Called when a later launch without arguments asked to be shown.
    std::function<void()> onShowRequested = [] {};
    // Called when a later launch passed arguments, with those arguments (not its program path).
    std::function<void(std::vector<std::string>)> onArgumentsReceived = [](std::vector<std::string>) {};

    // Decides once which process this is; a second call answers as the first did. `arguments`
    // (without the program path) go to a running Kivo when there is one; a Kivo that holds the
    // lock without answering (one that quits) is waited for up to `wait`.
    Outcome start(const std::vector<std::string>& arguments = {}, std::chrono::milliseconds wait = quitWait);

    // The one line that says what is wrong with the socket's folder and how to mend it; none when
    // nothing is. Known once start() ran.
    std::optional<std::string> notice() const { return InstanceRequest::notice(place_); }
    // Why this launch ends with Outcome::unanswered.
    std::string refusal() const;
    // Held once start() took it, also when no socket could be made.
    const InstanceLock& lock() const { return lock_; }

    // Takes no more requests and removes the socket, so that a launch from now on starts a new
    // Kivo, which waits for this one to end. Called as Kivo begins to quit.
    void stopListening();

    // The quick way for a later launch: asks a running Kivo with plain system calls, before the
    // launch builds any Qt object, and says whether one answered. When none did, the launch goes
    // on and start() decides under the lock.
    static bool askRunningBeforeQt(const Paths& paths, const std::vector<std::string>& arguments);

    // The folder that holds the socket: the runtime folder's, or the fallback's once start()
    // found the first unusable.
    std::filesystem::path folder() const;
    std::filesystem::path socketPath() const { return folder() / InstanceRequest::socketName(paths_.lockFile); }

private:
    bool listen();
    void accept();
    void read(QLocalSocket* socket);
    void finish(QLocalSocket* socket);
    void relistenIfClosed();
    // Whether the socket file's removal is watched; without, the listener is looked at on a timer.
    bool watchSocketFile();
    void socketFolderChanged();

    Paths paths_;
    InstanceLock lock_;
    InstanceRequest::Place place_;
    std::optional<Outcome> outcome_;
    QLocalServer* server_ = nullptr;
    QTimer* relisten_ = nullptr;
    int folderWatch_ = -1;  // inotify descriptor on the socket's folder
    QSocketNotifier* folderChanges_ = nullptr;
    bool stopped_ = false;
    int held_ = 0;
};

} // namespace kivo
