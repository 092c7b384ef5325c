#pragma once
// A panel window that only records what the panel asks of it, and lets a test play the user
// dragging it around.
#include "Kivo/Panel/PanelWindow.h"

#include <optional>
#include <utility>
#include <vector>

namespace kivo::testing {

class RecordingPanelWindow final : public PanelWindow {
public:
    struct FrameChange {
        QRectF frame;
        bool animated;
        friend bool operator==(const FrameChange&, const FrameChange&) = default;
    };

    bool visible = false;
    QRectF currentFrame;
    std::vector<FrameChange> frameChanges;
    int keyCount = 0;
    int orderOutCount = 0;
    bool ignoresMouse = false;
    bool hasLayer = true;
    std::vector<PanelAppearance> appearancesSet;
    std::vector<VisibilityAnimation> animations;
    bool leftButtonDown = false;
    // Whether the window keeps the keyboard while it is shown.
    bool hasKey = true;

    bool isVisible() const override { return visible; }
    QRectF frame() const override { return currentFrame; }
    void setFrame(const QRectF& frame, bool animated) override {
        const bool moved = frame.topLeft() != currentFrame.topLeft();
        currentFrame = frame;
        frameChanges.push_back({frame, animated});
        if (moved && didMove_) didMove_();
    }
    void makeKeyAndOrderFront() override {
        visible = true;
        ++keyCount;
    }
    void orderOut() override {
        visible = false;
        ++orderOutCount;
    }
    void setIgnoresMouseEvents(bool ignores) override { ignoresMouse = ignores; }
    bool hasPresentationLayer() const override { return hasLayer; }
    void setAppearance(const PanelAppearance& appearance) override { appearancesSet.push_back(appearance); }
    void animateAppearance(const VisibilityAnimation& animation) override { animations.push_back(animation); }
    bool isLeftMouseButtonDown() const override { return leftButtonDown; }
    bool isKeyWindow() const override { return visible && hasKey; }
    void observeKeyPresses(KeyObserver observer) override { keyPressed = std::move(observer); }
    void observeShown(ShownObserver didShow) override { didShow_ = std::move(didShow); }
    // The display puts the window on screen, which a real one tells some time after it was shown,
    // at `at` where it tells when.
    void comeOnScreen(std::optional<Clock::TimePoint> at = std::nullopt) {
        if (didShow_) didShow_(at);
    }
    // What the window hands each key press to, as the panel set it.
    KeyObserver keyPressed;

    // A search field whose focus moves as a real window's would; none when no field has it.
    std::optional<FieldFocus> field = FieldFocus{};
    bool windowHasFocus = false;
    // The field the window took the focus from, and whether it still takes it back.
    std::optional<FieldFocus> takenField;
    bool fieldAcceptsFocus = true;
    std::optional<FieldFocus> focusedField() const override { return field; }
    bool focusWindowItself() override {
        if (!field) return false;
        takenField = std::exchange(field, std::nullopt);
        windowHasFocus = true;
        return true;
    }
    bool windowItselfHasFocus() const override { return windowHasFocus; }
    bool focusField() override {
        if (!takenField || !fieldAcceptsFocus) return false;
        field = std::exchange(takenField, std::nullopt);
        windowHasFocus = false;
        return true;
    }
    void selectInFocusedField(const FieldSelection& selection) override {
        if (field) field->selection = selection;
    }
    void observeMoves(std::function<void()> willMoveByUser, std::function<void()> didMove) override {
        willMoveByUser_ = std::move(willMoveByUser);
        didMove_ = std::move(didMove);
    }

    // The user presses the background and starts to drag.
    void beginUserDrag() {
        leftButtonDown = true;
        if (willMoveByUser_) willMoveByUser_();
    }
    // The window arrives at `origin`, moved by whoever is moving it.
    void moveTo(QPointF origin) {
        currentFrame.moveTopLeft(origin);
        if (didMove_) didMove_();
    }
    bool observesMoves() const { return willMoveByUser_ && didMove_; }

private:
    std::function<void()> willMoveByUser_;
    std::function<void()> didMove_;
    ShownObserver didShow_;
};

} // namespace kivo::testing
