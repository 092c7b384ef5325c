/*
 * Keeps the first reason for ending and logs one closing line: ended() for the orderly end, or
 * unexpectedEnd() from the atexit, terminate and fatal-Qt hooks, which writes nothing once closed_
 * is set. Quit signals travel from the async handler through a non-blocking pipe to a
 * QSocketNotifier, so signalled() runs in the event loop and calls quit(). The hooks find the
 * object through current_, which the constructor sets and the destructor clears; deadline() copies
 * what it needs because it may run after that.
 */
#include "Kivo/Shell/EndLog.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace kivo {

namespace {

constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Async-signal-safe.
long long monotonicMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds folded into whole milliseconds; e.g. 5 s and 250,000,000 ns give
    // 5250.
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void writeAll(int fd, const char* text) {
    // Loops because write may take only part of the text; an error or a zero-byte write gives up,
    // as nothing else can be done inside a signal handler.
    for (std::size_t left = std::strlen(text); left > 0;) {
        const ssize_t wrote = ::write(fd, text, left);
        if (wrote <= 0) return;
        text += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
}

QtMessageHandler& previousQtHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

} // namespace

std::atomic<EndLog*> EndLog::current_ = nullptr;
std::atomic<int> EndLog::signalWrite_ = -1;
std::atomic<long long> EndLog::firstSignalAt_ = 0;
static_assert(std::atomic<long long>::is_always_lock_free, "read and written in a signal handler");

EndLog::EndLog(Logger log, QObject* parent) : QObject(parent), log_(std::move(log)) {
    current_ = this;
    // Non-blocking so the handler's write never stalls; if the pipe cannot be made, no handlers
    // are installed and the signals keep their default action.
    if (::pipe2(signalPipe_, O_CLOEXEC | O_NONBLOCK) == 0) {
        signalWrite_ = signalPipe_[1];
        signals_ = new QSocketNotifier(signalPipe_[0], QSocketNotifier::Read, this);
        connect(signals_, &QSocketNotifier::activated, this, &EndLog::signalled);
        struct sigaction action{};
        action.sa_handler = &EndLog::onSignal;
        // One handler at a time, whichever thread each signal lands on.
        sigemptyset(&action.sa_mask);
        for (const int signal : quitSignals) sigaddset(&action.sa_mask, signal);
        action.sa_flags = SA_RESTART;
        // Zero means no quit signal yet, so the next one counts as the first.
        firstSignalAt_ = 0;
        for (const int signal : quitSignals) ::sigaction(signal, &action, nullptr);
    }
    // The atexit hook is registered once per process, however many EndLogs are made.
    static const bool hooked = [] {
        std::atexit(&EndLog::atExit);
        return true;
    }();
    (void)hooked;
    std::set_terminate(&EndLog::onTerminate);
    previousQtHandler() = qInstallMessageHandler(&EndLog::onQtMessage);
}

EndLog::~EndLog() {
    qInstallMessageHandler(previousQtHandler());
    // The handler stays while the process ends: a repeat of the quit signal that ended Kivo is
    // still the same request, and a first one from here on acts as it would without a handler.
    signalWrite_ = -1;
    current_ = nullptr;
    for (const int fd : signalPipe_)
        if (fd >= 0) ::close(fd);
}

void EndLog::record(const std::string& why) {
    std::lock_guard lock(mutex_);
    // Only the first reason counts; later ones, and their times, are ignored.
    if (reason_) return;
    reason_ = why;
    since_ = std::chrono::steady_clock::now();
}

void EndLog::quit(const std::string& why) {
    record(why);
    log_.notice("quitting: %{public}s", why);
    QCoreApplication::quit();
}

void EndLog::ended() {
    std::string why;
    long long took = -1;
    {
        std::lock_guard lock(mutex_);
        // Marks the closing line as written, so an exit() or terminate after the loop returns logs
        // nothing more.
        closed_ = true;
        why = reason_.value_or("the event loop ended without a quit request");
        if (since_)
            took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *since_).count();
    }
    if (took >= 0)
        log_.notice("ended (%{public}s) %{public}lld ms after it was asked to", why, took);
    else
        log_.notice("ended (%{public}s)", why);
}

