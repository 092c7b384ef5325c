#include "Platform/Linux/X11/X11Pasteboard.h"

#include "Platform/Linux/ProcessActivity.h"
#include "Platform/Linux/X11/ClipboardMimeTypes.h"
#include "Platform/PasteboardTypes.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <utility>

namespace kivo {
namespace {

// The same ids the workspace gives a process: its executable's name, and its command name.
PasteboardSource sourceOf(const ClipboardReaderFrame& frame) {
    PasteboardSource source;
    if (frame.ownerPid > 0) {
        const auto folder = std::filesystem::path("/proc") / std::to_string(frame.ownerPid);
        std::error_code error;
        const auto executable = std::filesystem::read_symlink(folder / "exe", error);
        if (!error) source.appID = executable.filename().string();
        std::ifstream comm(folder / "comm");
        std::getline(comm, source.appName);
        // The kernel keeps only 15 bytes of a command name; the executable's name is whole.
        if (source.appName.size() >= 15 && source.appID.starts_with(source.appName)) source.appName = source.appID;
    }
    if (source.appID.empty()) source.appID = frame.ownerInstance;
    if (!frame.ownerClass.empty()) source.appName = frame.ownerClass;
    if (source.appName.empty()) source.appName = source.appID;
    return source;
}

} // namespace

X11Pasteboard::X11Pasteboard(QString readerPath, Logger log, ClipboardReaderLimits limits, QObject* parent)
    : QObject(parent), readerPath_(std::move(readerPath)), log_(std::move(log)), limits_(limits) {
    // Armed only while the reader starts, reads or is asked, so nothing ticks while the clipboard rests.
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, &X11Pasteboard::deadline);
}

void X11Pasteboard::await(Awaited what) {
    awaited_ = what;
    if (what == Awaited::nothing) return watchdog_.stop();
    waited_.start();
    const auto now = reader_ ? ProcessActivity::of(static_cast<pid_t>(reader_->processId())) : std::nullopt;
    cpuTicks_ = now ? now->cpuTicks : 0;
    watchdog_.start(what == Awaited::answer ? limits_.answerMs : limits_.quietMs);
}

void X11Pasteboard::deadline() {
    if (!reader_ || reader_->state() != QProcess::Running || awaited_ == Awaited::nothing) return;
    // A busy app may not have taken yet what the reader wrote in time.
    reader_->waitForReadyRead(0);
    if (!reader_ || reader_->state() != QProcess::Running || awaited_ == Awaited::nothing || watchdog_.isActive())
        return;
    const auto now = ProcessActivity::of(static_cast<pid_t>(reader_->processId()));
    if (!now) return;  // it is gone: finished() starts the next one
    const qint64 waited = waited_.elapsed();
    if (now->stopped()) return replace("it is stopped", waited);
    const bool progressed = now->cpuTicks > cpuTicks_;
    if ((now->working() || progressed) && waited < limits_.busyMs) {
        cpuTicks_ = now->cpuTicks;
        const int limit = awaited_ == Awaited::answer ? limits_.answerMs : limits_.quietMs;
        watchdog_.start(static_cast<int>(std::min<qint64>(limit, limits_.busyMs - waited)));
        return;
    }
    replace(now->working() || progressed ? "it kept working without reporting" : "it used no processor time", waited);
}

void X11Pasteboard::replace(const char* why, std::int64_t waitedMs) {
    const char* what = awaited_ == Awaited::answer ? "did not answer"
                       : awaited_ == Awaited::read ? "did not finish a read"
                                                   : "did not start";
    log_.error("The clipboard reader %{public}s within %lld ms and was replaced: %{public}s.", what,
               static_cast<long long>(waitedMs), why);
    // A reader hung on an owner skips that copy when replaced; one that merely stopped answering
    // reads what the clipboard holds now, which it may have missed.
    wentQuiet_ = awaited_ != Awaited::answer;
    awaited_ = Awaited::nothing;
    killed_ = true;
    reader_->kill();  // finished() starts a new one
}

bool X11Pasteboard::takeFailureNote() {
    ++failuresUnreported_;
    if (failuresUnreported_ == repeatedFailures)
        log_.error("The clipboard reader keeps failing before it reports; this is not logged again until it reports.");
    return failuresUnreported_ < repeatedFailures;
}

X11Pasteboard::~X11Pasteboard() {
    stopping_ = true;
    if (reader_) {
        reader_->disconnect(this);
        reader_->kill();
        reader_->waitForFinished(1000);
    }
}

QString X11Pasteboard::defaultReaderPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kivo-clipboard-reader");
}

void X11Pasteboard::start() {
    if (reader_) return;
    launch();
}

void X11Pasteboard::checkReader() {
    if (!reader_ || reader_->state() != QProcess::Running) return;
    // A reader that starts or reads is already held to the limit of that.
    if (watchdog_.isActive()) return;
    if (reader_->write(&question, 1) != 1) return;
    await(Awaited::answer);
}

std::function<std::function<void()>(std::function<void()>)> X11Pasteboard::changeNotices() {
    return [this](std::function<void()> notice) {
        const auto connection = connect(this, &X11Pasteboard::changed, this, std::move(notice));
        return std::function<void()>([connection] { QObject::disconnect(connection); });
    };
}

