#include "Kivo/Preview/QuickPreviewWindow.h"
#include "tests/Kivo/QmlWarnings.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QQuickItem>
#include <gtest/gtest.h>

using namespace kivo;

TEST(QuickPreviewWindow, DrawsEachKindOfContentWithoutComplaint) {
    kivo::testing::QmlWarnings warnings;
    QuickPreviewWindow window;
    ASSERT_TRUE(window.hasContent()) << "the QML content loads";
    EXPECT_TRUE(window.view().flags().testFlags(QuickPreviewWindow::windowFlags));
    QQuickItem* root = window.view().rootObject();
    auto shows = [root](const char* part) { return root->findChild<QQuickItem*>(QString::fromUtf8(part))->isVisible(); };

    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    window.display({QStringLiteral("photo.png"), 0, 2, PreviewContent{"photo.png", PreviewContent::Image{picture, {8, 4}}}, {}});
    EXPECT_EQ(window.kind(), QuickPreviewWindow::Kind::Image);
    EXPECT_EQ(window.position(), QStringLiteral("1 / 2"));
    EXPECT_TRUE(shows("image"));
    EXPECT_FALSE(shows("text"));

    const QString markup = QStringLiteral("<b>not bold</b>");
    window.display({QStringLiteral("page.html"), 1, 2, PreviewContent{"page.html", PreviewContent::Text{markup, false}}, {}});
    EXPECT_EQ(window.text(), markup);
    EXPECT_EQ(window.kind(), QuickPreviewWindow::Kind::Text);
    EXPECT_TRUE(shows("text"));
    EXPECT_FALSE(shows("image"));

    QPixmap icon(32, 32);
    icon.fill(Qt::blue);
    window.display({QStringLiteral("gone.pdf"), 0, 1, PreviewContent{"gone.pdf", PreviewContent::File{false}}, QIcon(icon)});
    EXPECT_TRUE(window.missing());
    EXPECT_TRUE(shows("file"));
    EXPECT_TRUE(shows("fileIcon"));
    EXPECT_FALSE(shows("image"));
    EXPECT_EQ(window.position(), QString());

    window.display({QStringLiteral("tool.bin"), 0, 1, PreviewContent{"tool.bin", PreviewContent::File{true}}, {}});
    EXPECT_FALSE(window.hasIcon());
    EXPECT_FALSE(shows("fileIcon")) << "a file the desktop has no icon for shows its name alone";
    EXPECT_TRUE(shows("file"));
    window.display({QStringLiteral("slow.iso"), 0, 1, std::nullopt, {}});
    EXPECT_EQ(window.kind(), QuickPreviewWindow::Kind::Loading);
    EXPECT_TRUE(shows("file")) << "the name stands in while the content loads";
    EXPECT_FALSE(shows("fileIcon"));
    EXPECT_FALSE(shows("text"));
    EXPECT_EQ(warnings.text(), "");
}

TEST(QuickPreviewWindow, TellsItsDelegateWhenItIsHiddenOrClosed) {
    struct Delegate final : PreviewWindowDelegate {
        int visibilityChanges = 0;
        int closes = 0;
        int keys = 0;
        bool previewKey(const QKeyEvent&) override { return ++keys, true; }
        void previewDidResignKey() override {}
        void previewDidChangeVisibility() override { ++visibilityChanges; }
        void previewWillClose() override { ++closes; }
    } delegate;
    QuickPreviewWindow window;
    window.setDelegate(&delegate);

    window.orderFront(QRectF(100, 100, 560, 440));
    EXPECT_TRUE(window.isVisible());
    window.view().close();
    EXPECT_EQ(delegate.closes, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(delegate.visibilityChanges, 2);

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&window.view(), &down);
    EXPECT_EQ(delegate.keys, 1);
}
