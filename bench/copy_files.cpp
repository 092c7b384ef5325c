// copy_files: puts files on the clipboard as a file manager's copy does (text/uri-list,
// x-special/gnome-copied-files and the paths as text) and serves it until another program takes
// the clipboard or the time is up. Used by panel_after_copy.sh to make a large copy.
//
//   copy_files [--seconds N] LIST     LIST holds one absolute path a line
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    int seconds = 600;
    if (arguments.size() >= 2 && arguments[0] == QLatin1String("--seconds")) {
        seconds = arguments[1].toInt();
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 1) {
        std::fputs("usage: copy_files [--seconds N] LIST\n", stderr);
        return 2;
    }
    QFile list(arguments[0]);
    if (!list.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "copy_files: cannot read %s\n", qPrintable(arguments[0]));
        return 2;
    }
    QList<QUrl> urls;
    QByteArray text;
    while (!list.atEnd()) {
        const QByteArray path = list.readLine().trimmed();
        if (path.isEmpty()) continue;
        urls.append(QUrl::fromLocalFile(QString::fromLocal8Bit(path)));
        text += path + '\n';
    }
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    QByteArray gnome = "copy";
    for (const QUrl& url : urls) gnome += '\n' + url.toEncoded();
    mime->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
    mime->setText(QString::fromLocal8Bit(text));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    QObject::connect(clipboard, &QClipboard::changed, &application, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) QCoreApplication::quit();
    });
    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    std::printf("copied %lld files, %lld bytes of uri-list\n", static_cast<long long>(urls.size()),
                static_cast<long long>(mime->data(QStringLiteral("text/uri-list")).size()));
    std::fflush(stdout);
    return application.exec();
}
