/*
 * Checks that LazyPreviewWindow builds its real window only when something needs it on screen, and
 * that the delegate set earlier is passed on then. The factory lambda builds a CountingWindow,
 * which records each build, order-front, order-out, displayed name and delegate into a shared
 * Calls.
 */
#include "Kivo/Preview/LazyPreviewWindow.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace kivo {
namespace {

struct Calls {
    int made = 0;
    int fronts = 0;
    int outs = 0;
    std::vector<QString> shown;
    PreviewWindowDelegate* delegate = nullptr;
};

class CountingWindow final : public PreviewWindow {
public:
    explicit CountingWindow(Calls& calls) : calls_(calls) { ++calls_.made; }
    // Counts as visible while more order-fronts than order-outs have been recorded.
    bool isVisible() const override { return calls_.fronts > calls_.outs; }
    bool isKey() const override { return false; }
    void orderFront(const QRectF&) override { ++calls_.fronts; }
    void orderOut() override { ++calls_.outs; }
    void display(const PreviewItem& item) override { calls_.shown.push_back(item.name); }
    void setDelegate(PreviewWindowDelegate* delegate) override { calls_.delegate = delegate; }
    QWindow* handle() override { return nullptr; }

private:
    Calls& calls_;
};

class NoDelegate final : public PreviewWindowDelegate {
public:
    bool previewKey(const QKeyEvent&) override { return false; }
    void previewDidResignKey() override {}
    void previewDidChangeVisibility() override {}
    void previewWillClose() override {}
};

TEST(LazyPreviewWindowTest, MadeOnFirstUseWithTheDelegateGivenBefore) {
    Calls calls;
    LazyPreviewWindow window([&calls] { return std::make_unique<CountingWindow>(calls); });
    NoDelegate delegate;

    // What a start-up and a closing preview ask does not make the window.
    window.setDelegate(&delegate);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.isKey());
    window.orderOut();
    // Queries, a delegate and an order-out all stay with the wrapper, so no window exists yet.
    EXPECT_FALSE(window.isMade());
    EXPECT_EQ(calls.made, 0);

    PreviewItem item;
    item.name = QStringLiteral("a.txt");
    window.display(item);
    window.orderFront(QRectF(0, 0, 10, 10));
    // By now exactly one window exists; it holds the delegate set earlier and was shown the item.
    EXPECT_EQ(calls.made, 1);
    EXPECT_EQ(calls.delegate, &delegate);
    EXPECT_EQ(calls.shown, std::vector<QString>{QStringLiteral("a.txt")});
    EXPECT_TRUE(window.isVisible());
    window.orderOut();
    EXPECT_EQ(calls.outs, 1);
    EXPECT_FALSE(window.isVisible());

    window.setDelegate(nullptr);
    EXPECT_EQ(calls.delegate, nullptr);
    window.handle();
    // Later calls reach the window already built and never build a second one.
    EXPECT_EQ(calls.made, 1);
}

} // namespace
} // namespace kivo