std::function<void()> EndLog::deadline(std::chrono::milliseconds limit) {
    // Copies the logger, the reason and the status now, so the returned function does not touch
    // this object; _exit skips the atexit hook, so no second line follows.
    return [log = log_, why = reasonOr("no quit request"), status = exitStatus(), limit] {
        log.error("ending at once: the orderly end (%{public}s) took longer than %{public}lld ms", why,
                  static_cast<long long>(limit.count()));
        std::fflush(nullptr);
        ::_exit(status);
    };
}

std::string EndLog::reasonOr(const std::string& fallback) {
    std::lock_guard lock(mutex_);
    return reason_.value_or(fallback);
}

void EndLog::signalled() {
    unsigned char signal = 0;
    if (::read(signalPipe_[0], &signal, 1) != 1) return;
    // For example SIGTERM, 15 on Linux, gives 143, and sigabbrev_np's TERM gives the reason signal
    // SIGTERM.
    exitStatus_ = 128 + signal;
    const char* name = sigabbrev_np(signal);
    quit(std::string("signal SIG") + (name ? name : std::to_string(signal).c_str()));
}

void EndLog::unexpectedEnd(const std::string& how) {
    std::string warning;
    {
        std::lock_guard lock(mutex_);
        // After ended() or an earlier unexpected end nothing more is logged.
        if (closed_) return;
        closed_ = true;
        warning = lastQtWarning_;
    }
    const std::string why = reasonOr(warning.empty() ? "no reason given" : "Qt said: " + warning);
    log_.error("ended by %{public}s (%{public}s)", how, why);
}

void EndLog::onSignal(int signal) {
    // At least 1, since 0 in firstSignalAt_ means no signal yet.
    const long long now = std::max(1LL, monotonicMilliseconds());
    long long first = 0;
    // Only the first signal wins the exchange and sends its number down the pipe; later ones find
    // its time in first.
    if (firstSignalAt_.compare_exchange_strong(first, now)) {
        const int fd = signalWrite_.load();
        const unsigned char byte = static_cast<unsigned char>(signal);
        if (fd >= 0) {
            (void)!::write(fd, &byte, 1);
            return;
        }
        // Nobody is left to end in order.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    // A closing terminal hangs up its group and the kernel hangs up the session, and Ctrl+C may be
    // pressed twice: one request, already under way.
    if (now - first < repeatGrace.count()) return;
    // E.g. first at 5000 ms: another at 6500 is dropped, one at 7200 ends the process here.
    writeAll(STDERR_FILENO, "kivo: ending at once: asked again to quit while the first request was still unfinished\n");
    ::_exit(128 + signal);
}

void EndLog::atExit() {
    // Nothing is logged once the destructor has cleared current_.
    if (EndLog* log = current_.load()) log->unexpectedEnd("exit() before its orderly end");
}

void EndLog::onTerminate() {
    std::string what = "an uncaught error";
    if (const std::exception_ptr error = std::current_exception()) {
        // Rethrown only to read what() from a standard exception; anything else keeps the plain
        // wording.
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& thrown) {
            what = std::string("an uncaught error: ") + thrown.what();
        } catch (...) {
        }
    }
    if (EndLog* log = current_.load()) log->unexpectedEnd(what);
    std::abort();
}

void EndLog::onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Qt's last word before it ends the process itself (the X server connection closing, a fatal error).
    if (EndLog* log = current_.load(); log && type != QtDebugMsg && type != QtInfoMsg) {
        std::lock_guard lock(log->mutex_);
        log->lastQtWarning_ = message.toStdString();
    }
    if (type == QtFatalMsg)
        if (EndLog* log = current_.load()) log->unexpectedEnd("a fatal Qt error");
    // Every message is passed on to the handler that was installed before, when there was one.
    if (QtMessageHandler previous = previousQtHandler()) previous(type, context, message);
}

} // namespace kivo
