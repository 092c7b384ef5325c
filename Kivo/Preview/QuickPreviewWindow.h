#pragma once
// The preview's real window: a small always-on-top window beside the launcher that draws the
// file in-process with QML (an image, a PDF page, plain text, or the icon and name), plays a
// sound or a film from the moment it is shown until another item replaces it or the window
// hides, and hands its keys, focus changes and closing to its delegate. Shown without taking
// the keyboard focus. Which of these it draws is decided here; the QML view only lays it out.
#include "Kivo/Preview/PreviewPlayback.h"
#include "Kivo/Preview/PreviewWindow.h"

#include <QObject>
#include <QQuickView>
#include <QUrl>
#include <memory>

namespace kivo {

class PreviewImages;

class QuickPreviewWindow final : public QObject, public PreviewWindow {
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY itemChanged)
    Q_PROPERTY(kivo::QuickPreviewWindow::Kind kind READ kind NOTIFY itemChanged)
    // The name shows under the icon of a file, and alone while the content loads.
    Q_PROPERTY(bool showsName READ showsName NOTIFY itemChanged)
    Q_PROPERTY(bool showsIcon READ showsIcon NOTIFY itemChanged)
    Q_PROPERTY(QString text READ text NOTIFY itemChanged)
    Q_PROPERTY(bool truncated READ truncated NOTIFY itemChanged)
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY itemChanged)
    Q_PROPERTY(QUrl iconSource READ iconSource NOTIFY itemChanged)
    Q_PROPERTY(bool hasIcon READ hasIcon NOTIFY itemChanged)
    // The file is gone; its name is still shown.
    Q_PROPERTY(bool missing READ missing NOTIFY itemChanged)
    // "2 / 3" while several files are previewed, else empty.
    Q_PROPERTY(QString position READ position NOTIFY itemChanged)
    // Under a PDF page: "Page 2 of 5".
    Q_PROPERTY(QString pageLabel READ pageLabel NOTIFY itemChanged)
    // Why a file shows only as icon and name, when there is more to say than its name.
    Q_PROPERTY(QString note READ note NOTIFY itemChanged)
    // The sound or film being played, with its controls.
    Q_PROPERTY(kivo::PreviewPlayback* playback READ playback CONSTANT)

public:
    // What the window draws. Capitalised, as QML reaches no other enum keys.
    enum class Kind { Loading, Image, Text, Document, Audio, Video, File };
    Q_ENUM(Kind)

    static constexpr const char* defaultSource = "qrc:/qt/qml/Kivo/qml/PreviewWindow.qml";
    static constexpr Qt::WindowFlags windowFlags = Qt::Tool | Qt::WindowStaysOnTopHint;
    static constexpr int iconSide = 128;

    explicit QuickPreviewWindow(const QUrl& source = QUrl(QString::fromLatin1(defaultSource)));
    ~QuickPreviewWindow() override;

    QQuickView& view() { return *view_; }
    bool hasContent() const { return view_->status() == QQuickView::Ready && view_->rootObject() != nullptr; }

    QString name() const { return item_.name; }
    Kind kind() const;
    bool showsName() const { return kind() == Kind::File || kind() == Kind::Loading; }
    bool showsIcon() const { return kind() == Kind::File && hasIcon(); }
    QString text() const;
    bool truncated() const;
    QUrl imageSource() const;
    QUrl iconSource() const;
    bool hasIcon() const { return !item_.icon.isNull(); }
    bool missing() const;
    QString position() const;
    QString pageLabel() const;
    QString note() const;

    PreviewPlayback* playback() { return &playback_; }

    bool isVisible() const override;
    bool isKey() const override;
    void orderFront(const QRectF& frame) override;
    void orderOut() override;
    void display(const PreviewItem& item) override;
    void setDelegate(PreviewWindowDelegate* delegate) override { delegate_ = delegate; }
    QWindow* handle() override { return view_.get(); }

signals:
    void itemChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<QQuickView> view_;
    // Owned by the view's engine.
    PreviewImages* images_ = nullptr;
    PreviewItem item_;
    // Gone before the view, whose video item the player may still draw into.
    PreviewPlayback playback_;
    // Changes with every item, so the view never shows a cached picture of an earlier one.
    quint64 serial_ = 0;
    PreviewWindowDelegate* delegate_ = nullptr;
    bool wasActive_ = false;
};

} // namespace kivo
