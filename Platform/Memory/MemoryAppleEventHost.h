#pragma once
// Scripted apps that take Apple events, for tests: each has a tree of properties that the
// standard get-data and set-data events read and write, custom events with canned replies,
// and switches for a denied, hung or refusing app. It records every event sent to it.
#include "Platform/AppleEventTransport.h"

#include <functional>
#include <map>
#include <mutex>

namespace kivo {

class MemoryAppleEventHost final : public AppleEventTransport {
public:
    // Answers one custom event with its reply.
    using Handler = std::function<AppleEventDescriptor(const AppleEventDescriptor::Event&)>;

    struct Received {
        AppleEventDescriptor event;
        std::chrono::duration<double> timeout;
    };

    // Installs an app whose bundle lives at `bundleURL`, running at once or only once started.
    // Returns its process identifier, which it keeps when it starts later.
    std::int32_t install(std::string bundleID, Url bundleURL, bool running = true);

    // Property codes outermost first, as in an object specifier.
    void setProperty(std::int32_t pid, const std::vector<std::string>& path, AppleEventDescriptor value);
    std::optional<AppleEventDescriptor> property(std::int32_t pid, const std::vector<std::string>& path) const;
    // The app takes the event with this 8-character class and id; without a handler it
    // answers with an empty reply.
    void handle(std::int32_t pid, std::string_view event, Handler handler = {});

    // Sending to the app is refused by the system: the user has not allowed control of it.
    void deny(std::int32_t pid);
    // The app takes events but never answers; the send times out at once, not after the timeout.
    void hang(std::int32_t pid);
    // The app answers every event with this error number and, when given, error text.
    void refuse(std::int32_t pid, std::int32_t number, std::optional<std::string> text);
    // The app stops running; events to it find no process until it is started again.
    void quit(std::int32_t pid);
    // Starting the bundle at `bundleURL` brings up the app `pid` instead.
    void openYields(const Url& bundleURL, std::int32_t pid);

    bool isRunning(std::int32_t pid) const;
    // Every event handed to send, whatever became of it, in order.
    std::vector<Received> received() const;
    // The bundles asked to start, in order.
    std::vector<Url> opened() const;

    // A reply event carrying these parameters.
    static AppleEventDescriptor reply(AppleEventDescriptor::Keyed parameters = {});

    std::vector<RunningApp> runningApps(std::string_view bundleID) override;
    Opened openInBackground(const Url& bundleURL) override;
    Reply send(const AppleEventDescriptor& event, std::chrono::duration<double> timeout) override;

private:
    using Path = std::vector<FourCharCode>;
    enum class Behaviour { answers, denied, hung, refusing };

    struct App {
        std::int32_t pid;
        std::string bundleID;
        Url bundleURL;
        bool running;
        Behaviour behaviour = Behaviour::answers;
        std::int32_t refusalNumber = 0;
        std::optional<std::string> refusalText = {};
        std::map<Path, AppleEventDescriptor> properties = {};
        std::map<std::pair<FourCharCode, FourCharCode>, Handler> handlers = {};
    };

    App& app(std::int32_t pid);
    const App& app(std::int32_t pid) const;
    static Path pathCodes(const std::vector<std::string>& path);
    static std::optional<Path> pathOf(const std::optional<AppleEventDescriptor>& specifier);
    static AppleEventDescriptor errorReply(std::int32_t number);
    AppleEventDescriptor answer(App& target, const AppleEventDescriptor::Event& event);

    mutable std::mutex mutex_;
    std::vector<App> apps_;
    std::map<std::string, std::int32_t> openRedirects_;  // bundle URL text → pid
    std::vector<Received> received_;
    std::vector<Url> opened_;
    std::int32_t nextPID_ = 501;
};

} // namespace kivo
