#include "Kivo/Settings/QuickCompanionWindow.h"

#include "Platform/Qt/FallbackIcon.h"
#include "Kivo/Launcher/QmlTypes.h"
#include "Kivo/Settings/CompanionTokens.h"
#include "Kivo/Settings/CompanionWindow.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QScreen>

namespace kivo {

namespace {

class AppIconProvider final : public QQuickImageProvider {
public:
    explicit AppIconProvider(std::function<QIcon()> icon)
        : QQuickImageProvider(QQuickImageProvider::Image), icon_(std::move(icon)) {}

    QImage requestImage(const QString&, QSize* size, const QSize& requestedSize) override {
        const QSize wanted = requestedSize.isValid() ? requestedSize : QSize(256, 256);
        QIcon icon = icon_ ? icon_() : QIcon();
        // The page always shows an icon, drawn when the desktop offers none.
        if (icon.isNull()) icon = FallbackIcon::make(FallbackIcon::Shape::application);
        // Drawn into a cleared image: a pixmap of the display may keep stray pixels where it is clear.
        QImage image(wanted, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, QRect(QPoint(), wanted));
        painter.end();
        if (size) *size = image.size();
        return image;
    }

private:
    std::function<QIcon()> icon_;
};

} // namespace

// Another window of Kivo closing (a folder chooser, a dialog) counts as a window closing for
// the pages, as the settings window's own closing does.
class QuickCompanionWindow::OtherWindowsClosing final : public QObject {
public:
    explicit OtherWindowsClosing(QuickCompanionWindow& owner) : owner_(owner) { qApp->installEventFilter(this); }
    ~OtherWindowsClosing() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched->isWindowType() && watched != owner_.view_.get())
            owner_.onEvent(CompanionWindowEvent::windowWillClose);
        return false;
    }

private:
    QuickCompanionWindow& owner_;
};

QuickCompanionWindow::QuickCompanionWindow(CompanionView& view, std::function<QIcon()> appIcon, const QUrl& source)
    : view_(std::make_unique<QQuickView>()) {
    registerQmlTypes();
    registerCompanionQmlTypes();
    view_->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                    Qt::WindowMinimizeButtonHint);
    view_->setTitle(QString::fromUtf8(CompanionWindow::title.data(), static_cast<qsizetype>(CompanionWindow::title.size())));
    // The size is fixed: equal minimum and maximum tell the window manager it cannot be resized.
    const QSize size(static_cast<int>(CompanionLayout::contentWidth), static_cast<int>(CompanionLayout::contentHeight));
    view_->setMinimumSize(size);
    view_->setMaximumSize(size);
    view_->resize(size);
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    view_->setColor(CompanionTokens().windowBackground());
    view_->engine()->addImageProvider(QString::fromLatin1(iconProviderName), new AppIconProvider(std::move(appIcon)));
    view_->setInitialProperties({{QStringLiteral("view"), QVariant::fromValue(static_cast<QObject*>(&view))},
                                 {QStringLiteral("window"), QVariant::fromValue(static_cast<QObject*>(this))}});
    view_->setSource(source);
    view_->installEventFilter(this);
    otherWindows_ = std::make_unique<OtherWindowsClosing>(*this);
    followDesktop();
    // Centred once; afterwards the window stays where the user puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size);
        frame.moveCenter(screen->availableGeometry().center());
        view_->setPosition(frame.topLeft());
    }
}

QuickCompanionWindow::~QuickCompanionWindow() { view_->removeEventFilter(this); }

void QuickCompanionWindow::startUserMove() { view_->startSystemMove(); }

void QuickCompanionWindow::deminiaturize() {
    view_->setWindowStates(view_->windowStates() & ~Qt::WindowMinimized);
}

void QuickCompanionWindow::makeKeyAndOrderFront() {
    view_->show();
    view_->raise();
    view_->requestActivate();
}

void QuickCompanionWindow::followDesktop() {
    connect(view_.get(), &QWindow::activeChanged, this, [this] {
        onEvent(view_->isActive() ? CompanionWindowEvent::windowDidBecomeKey : CompanionWindowEvent::windowDidResignKey);
    });
    connect(view_.get(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state == Qt::WindowMinimized) onEvent(CompanionWindowEvent::windowDidMiniaturize);
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        onEvent(state == Qt::ApplicationActive ? CompanionWindowEvent::appDidBecomeActive
                                               : CompanionWindowEvent::appDidResignActive);
    });
    // The input method's locale follows the keyboard layout where the platform reports one.
    if (QInputMethod* input = QGuiApplication::inputMethod())
        connect(input, &QInputMethod::localeChanged, this, [this] { onEvent(CompanionWindowEvent::keyboardLayoutChanged); });
}

bool QuickCompanionWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_.get()) return false;
    if (event->type() == QEvent::KeyboardLayoutChange) onEvent(CompanionWindowEvent::keyboardLayoutChanged);
    if (event->type() == QEvent::Close) {
        // The window is kept; its owner hides it and updates the activation state.
        event->ignore();
        onCloseRequested();
        return true;
    }
    if (event->type() == QEvent::KeyPress) return onKeyPress(KeyEvent::fromQt(*static_cast<QKeyEvent*>(event)));
    return false;
}

} // namespace kivo
