#pragma once
// Where the catalog's System Settings panes open on this desktop: the matching page of GNOME's
// or KDE's settings program, chosen by the session's desktop and what is installed.
#include "Kivo/Runner/ToolTranslator.h"
#include "KivoCore/Actions/ProcessCall.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kivo {

class SettingsPages {
public:
    enum class Program { none, gnome, kde };

    static constexpr const char* gnomeControlCenter = "/usr/bin/gnome-control-center";
    static constexpr const char* kdeSystemSettings = "/usr/bin/systemsettings";

    explicit SettingsPages(Program program) : program_(program) {}
    // The desktop's own program where installed, else whichever of the two is.
    static SettingsPages forDesktop(const ToolTranslator::Desktop& desktop);

    // The call that opens the pane's page; none when the program has no such page, or there is
    // no program.
    std::optional<ProcessCall> page(std::string_view paneID) const;
    Program program() const { return program_; }
    // The catalog panes the table has a page for on either desktop.
    static std::vector<std::string_view> paneIDs();

private:
    Program program_;
};

} // namespace kivo
