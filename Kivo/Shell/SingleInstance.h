#pragma once
// Keeps Kivo to one process per user. The first launch listens on a local socket in an
// owner-only folder of the user's runtime folder; a later launch finds it there, asks it to show
// itself (or to act on the later launch's arguments) and ends. The listener takes no other
// request. Main thread only.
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

namespace kivo {

class SingleInstance final : public QObject {
public:
    enum class Outcome {
        listening,     // this is the first Kivo: it now answers later launches
        askedRunning,  // another Kivo runs and was asked to show itself: this launch should end
        unavailable,   // no private socket could be made; Kivo runs on without the guard
    };

    // The request a later launch sends; see InstanceRequest.
    static constexpr const auto& showRequest = InstanceRequest::showRequest;
    static constexpr std::size_t maximumRequestBytes = InstanceRequest::maximumRequestBytes;
    // The size of the request that passes `arguments` (without the program path).
    static std::size_t requestBytes(const std::vector<std::string>& arguments);
    static constexpr std::string_view folderName = InstanceRequest::folderName;
    static constexpr std::string_view socketName = InstanceRequest::socketName;
    static constexpr std::chrono::milliseconds answerTimeout = InstanceRequest::answerTimeout;
    // Connections held at once; more are closed on arrival, so a flood cannot use up descriptors.
    static constexpr int maximumConnections = 16;
    // Qt closes the listener, and removes its socket file, when a connection cannot be accepted
    // (descriptors run out) and says nothing; this often it is checked and opened again, seldom
    // enough that a resting Kivo does not wake for it.
    static constexpr std::chrono::milliseconds relistenInterval{10000};

    // `runtimeFolder` is the user's runtime folder ($XDG_RUNTIME_DIR); see runtimeFolder().
    explicit SingleInstance(std::filesystem::path runtimeFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR when it is an absolute path, else the temporary folder, where a per-user
    // folder name keeps users apart.
    static std::filesystem::path runtimeFolder(const std::optional<std::string>& xdgRuntimeDir);

    // Called when a later launch without arguments asked to be shown.
    std::function<void()> onShowRequested = [] {};
    // Called when a later launch passed arguments, with those arguments (not its program path).
    std::function<void(std::vector<std::string>)> onArgumentsReceived = [](std::vector<std::string>) {};

    // Decides once which process this is; a second call answers as the first did. `arguments`
    // (without the program path) go to a running Kivo when there is one.
    Outcome start(const std::vector<std::string>& arguments = {});

    // The quick way for a later launch: asks a running Kivo with plain system calls, before the
    // launch builds any Qt object, and says whether one answered. When none did, the launch goes
    // on and start() decides under the lock.
    static bool askRunningBeforeQt(const std::filesystem::path& runtimeFolder,
                                   const std::vector<std::string>& arguments);

    // The folder that holds the socket.
    std::filesystem::path folder() const;
    std::filesystem::path socketPath() const { return folder() / socketName; }

private:
    bool makePrivateFolder() const;
    bool askRunning(const std::vector<std::string>& arguments) const;
    bool listen();
    void accept();
    void read(QLocalSocket* socket);
    void finish(QLocalSocket* socket);
    void relistenIfClosed();

    std::filesystem::path runtimeFolder_;
    std::optional<Outcome> outcome_;
    QLocalServer* server_ = nullptr;
    int held_ = 0;
};

} // namespace kivo
