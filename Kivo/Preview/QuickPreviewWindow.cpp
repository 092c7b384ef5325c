#include "Kivo/Preview/QuickPreviewWindow.h"

#include "Platform/Qt/QtScreens.h"

#include <QAudioOutput>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <algorithm>
#include <mutex>

namespace kivo {

// Hands the current item's pictures to the QML view, which asks for them by URL.
class PreviewImages final : public QQuickImageProvider {
public:
    static constexpr const char* id = "kivopreview";

    PreviewImages() : QQuickImageProvider(QQuickImageProvider::Image) {}

    void set(QImage content, QImage icon) {
        QMutexLocker lock(&mutex_);
        content_ = std::move(content);
        icon_ = std::move(icon);
    }

    QImage requestImage(const QString& name, QSize* size, const QSize&) override {
        QMutexLocker lock(&mutex_);
        const QImage image = name.startsWith(QStringLiteral("icon/")) ? icon_ : content_;
        if (size) *size = image.size();
        return image;
    }

private:
    QMutex mutex_;
    QImage content_;
    QImage icon_;
};

QuickPreviewWindow::QuickPreviewWindow(const QUrl& source) : view_(std::make_unique<QQuickView>()) {
    static std::once_flag registered;
    std::call_once(registered, [] {
        // For its Kind only: the view compares against it instead of spelling kinds as text.
        qmlRegisterUncreatableType<QuickPreviewWindow>("Kivo", 1, 0, "QuickPreviewWindow",
                                                       QStringLiteral("made by the app"));
    });
    view_->setFlags(windowFlags);
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    view_->setTitle(QStringLiteral("Kivo"));
    // The launcher keeps the keyboard focus while the preview follows its selection.
    view_->setProperty("_q_showWithoutActivating", true);
    images_ = new PreviewImages;
    view_->engine()->addImageProvider(QString::fromLatin1(PreviewImages::id), images_);
    view_->installEventFilter(this);
    connect(view_.get(), &QWindow::visibleChanged, this, [this] {
        // However the window went away, nothing keeps playing behind it.
        if (!view_->isVisible()) stopPlayback();
        if (delegate_) delegate_->previewDidChangeVisibility();
    });
    connect(view_.get(), &QWindow::activeChanged, this, [this] {
        const bool active = view_->isActive();
        if (wasActive_ && !active && delegate_) delegate_->previewDidResignKey();
        wasActive_ = active;
    });
    view_->setInitialProperties({{QStringLiteral("preview"), QVariant::fromValue(static_cast<QObject*>(this))}});
    view_->setSource(source);
}

QuickPreviewWindow::~QuickPreviewWindow() {
    delegate_ = nullptr;
    // Stopped and gone before the view, whose video item the player may still draw into; the
    // media pipeline complains when it is torn down while it runs.
    stopPlayback();
    delete player_;
    view_->removeEventFilter(this);
    disconnect(view_.get(), nullptr, this, nullptr);
}

QuickPreviewWindow::Kind QuickPreviewWindow::kind() const {
    if (!item_.content) return Kind::Loading;
    const PreviewContent::Body& body = item_.content->body;
    if (std::holds_alternative<PreviewContent::Image>(body)) return Kind::Image;
    if (std::holds_alternative<PreviewContent::Text>(body)) return Kind::Text;
    if (std::holds_alternative<PreviewContent::Document>(body)) return Kind::Document;
    // Without the file there is nothing to play.
    if (const auto* media = std::get_if<PreviewContent::Media>(&body); media && item_.file.isLocalFile())
        return media->video ? Kind::Video : Kind::Audio;
    return Kind::File;
}

QString QuickPreviewWindow::text() const {
    const auto* text = item_.content ? std::get_if<PreviewContent::Text>(&item_.content->body) : nullptr;
    return text ? text->text : QString();
}

bool QuickPreviewWindow::truncated() const {
    const auto* text = item_.content ? std::get_if<PreviewContent::Text>(&item_.content->body) : nullptr;
    return text && text->truncated;
}

QUrl QuickPreviewWindow::imageSource() const {
    return QUrl(QStringLiteral("image://%1/content/%2").arg(QString::fromLatin1(PreviewImages::id)).arg(serial_));
}

QUrl QuickPreviewWindow::iconSource() const {
    return QUrl(QStringLiteral("image://%1/icon/%2").arg(QString::fromLatin1(PreviewImages::id)).arg(serial_));
}

bool QuickPreviewWindow::missing() const {
    const auto* file = item_.content ? std::get_if<PreviewContent::File>(&item_.content->body) : nullptr;
    return file && !file->exists;
}

QString QuickPreviewWindow::position() const {
    if (item_.count < 2) return {};
    return QStringLiteral("%1 / %2").arg(item_.index + 1).arg(item_.count);
}

QString QuickPreviewWindow::pageLabel() const {
    const auto* document = item_.content ? std::get_if<PreviewContent::Document>(&item_.content->body) : nullptr;
    if (!document) return {};
    return QStringLiteral("Page %1 of %2").arg(document->pageIndex + 1).arg(document->pageCount);
}

QString QuickPreviewWindow::note() const {
    const auto* file = item_.content ? std::get_if<PreviewContent::File>(&item_.content->body) : nullptr;
    if (file && file->locked) return QStringLiteral("This document is protected with a password.");
    return {};
}

bool QuickPreviewWindow::playing() const {
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

qint64 QuickPreviewWindow::playbackPosition() const { return player_ ? player_->position() : 0; }

qint64 QuickPreviewWindow::playbackDuration() const { return player_ ? player_->duration() : 0; }

QString QuickPreviewWindow::formatTime(qint64 milliseconds) {
    const qint64 seconds = std::max<qint64>(0, milliseconds) / 1000;
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString QuickPreviewWindow::timeLabel() const {
    const QString position = formatTime(playbackPosition());
    return playbackDuration() > 0 ? position + QStringLiteral(" / ") + formatTime(playbackDuration()) : position;
}

QString QuickPreviewWindow::playbackError() const {
    if (!player_ || player_->error() == QMediaPlayer::NoError) return {};
    return player_->errorString().isEmpty() ? QStringLiteral("This file cannot be played.") : player_->errorString();
}

QUrl QuickPreviewWindow::mediaSource() const { return player_ ? player_->source() : QUrl(); }

void QuickPreviewWindow::togglePlayback() {
    if (!player_ || player_->source().isEmpty()) return;
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
    else
        player_->play();
}

void QuickPreviewWindow::seek(qint64 milliseconds) {
    if (player_ && player_->isSeekable()) player_->setPosition(std::max<qint64>(0, milliseconds));
}

void QuickPreviewWindow::play(const QUrl& file) {
    if (!player_) {
        player_ = new QMediaPlayer(this);
        player_->setAudioOutput(new QAudioOutput(player_));
        connect(player_, &QMediaPlayer::playbackStateChanged, this, &QuickPreviewWindow::playbackChanged);
        connect(player_, &QMediaPlayer::positionChanged, this, &QuickPreviewWindow::playbackChanged);
        connect(player_, &QMediaPlayer::durationChanged, this, &QuickPreviewWindow::playbackChanged);
        connect(player_, &QMediaPlayer::errorOccurred, this, &QuickPreviewWindow::playbackChanged);
        // Set once: a sound leaves the hidden video item empty, and swapping the output of a
        // live pipeline leaves an element behind.
        if (hasContent()) player_->setVideoOutput(view_->rootObject()->findChild<QObject*>(QStringLiteral("video")));
    }
    player_->setSource(file);
    // Shown means played, as a previewer does; the button, or Space where nothing else takes
    // it, pauses.
    player_->play();
    emit playbackChanged();
}

void QuickPreviewWindow::stopPlayback() {
    if (!player_ || player_->source().isEmpty()) return;
    player_->stop();
    player_->setSource(QUrl());
    emit playbackChanged();
}

bool QuickPreviewWindow::isVisible() const { return view_->isVisible(); }

bool QuickPreviewWindow::isKey() const { return view_->isActive(); }

void QuickPreviewWindow::orderFront(const QRectF& frame) {
    view_->setGeometry(QtScreens().flipped(frame).toRect());
    view_->show();
    view_->raise();
}

void QuickPreviewWindow::orderOut() {
    stopPlayback();
    view_->hide();
}

void QuickPreviewWindow::display(const PreviewItem& item) {
    const bool samePlayback = item.file == item_.file && item.content == item_.content;
    item_ = item;
    QImage picture;
    if (const auto* image = item.content ? std::get_if<PreviewContent::Image>(&item.content->body) : nullptr)
        picture = image->image;
    else if (const auto* document = item.content ? std::get_if<PreviewContent::Document>(&item.content->body) : nullptr)
        picture = document->page;
    images_->set(picture, item.icon.pixmap(iconSide, iconSide).toImage());
    ++serial_;
    const Kind shown = kind();
    if (shown != Kind::Audio && shown != Kind::Video)
        stopPlayback();
    else if (!samePlayback || mediaSource().isEmpty())
        play(item.file);
    view_->setTitle(item.name.isEmpty() ? QStringLiteral("Kivo") : item.name);
    emit itemChanged();
}

bool QuickPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_.get() && delegate_) {
        if (event->type() == QEvent::KeyPress) {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            if (delegate_->previewKey(key)) return true;
            if (key.key() == Qt::Key_Space && key.modifiers() == Qt::NoModifier && !mediaSource().isEmpty()) {
                togglePlayback();
                return true;
            }
        }
        if (event->type() == QEvent::Close) delegate_->previewWillClose();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kivo
