#pragma once
// Stops the text caret blinking once the user has left the panel alone for a while, as desktop
// text fields do: every blink redraws the whole panel, which is most of what an idle open panel
// costs. Any key brings the blinking back. The blink rate is the application's, shared by every
// text field, so it is put back whenever the panel goes.
#include <QObject>
#include <QTimer>
#include <chrono>

namespace kivo {

class CaretBlink final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds restAfter{10};

    explicit CaretBlink(QObject* parent = nullptr);
    ~CaretBlink() override;

    // The panel showed or the user typed: blink again, and rest after `restAfter` from now.
    void wake();
    // The panel went: the caret blinks as the desktop says, and no rest is pending.
    void stop();
    // Time is up: the caret stays lit without blinking until the next wake.
    void rest();

    bool isResting() const { return resting_; }
    const QTimer& timer() const { return timer_; }

private:
    void restore();

    QTimer timer_;
    int flashTime_;
    bool resting_ = false;
};

} // namespace kivo
