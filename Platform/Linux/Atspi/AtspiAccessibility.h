#pragma once
// Accessibility through AT-SPI, the desktop's accessibility bus. Trust means that the bus
// answers; there is no prompt that could grant it, and a bus missing when Kivo starts stays
// missing until Kivo starts again. An app's menu bar is presented in the shape
// the menu reader walks: an empty placeholder first (a Linux menu bar has no system menu), then
// each top-level menu with one menu element holding its items. Every call goes through one
// lock and blocks for at most the messaging timeout per call; never call it on the main thread,
// except isProcessTrusted(), which answers from the last check. A press never waits for the app
// to finish the item's work; apps whose bridge cannot take a press safely get the item's keys typed
// through `keyboard` where the item has keys.
#include "Platform/Accessibility.h"
#include "Platform/Linux/AppKeyboard.h"

#include <memory>

namespace kivo {

class AtspiAccessibility final : public Accessibility {
public:
    // Starts the first check of the bus in the background. `keyboard` (none: items are always pressed
    // through their action) must outlive this.
    explicit AtspiAccessibility(AppKeyboard* keyboard = nullptr);
    ~AtspiAccessibility() override;
    AtspiAccessibility(const AtspiAccessibility&) = delete;
    AtspiAccessibility& operator=(const AtspiAccessibility&) = delete;

    bool isProcessTrusted() override;
    bool isProcessTrustedWithPrompt() override { return isProcessTrusted(); }
    AXElement applicationElement(std::int32_t pid) override;
    void setMessagingTimeout(Seconds timeout) override;
    bool answers() override;

    // Checks the bus now and waits for the answer.
    bool checkTrust();

    struct Session;

private:
    std::shared_ptr<Session> session_;
};

} // namespace kivo
