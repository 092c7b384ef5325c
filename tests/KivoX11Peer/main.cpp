// Another program on the display for the clipboard tests: it owns the clipboard with a given
// kind of content (or owns it and never answers), reads it back, or offers a text field to paste
// into. It reports on stdout.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

void say(const QString& line) {
    std::fputs((line + "\n").toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QMimeData* content(const QStringList& arguments) {
    auto* mime = new QMimeData;
    const QString kind = arguments.value(1);
    if (kind == "own-text") {
        mime->setText(arguments.value(2));
    } else if (kind == "own-long-text") {
        // A text of the given number of bytes, longer than a command line takes.
        mime->setText(QString(arguments.value(2).toInt(), QLatin1Char('t')));
    } else if (kind == "own-secret") {
        mime->setText(arguments.value(2));
        mime->setData("x-kde-passwordManagerHint", "secret");
    } else if (kind == "own-png") {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        mime->setData("image/png", png);
    } else if (kind == "own-images") {
        // The same large image in three formats, each of the given number of megabytes.
        const QByteArray image(arguments.value(2).toInt() * 1'000'000, 'i');
        for (const char* type : {"image/png", "image/tiff", "image/jpeg"}) mime->setData(type, image);
    } else if (kind == "own-files") {
        QList<QUrl> urls;
        for (int i = 2; i < arguments.size(); ++i) urls << QUrl::fromLocalFile(arguments[i]);
        mime->setUrls(urls);
    }
    return mime;
}

// A window that takes dropped text and reports it.
class DropTarget : public QWidget {
public:
    DropTarget() { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasText()) event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (event->mimeData()->hasText()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        say("dropped\t" + event->mimeData()->text());
        event->acceptProposedAction();
    }
};

// Takes the clipboard on a connection of its own whose events are never read, as a hung
// program would: every request for the content waits in vain.
bool ownWithoutAnswering() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char name[] = "CLIPBOARD";
    auto* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (!atom) return false;
    xcb_set_selection_owner(connection, window, atom->atom, XCB_CURRENT_TIME);
    auto* owner = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owns = owner && owner->owner == window;
    std::free(owner);
    std::free(atom);
    return owns;  // the connection stays open, unread, until the process ends
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString mode = arguments.value(1);
    // The test ends a peer by closing its standard input.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) application.quit();
    });

    if (mode == "own-hung") {
        // After the given milliseconds, so that a test can watch the change arrive.
        QTimer::singleShot(arguments.value(2).toInt(), [&] {
            if (!ownWithoutAnswering()) return application.exit(3);
            say("ready");
        });
        return application.exec();
    }
    if (mode.startsWith("own-")) {
        application.clipboard()->setMimeData(content(arguments), QClipboard::Clipboard);
        say("ready");
        return application.exec();
    }
    if (mode == "read") {
        const QMimeData* mime = application.clipboard()->mimeData(QClipboard::Clipboard);
        if (mime)
            for (const QString& format : mime->formats())
                say(format + "\t" + QString::fromUtf8(format.startsWith("image/") ? QByteArray("<image>") : mime->data(format)));
        say("done");
        return 0;
    }
    if (mode == "field") {
        QLineEdit field;
        field.setWindowTitle("peer field");
        field.resize(400, 40);
        field.show();
        field.activateWindow();
        field.setFocus();
        QObject::connect(&field, &QLineEdit::textChanged, [](const QString& text) { say("text:" + text); });
        QTimer poll;
        bool told = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!told && field.hasFocus() && field.isActiveWindow()) {
                told = true;
                // With the window's id, for a test that points at it.
                say("focused " + QString::number(field.winId()));
            }
        });
        poll.start(20);
        return application.exec();
    }
    if (mode == "drop") {
        // Where the test moves the pointer to: x, y, width and height.
        DropTarget target;
        target.setWindowTitle("peer drop");
        target.setGeometry(arguments.value(2).toInt(), arguments.value(3).toInt(), arguments.value(4).toInt(),
                           arguments.value(5).toInt());
        target.show();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (target.isVisible() && target.windowHandle() && target.windowHandle()->isExposed()) {
                poll.stop();
                say("ready");
            }
        });
        poll.start(20);
        return application.exec();
    }
    return 2;
}
