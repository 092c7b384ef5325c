/*
 * Draws one PreviewItem in a QML view and plays its sound or film. display stores the item, hands
 * its picture and icon to PreviewImages, bumps serial_ so the view's image URLs change, starts or
 * stops playback_ by kind, and emits itemChanged so the QML re-reads every property. The property
 * getters derive what to draw from item_ alone. The view's visibility and focus signals, and its
 * filtered key and close events, go to the delegate when one is set.
 */
#include "Kivo/Preview/QuickPreviewWindow.h"

#include "Kivo/Preview/VideoFrameItem.h"
#include "Platform/Qt/QtScreens.h"

#include <QKeyEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <mutex>

namespace kivo {

// Hands the current item's pictures to the QML view, which asks for them by URL.
class PreviewImages final : public QQuickImageProvider {
public:
    static constexpr const char* id = "kivopreview";

    PreviewImages() : QQuickImageProvider(QQuickImageProvider::Image) {}

    // The lock keeps requestImage from reading a picture while set replaces it.
    void set(QImage content, QImage icon) {
        QMutexLocker lock(&mutex_);
        content_ = std::move(content);
        icon_ = std::move(icon);
    }

    QImage requestImage(const QString& name, QSize* size, const QSize&) override {
        QMutexLocker lock(&mutex_);
        // The name is the URL's path after the provider id, e.g. "icon/4" or "content/4". The
        // serial number after the slash is ignored here and only makes each item's URL new.
        const QImage image = name.startsWith(QStringLiteral("icon/")) ? icon_ : content_;
        if (size) *size = image.size();
        return image;
    }

private:
    QMutex mutex_;
    QImage content_;
    QImage icon_;
};

QuickPreviewWindow::QuickPreviewWindow(const QUrl& source)
    : view_(std::make_unique<QQuickView>()),
      playback_([this]() -> QObject* {
          return hasContent() ? view_->rootObject()->findChild<QObject*>(QStringLiteral("video")) : nullptr;
      }) {
    // QML types may be registered only once per process, while this window can be constructed more
    // than once.
    static std::once_flag registered;
    std::call_once(registered, [] {
        // For its Kind only: the view compares against it instead of spelling kinds as text.
        qmlRegisterUncreatableType<QuickPreviewWindow>("Kivo", 1, 0, "QuickPreviewWindow",
                                                       QStringLiteral("made by the app"));
        qmlRegisterUncreatableType<PreviewPlayback>("Kivo", 1, 0, "PreviewPlayback", QStringLiteral("made by the app"));
        qmlRegisterType<VideoFrameItem>("Kivo", 1, 0, "VideoFrameItem");
    });
    view_->setFlags(windowFlags);
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    view_->setTitle(QStringLiteral("Kivo"));
    // The launcher keeps the keyboard focus while the preview follows its selection.
    view_->setProperty("_q_showWithoutActivating", true);
    // The engine takes ownership of the provider; images_ is kept only to call set.
    images_ = new PreviewImages;
    view_->engine()->addImageProvider(QString::fromLatin1(PreviewImages::id), images_);
    view_->installEventFilter(this);
    connect(view_.get(), &QWindow::visibleChanged, this, [this] {
        // However the window went away, nothing keeps playing behind it.
        if (!view_->isVisible()) playback_.stop();
        if (delegate_) delegate_->previewDidChangeVisibility();
    });
    // Only a change from active to inactive is reported. wasActive_ holds the previous state, so a
    // window that never had focus reports nothing.
    connect(view_.get(), &QWindow::activeChanged, this, [this] {
        const bool active = view_->isActive();
        if (wasActive_ && !active && delegate_) delegate_->previewDidResignKey();
        wasActive_ = active;
    });
    // Set before setSource so the root object already has `preview` when it is created and its
    // bindings first evaluate.
    view_->setInitialProperties({{QStringLiteral("preview"), QVariant::fromValue(static_cast<QObject*>(this))}});
    view_->setSource(source);
}

QuickPreviewWindow::~QuickPreviewWindow() {
    // Cleared first so that signals raised while the view is torn down reach no delegate.
    delegate_ = nullptr;
    // Stopped before the view goes; the player itself goes with playback_.
    playback_.stop();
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
    // Reached for a File body and for media whose file is not local.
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
    // Empty for a single file; index 1 of 3 gives "2 / 3".
    if (item_.count < 2) return {};
    return QStringLiteral("%1 / %2").arg(item_.index + 1).arg(item_.count);
}

QString QuickPreviewWindow::pageLabel() const {
    const auto* document = item_.content ? std::get_if<PreviewContent::Document>(&item_.content->body) : nullptr;
    if (!document) return {};
    // pageIndex counts from 0, so index 0 of 5 gives "Page 1 of 5".
    return QStringLiteral("Page %1 of %2").arg(document->pageIndex + 1).arg(document->pageCount);
}

QString QuickPreviewWindow::note() const {
    const auto* file = item_.content ? std::get_if<PreviewContent::File>(&item_.content->body) : nullptr;
    if (file && file->locked) return QStringLiteral("This document is protected with a password.");
    return {};
}

bool QuickPreviewWindow::isVisible() const { return view_->isVisible(); }

bool QuickPreviewWindow::isKey() const { return view_->isActive(); }

void QuickPreviewWindow::orderFront(const QRectF& frame) {
    // The frame arrives in y-up desktop coordinates and is flipped into the toolkit's. raise after
    // show puts it above other windows, while _q_showWithoutActivating leaves the focus where it
    // was.
    view_->setGeometry(QtScreens().flipped(frame).toRect());
    view_->show();
    view_->raise();
}

void QuickPreviewWindow::orderOut() {
    // Stopped before hiding, although the visibility handler also stops it once the view is
    // hidden.
    playback_.stop();
    view_->hide();
}

void QuickPreviewWindow::display(const PreviewItem& item) {
    // Compared before item_ is replaced: redisplaying the same file with equal content keeps a
    // sound or film playing instead of restarting it.
    const bool samePlayback = item.file == item_.file && item.content == item_.content;
    item_ = item;
    QImage picture;
    if (const auto* image = item.content ? std::get_if<PreviewContent::Image>(&item.content->body) : nullptr)
        picture = image->image;
    else if (const auto* document = item.content ? std::get_if<PreviewContent::Document>(&item.content->body) : nullptr)
        picture = document->page;
    // Items that are neither image nor document clear the content picture. The icon is rendered
    // iconSide (128) pixels square.
    images_->set(picture, item.icon.pixmap(iconSide, iconSide).toImage());
    // The new serial changes both image URLs, e.g. ".../content/4" to ".../content/5", so the view
    // asks the provider again instead of using a cached picture.
    ++serial_;
    const Kind shown = kind();
    // Kinds other than Audio and Video stop playback. Media starts playing when the item differs
    // from the last one or the player has no source.
    if (shown != Kind::Audio && shown != Kind::Video)
        playback_.stop();
    else if (!samePlayback || playback_.source().isEmpty())
        playback_.play(item.file);
    view_->setTitle(item.name.isEmpty() ? QStringLiteral("Kivo") : item.name);
    emit itemChanged();
}

bool QuickPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    // Nothing is filtered while no delegate is set, so keys and closes then reach the view
    // unchanged.
    if (watched == view_.get() && delegate_) {
        if (event->type() == QEvent::KeyPress) {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            if (delegate_->previewKey(key)) return true;
            // Space with no modifiers pauses or resumes the loaded file, but only after the
            // delegate declined the key.
            if (key.key() == Qt::Key_Space && key.modifiers() == Qt::NoModifier && !playback_.source().isEmpty()) {
                playback_.toggle();
                return true;
            }
        }
        // The close is reported but not swallowed: the base filter returns false, so the window
        // still closes.
        if (event->type() == QEvent::Close) delegate_->previewWillClose();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kivo
