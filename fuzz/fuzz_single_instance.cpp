// Anything running as the user can connect to the running Kivo's socket and write to it: whatever it
// writes, the listener must answer with at most one show or arguments request, never crash, and a
// request is only ever what a later launch sends ("show", then each argument behind a NUL byte).
#include "Kivo/Shell/SingleInstance.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Listener {
    int argc = 1;
    char name[5] = "fuzz";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    kivo::SingleInstance instance{paths(folder())};
    int shows = 0;
    int connections = 0;
    std::vector<std::vector<std::string>> received;

    Listener() {
        instance.onShowRequested = [this] { ++shows; };
        instance.onArgumentsReceived = [this](std::vector<std::string> arguments) { received.push_back(std::move(arguments)); };
        if (instance.start() != kivo::SingleInstance::Outcome::listening) std::abort();
        // Connected after the listener's own slot, so a connection counts once it was taken.
        auto* server = instance.findChild<QLocalServer*>();
        if (!server) std::abort();
        QObject::connect(server, &QLocalServer::newConnection, [this] { ++connections; });
    }

    static kivo::SingleInstance::Paths paths(const fs::path& folder) {
        return {.runtimeFolder = folder, .fallbackRuntimeFolder = folder / "fallback", .lockFile = folder / "instance.lock"};
    }

    static fs::path folder() {
        std::string path = (fs::temp_directory_path() / "kivo-fuzz-instance-XXXXXX").string();
        if (!::mkdtemp(path.data())) std::abort();
        return path;
    }
};

// What a later launch with these arguments writes.
std::string requestOf(const std::vector<std::string>& arguments) {
    std::string request = kivo::SingleInstance::showRequest;
    for (const auto& argument : arguments) request += '\0' + argument;
    return request;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Listener listener;
    listener.shows = 0;
    listener.received.clear();
    listener.connections = 0;
    const std::string written(reinterpret_cast<const char*>(data), size);
    {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(listener.instance.socketPath().string()));
        if (!socket.waitForConnected(1000)) std::abort();
        socket.write(written.data(), static_cast<qint64>(written.size()));
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    }
    // The listener answers on its own event loop: wait until it took the connection and let it go.
    for (int round = 0;; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (listener.connections > 0 && listener.instance.findChildren<QLocalSocket*>().isEmpty()) break;
        if (round > 5000) std::abort();  // a closed connection still held after seconds
    }

    if (listener.shows + listener.received.size() > 1) std::abort();
    if (listener.shows == 1 && written != kivo::SingleInstance::showRequest) std::abort();
    if (!listener.received.empty() && requestOf(listener.received.front()) != written) std::abort();
    return 0;
}
