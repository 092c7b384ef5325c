#pragma once
// Keeps an instance started as a test host out of the way: it swallows every mouse button,
// drag, key, modifier and scroll event the application receives. With the guard in place the
// launch goes no further, so the host opens no window and registers no shortcut.
#include <QObject>

#include <optional>
#include <string>

class QEvent;

namespace kivo {

class TestHostGuard final : public QObject {
public:
    static constexpr const char* environmentKey = "KIVO_TEST_HOST";

    // Only the exact value "1" asks for the guard.
    static bool requested(const std::optional<std::string>& environmentValue);
    static bool swallows(const QEvent& event);

    // Filters every object of the application for as long as the guard exists.
    explicit TestHostGuard(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kivo
