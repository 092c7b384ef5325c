#pragma once
// Says in the log why Kivo ends, whichever way it does: a quit the user asked for (the key, the
// tray menu, the settings window), a signal, the exit deadline, an exit() from inside Qt (the X
// server connection closing), an uncaught error. The first reason given is the one the closing
// line names, with how long the end took from it. SIGTERM, SIGINT and SIGHUP quit in order, as
// Ctrl+Q does, and Kivo then exits with 128 + the signal's number, however many arrive at once and
// on whichever thread, also after this object is gone; one that comes repeatGrace or more after the
// first ends it at once.
// One per process, made in main before the event loop; main thread only, except where noted.
#include "Platform/Logger.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

class QSocketNotifier;

namespace kivo {

class EndLog final : public QObject {
public:
    explicit EndLog(Logger log, QObject* parent = nullptr);
    ~EndLog() override;
    EndLog(const EndLog&) = delete;
    EndLog& operator=(const EndLog&) = delete;

    // Logs `why` and ends the event loop.
    void quit(const std::string& why);
    // Notes `why` as the reason without quitting (the event loop ended by itself).
    void record(const std::string& why);
    // The event loop has returned and the orderly end is done: logs the closing line.
    void ended();
    // What the exit deadline does when `limit` passes: says so and ends the process with
    // exitStatus(). It holds what it needs, so it may outlive this object.
    std::function<void()> deadline(std::chrono::milliseconds limit);

    // Signals this soon after the first are the same request, delivered again.
    static constexpr std::chrono::milliseconds repeatGrace{2000};

    // 0, or 128 + the signal that ended Kivo.
    int exitStatus() const { return exitStatus_.load(); }

private:
    void signalled();
    // The line for an end this object did not see coming: exit() from a library, std::terminate.
    void unexpectedEnd(const std::string& how);
    std::string reasonOr(const std::string& fallback);

    Logger log_;
    std::mutex mutex_;
    std::optional<std::string> reason_;
    std::optional<std::chrono::steady_clock::time_point> since_;
    std::string lastQtWarning_;
    bool closed_ = false;
    std::atomic<int> exitStatus_ = 0;
    int signalPipe_[2] = {-1, -1};
    QSocketNotifier* signals_ = nullptr;

    // The process-wide hooks (signal handlers, atexit, the Qt message handler, the terminate
    // handler) reach the one EndLog through this.
    static std::atomic<EndLog*> current_;
    static std::atomic<int> signalWrite_;
    // When the first quit signal came (steady milliseconds), 0 before it.
    static std::atomic<long long> firstSignalAt_;
    static void onSignal(int signal);
    static void atExit();
    static void onTerminate();
    static void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
};

} // namespace kivo
