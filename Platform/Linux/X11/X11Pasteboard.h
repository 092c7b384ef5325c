#pragma once
// The desktop clipboard on X11. Reads happen in the reader process (restarted when it exits or
// goes quiet), which hands over each change; the change count is ours, moved by every change it
// reports, the content the first reader finds included. Writes stay in the app, which must own the clipboard to serve what it wrote.
#include "Platform/Linux/X11/ClipboardReaderFrame.h"
#include "Platform/Logger.h"
#include "Platform/Pasteboard.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <functional>

namespace kivo {

// How long the reader may go without reporting before the app looks at what it does. A reader
// that is not stopped and still works (runs, waits for a processor, or used processor time since
// the last look) is given the same again, up to busyMs in all: a busy machine makes it late, not
// stuck.
struct ClipboardReaderLimits {
    // To start or to finish a read: longer than a read may take, with room to spare.
    int quietMs = 10000;
    // For a reader at rest to answer when asked whether it is there.
    int answerMs = 3000;
    // For a reader that keeps working without reporting.
    int busyMs = 60000;
};

class X11Pasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    static constexpr int restartDelayMs = 1000;
    // What the app writes to the reader's standard input to ask whether it is there; the reader
    // answers with an `alive` frame.
    static constexpr char question = '\n';
    // Given to a reader that replaces one that went quiet: the copy that held the old one up is
    // not read again, or a copy too slow to read would be read, and the reader replaced, forever.
    static constexpr const char* skipCurrentArgument = "--skip-current";

    // The reader executable; usually kivo-clipboard-reader beside the app. Each replacement of
    // the reader is logged with its reason.
    explicit X11Pasteboard(QString readerPath, Logger log = Logger(), ClipboardReaderLimits limits = {},
                           QObject* parent = nullptr);
    ~X11Pasteboard() override;
    static QString defaultReaderPath();

    void start();
    // Called when a report from the reader is due: the history opens, or the clipboard changed
    // hands. A reader that is neither starting nor reading is asked whether it is there, and one
    // that does not answer in time and is stuck (see ClipboardReaderLimits) is replaced.
    void checkReader();
    // changed() in the form the clipboard monitor takes its change notices.
    std::function<std::function<void()>(std::function<void()>)> changeNotices();

    std::int64_t changeCount() const override { return changeCount_; }
    std::optional<std::vector<PasteboardItem>> items() const override;
    std::optional<PasteboardSource> source() const override { return source_; }
    std::optional<PasteboardOversize> oversized() const override { return oversized_; }

    bool writeItems(const std::vector<PasteboardItem>& items) override;
    bool writeFileURLs(const std::vector<Url>& urls) override;
    bool setString(std::string_view value, const std::string& type) override;
    bool shareWriteAsPrimarySelection() override;

    // The plain text of the last report, without waiting; none when there is none.
    std::optional<QString> text() const;

    // Whether the reader has reported the clipboard at least once since it started.
    bool hasContent() const { return hasContent_; }

signals:
    void changed();

private:
    // What the watchdog waits for.
    enum class Awaited { nothing, start, read, answer };

    void await(Awaited what);
    void deadline();
    void replace(const char* why, std::int64_t waitedMs);
    // Whether a reader that exited or did not start is logged: not past a few in a row that
    // never reported, as it is started again every few seconds.
    bool takeFailureNote();
    void launch();
    void readOutput();
    void handle(ClipboardReaderFrame frame);
    void commit();

    QString readerPath_;
    QProcess* reader_ = nullptr;
    Bytes buffer_;
    Logger log_;
    ClipboardReaderLimits limits_;
    QTimer watchdog_;
    Awaited awaited_ = Awaited::nothing;
    QElapsedTimer waited_;
    std::uint64_t cpuTicks_ = 0;  // the reader's at the last look
    bool killed_ = false;         // by the app, which said why
    static constexpr int repeatedFailures = 3;
    int failuresUnreported_ = 0;
    bool stopping_ = false;
    bool wentQuiet_ = false;
    bool hasContent_ = false;
    bool everStarted_ = false;
    std::int64_t changeCount_ = 0;
    std::optional<std::vector<PasteboardItem>> items_;
    std::optional<PasteboardOversize> oversized_;
    std::optional<PasteboardSource> source_;
    // Written items wait for the end of the current event so that a write and the marker set
    // right after it become one clipboard change.
    std::optional<std::vector<PasteboardItem>> written_;
    bool alsoPrimary_ = false;
};

} // namespace kivo
