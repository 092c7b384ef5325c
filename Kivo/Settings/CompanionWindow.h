#pragma once
// The settings window: made once on first use and kept for the life of the process. Its
// presenters bring it forward (on the Clipboard or Privacy section when asked), mark it open
// and switch to the regular activation policy; closing, by the close button or Escape, only
// hides it and returns to the accessory policy unless an update dialog is open. The section
// shown survives closing. Main thread only.
#include "Kivo/Settings/AppActivation.h"
#include "Kivo/Settings/CompanionNavigation.h"
#include "Kivo/Settings/CompanionView.h"
#include "Kivo/Settings/CompanionWindowHost.h"

#include <QObject>
#include <functional>
#include <memory>
#include <string_view>

namespace kivo {

class CompanionWindow final : public QObject {
public:
    using MakeHost = std::function<std::unique_ptr<CompanionWindowHost>(CompanionView& view)>;

    static constexpr std::string_view title = "Kivo Settings";

    CompanionWindow(CompanionView::Services services, CompanionView::Callbacks callbacks, AppActivation& activation,
                    const MakeHost& makeHost, QObject* parent = nullptr);
    ~CompanionWindow() override;

    CompanionNavigation& navigation() { return *navigation_; }
    CompanionView& view() { return *view_; }
    CompanionWindowHost& host() { return *host_; }

    // On the Clipboard section, and on Privacy, which holds the search folders.
    void presentClipboard() { present(CompanionSection::clipboard); }
    void presentFileFolders() { present(CompanionSection::privacy); }
    // On whatever section the window showed last.
    void show() { present(std::nullopt); }

    void close();
    // Escape: closes as the close button does.
    void cancelOperation() { close(); }
    // A key press in the window: a shortcut being recorded takes every key, Escape included;
    // otherwise Escape and Close Window (Ctrl+W) close, and Quit (Ctrl+Q) quits. True when the
    // press was used.
    bool keyPressed(const KeyEvent& event);

    // Quits Kivo; set by the shell.
    std::function<void()> onQuit = [] {};

private:
    void present(std::optional<CompanionSection> section);

    CompanionView::Services services_;
    AppActivation& activation_;
    std::unique_ptr<CompanionNavigation> navigation_;
    std::unique_ptr<CompanionView> view_;
    std::unique_ptr<CompanionWindowHost> host_;
};

} // namespace kivo