void X11Pasteboard::launch() {
    if (stopping_) return;
    if (reader_) reader_->deleteLater();
    reader_ = new QProcess(this);
    killed_ = false;
    buffer_.clear();
    hasContent_ = false;
    reader_->setProcessChannelMode(QProcess::SeparateChannels);
    reader_->setStandardErrorFile(QProcess::nullDevice());
    // A terminal's Ctrl+C signals its whole foreground group, where a reader that ended before the
    // app would count as crashed. In a group of its own it is ended only by the app, or by the
    // app's end, which closes its input.
    reader_->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(reader_, &QProcess::readyReadStandardOutput, this, &X11Pasteboard::readOutput);
    connect(reader_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        if (stopping_) return;
        // One that the app ended was logged with its reason already.
        if (!std::exchange(killed_, false) && takeFailureNote()) {
            if (status == QProcess::NormalExit) log_.error("The clipboard reader ended with status %d; it is started again.", code);
            else log_.error("The clipboard reader crashed; it is started again.");
        }
        await(Awaited::nothing);
        QTimer::singleShot(restartDelayMs, this, &X11Pasteboard::launch);
    });
    connect(reader_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || stopping_) return;
        if (takeFailureNote())
            log_.error("The clipboard reader %{public}s could not be started: %{public}s.", readerPath_.toStdString(),
                       reader_->errorString().toStdString());
        await(Awaited::nothing);
        QTimer::singleShot(restartDelayMs * 5, this, &X11Pasteboard::launch);
    });
    QStringList arguments;
    if (std::exchange(wentQuiet_, false)) arguments << QString::fromLatin1(skipCurrentArgument);
    reader_->start(readerPath_, arguments);
    if (reader_->state() != QProcess::NotRunning) await(Awaited::start);  // until its first report
}

void X11Pasteboard::readOutput() {
    const QByteArray chunk = reader_->readAllStandardOutput();
    buffer_.insert(buffer_.end(), chunk.begin(), chunk.end());
    try {
        while (auto frame = ClipboardReaderFrame::take(buffer_)) {
            failuresUnreported_ = 0;
            await(frame->kind == ClipboardReaderFrame::Kind::reading ? Awaited::read : Awaited::nothing);
            if (frame->kind == ClipboardReaderFrame::Kind::change) handle(std::move(*frame));
        }
    } catch (const std::exception& error) {
        log_.error("The clipboard reader was replaced: what it wrote is not ours (%{public}s).", std::string(error.what()));
        buffer_.clear();
        killed_ = true;
        reader_->kill();
    }
}

void X11Pasteboard::handle(ClipboardReaderFrame frame) {
    std::optional<std::vector<PasteboardItem>> items;
    if (frame.readable) items = ClipboardMimeTypes::items(frame.formats);
    oversized_ = items ? ClipboardMimeTypes::oversized(frame.formats, *items) : std::nullopt;
    auto source = sourceOf(frame);
    // The owner's window class names the app as well; exclusions may use either.
    if (items && !frame.ownerInstance.empty())
        for (auto& item : *items)
            if (!item.declares(pasteboardType::source)) item.setString(std::string(pasteboardType::source), frame.ownerInstance);
    const bool first = !hasContent_;
    hasContent_ = true;
    // The first reader starts a while after the launch, so what it finds may be a copy made since:
    // it is a change like any other. A replacement reader's first look counts only when the
    // content moved while no reader watched.
    const bool counts = !first || !everStarted_ || items != items_;
    everStarted_ = true;
    items_ = std::move(items);
    source_ = frame.ownerPid > 0 || !frame.ownerInstance.empty() ? std::optional(std::move(source)) : std::nullopt;
    if (counts) {
        ++changeCount_;
        emit changed();
    }
}

std::optional<std::vector<PasteboardItem>> X11Pasteboard::items() const { return items_; }

std::optional<QString> X11Pasteboard::text() const {
    if (items_)
        for (const auto& item : *items_)
            if (auto text = item.string(pasteboardType::plainText)) return QString::fromStdString(*text);
    return std::nullopt;
}

bool X11Pasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    const bool scheduled = written_.has_value();
    written_ = items;
    if (!scheduled) QTimer::singleShot(0, this, &X11Pasteboard::commit);
    return true;
}

bool X11Pasteboard::writeFileURLs(const std::vector<Url>& urls) {
    std::vector<PasteboardItem> items;
    for (const auto& url : urls) {
        PasteboardItem item;
        item.setString(std::string(pasteboardType::fileURL), url.string());
        items.push_back(std::move(item));
    }
    return writeItems(items);
}

bool X11Pasteboard::setString(std::string_view value, const std::string& type) {
    if (!written_) return false;  // only our own pending write can be amended
    if (written_->empty()) written_->emplace_back();
    written_->front().setString(type, value);
    return true;
}

bool X11Pasteboard::shareWriteAsPrimarySelection() {
    if (!written_) return false;
    alsoPrimary_ = true;
    return true;
}

void X11Pasteboard::commit() {
    if (!written_) return;
    const auto formats = ClipboardMimeTypes::formats(*written_);
    written_.reset();
    const auto mimeData = [&formats] {
        auto* mime = new QMimeData;
        for (const auto& format : formats)
            mime->setData(QString::fromStdString(format.mimeType),
                          QByteArray(reinterpret_cast<const char*>(format.data.data()),
                                     static_cast<qsizetype>(format.data.size())));
        return mime;
    };
    QGuiApplication::clipboard()->setMimeData(mimeData(), QClipboard::Clipboard);
    if (std::exchange(alsoPrimary_, false)) QGuiApplication::clipboard()->setMimeData(mimeData(), QClipboard::Selection);
}

} // namespace kivo
