#pragma once
// The window the launcher panel drives: shown and hidden, placed and sized, and a content
// layer that carries the fade and glide. Geometry is in y-up desktop coordinates (Screens.h).
// The app's window is QuickPanelWindow; tests drive the panel through a recording one.
#include "Kivo/Keys/PanelKeyRouter.h"
#include "Kivo/Panel/VisibilityAnimation.h"
#include "Platform/Clock.h"

#include <QRectF>
#include <functional>
#include <optional>

class QKeyEvent;

namespace kivo {

// A selection in a text field, in UTF-16 code units.
struct FieldSelection {
    int location = 0;
    int length = 0;
    friend bool operator==(const FieldSelection&, const FieldSelection&) = default;
};

class PanelWindow {
public:
    // The text field that holds the keyboard focus: its text's length, its selection, and whether
    // an input method is composing in it.
    struct FieldFocus {
        int length = 0;
        FieldSelection selection;
        bool markedText = false;
        friend bool operator==(const FieldFocus&, const FieldFocus&) = default;
    };

    // An animated frame change runs this long with an ease-out curve.
    static constexpr double resizeDuration = 0.22;

    virtual ~PanelWindow() = default;

    virtual bool isVisible() const = 0;
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame, bool animated) = 0;
    // Shows the window above every other and gives it the keyboard focus.
    virtual void makeKeyAndOrderFront() = 0;
    virtual void orderOut() = 0;
    // While ignoring, clicks pass through the window to whatever lies below it.
    virtual void setIgnoresMouseEvents(bool ignores) = 0;

    // A window whose content failed to load has no layer to fade.
    virtual bool hasPresentationLayer() const = 0;
    // Sets the content's look at once, ending any animation of it.
    virtual void setAppearance(const PanelAppearance& appearance) = 0;
    // Runs the animation from now; the content rests at its end values afterwards.
    virtual void animateAppearance(const VisibilityAnimation& animation) = 0;

    virtual bool isLeftMouseButtonDown() const = 0;
    // `willMoveByUser` runs when the user starts to drag the window, `didMove` after every move
    // of the window, by the user or by the program. Empty functions stop the calls.
    virtual void observeMoves(std::function<void()> willMoveByUser, std::function<void()> didMove) = 0;
    // Whether the window has the keyboard focus.
    virtual bool isKeyWindow() const { return isVisible(); }
    // Gives the keyboard focus back to the window that had it before this one showed from hidden,
    // as this one starts to hide: keys typed from now on reach that window.
    virtual void returnFocus() {}
    // `didResignKey` runs each time the window loses the keyboard focus; an empty function stops it.
    virtual void observeKey(std::function<void()> didResignKey) { (void)didResignKey; }
    // `didShow` runs once the window is on screen after makeKeyAndOrderFront() showed it from
    // hidden, which can be a good part of a second later on a slow display, with when that was
    // as the window system tells it (none: as it is heard).
    using ShownObserver = std::function<void(std::optional<Clock::TimePoint> shownAt)>;
    virtual void observeShown(ShownObserver didShow) { (void)didShow; }
    // `keyPressed` sees every key press before the focused item, with the state of the text field
    // that has the focus (`routing` and `inFileResults` are left to the panel); true consumes it.
    using KeyObserver = std::function<bool(const QKeyEvent&, const PanelKeyRouter::Focus&)>;
    virtual void observeKeyPresses(KeyObserver keyPressed) { (void)keyPressed; }

    // The focused text field; none when the focus is on anything else.
    virtual std::optional<FieldFocus> focusedField() const { return std::nullopt; }
    // Takes the focus from the text field that has it and gives it to the window itself, which
    // then sees every key first; true when it moved. The field is remembered for focusField().
    virtual bool focusWindowItself() { return false; }
    // Whether the window itself, and no item of its content, has the focus.
    virtual bool windowItselfHasFocus() const { return false; }
    // Gives the focus back to the field focusWindowItself() took it from; true when it has it.
    virtual bool focusField() { return false; }
    // Selects that much of the focused text field's text.
    virtual void selectInFocusedField(const FieldSelection& selection) { (void)selection; }
};

} // namespace kivo
