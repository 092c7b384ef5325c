// kivo-clipboard-reader: started by Kivo, reads the desktop clipboard and reports each change on
// standard output. Never started by hand.
#include "Platform/Linux/X11/ClipboardReader.h"
#include "Platform/Linux/X11/X11Pasteboard.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    // What it reads is the user's clipboard: kept out of core dumps and other programs' debuggers,
    // as the app is. exec() cleared the app's mark, so the reader sets its own.
    // It cannot fail for a process of our own; reading the clipboard matters more than the mark.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // Reading another program's clipboard needs a connection of our own to the X server.
    qputenv("QT_QPA_PLATFORM", "xcb");
    std::signal(SIGPIPE, SIG_DFL);
    QGuiApplication application(argc, argv);
    xcb_connection_t* connection = nullptr;
    if (auto* native = application.nativeInterface<QNativeInterface::QX11Application>()) connection = native->connection();
    if (!connection) return 2;
    // Frames go to the real standard output; anything a library prints goes to standard error.
    const int output = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    kivo::ClipboardReader reader(output, connection);
    // The app holds the other end of our standard input for as long as it lives, so its end,
    // even a crash, ends this process at once, with no sign of life sent on a timer. What the app
    // writes there asks whether we are still here.
    QSocketNotifier appGone(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&appGone, &QSocketNotifier::activated, &application, [&appGone, &reader] {
        char asked[256];
        const ssize_t got = ::read(STDIN_FILENO, asked, sizeof asked);
        if (got > 0) reader.answer();
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
            appGone.setEnabled(false);
            QCoreApplication::exit(0);
        }
    });
    reader.start(!application.arguments().contains(QString::fromLatin1(kivo::X11Pasteboard::skipCurrentArgument)));
    return application.exec();
}
