#pragma once
// The clipboard preferences as the history controller reads them.
#include "Kivo/Clipboard/ClipboardModelServices.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"

namespace kivo {

class ClipboardPreferencesSettings final : public ClipboardModelSettings {
public:
    explicit ClipboardPreferencesSettings(ClipboardPreferences& preferences) : preferences_(preferences) {}
    ClipboardLimits limits() const override { return preferences_.limits(); }
    std::string separator() const override { return preferences_.separator(); }
    bool isEnabled() const override { return preferences_.isEnabled(); }
    void setEnabled(bool enabled) override { preferences_.setEnabled(enabled); }
    void setOnChange(std::function<void()> onChange) override { preferences_.onChange = std::move(onChange); }

private:
    ClipboardPreferences& preferences_;
};

} // namespace kivo
