#pragma once
// The one record every source of the launcher produces and every consumer reads: an app,
// a settings pane, an action, a menu item, a file, a web search or a clipboard entry.
#include "KivoCore/Accessibility/MenuItemRef.h"
#include "KivoCore/Accessibility/SettingsRowRef.h"
#include "KivoCore/Actions/ActionDefinition.h"
#include "Platform/TaggedUnion.h"
#include "Platform/RawValue.h"
#include "Platform/Url.h"
#include "Platform/Uuid.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kivo {

struct FileEntry;

class Command {
public:
    // The raw value is also the label shown on rows and sent to the assistant.
    enum class Kind { app, setting, action, menuItem, webSearch, capability, settingRow, file, folder, clipboard };

    // Target's cases, apart so that its base can name them.
    struct TargetCases {
        struct App {
            kivo::Url url;  // the application bundle
            friend bool operator==(const App&, const App&) = default;
        };
        struct Url {
            kivo::Url url;
            friend bool operator==(const Url&, const Url&) = default;
        };
        struct Shell {
            std::string commandLine;
            friend bool operator==(const Shell&, const Shell&) = default;
        };
        struct MenuItem {
            MenuItemRef item;
            friend bool operator==(const MenuItem&, const MenuItem&) = default;
        };
        struct SettingsRow {
            SettingsRowRef row;
            friend bool operator==(const SettingsRow&, const SettingsRow&) = default;
        };
        struct File {
            kivo::Url url;
            friend bool operator==(const File&, const File&) = default;
        };
        struct Definition {
            ActionDefinition definition;
            friend bool operator==(const Definition&, const Definition&) = default;
        };
        struct StopKeepingAwake {
            friend bool operator==(const StopKeepingAwake&, const StopKeepingAwake&) = default;
        };
        struct LockScreen {
            friend bool operator==(const LockScreen&, const LockScreen&) = default;
        };
        struct Clipboard {
            Uuid id;                  // the clipboard entry
            std::string sourceAppID;  // bundle id of the app the copy came from
            friend bool operator==(const Clipboard&, const Clipboard&) = default;
        };
        using Variant = std::variant<App, Url, Shell, MenuItem, SettingsRow, File, Definition, StopKeepingAwake,
                                     LockScreen, Clipboard>;
    };

    // What running the command does.
    class Target : public TargetCases, public TaggedUnion<Target, TargetCases::Variant> {
    public:
        using TaggedUnion::TaggedUnion;
        static Target app(kivo::Url url) { return App{std::move(url)}; }
        static Target url(kivo::Url url) { return Url{std::move(url)}; }
        static Target shell(std::string commandLine) { return Shell{std::move(commandLine)}; }
        static Target menuItem(MenuItemRef item) { return MenuItem{std::move(item)}; }
        static Target settingsRow(SettingsRowRef row) { return SettingsRow{std::move(row)}; }
        static Target file(kivo::Url url) { return File{std::move(url)}; }
        static Target definition(ActionDefinition definition) { return Definition{std::move(definition)}; }
        static Target stopKeepingAwake() { return StopKeepingAwake{}; }
        static Target lockScreen() { return LockScreen{}; }
        static Target clipboard(Uuid id, std::string sourceAppID) { return Clipboard{id, std::move(sourceAppID)}; }

        std::size_t hash() const;
    };

    // Display strings of a file or folder result.
    struct FileDetail {
        std::string folder;
        std::string size;
        std::string day;
        friend bool operator==(const FileDetail&, const FileDetail&) = default;
    };

    Command(std::string id, std::string title, Kind kind, std::string hint, std::string detail, std::string shortcut,
            Target target, std::optional<FileDetail> fileDetail);
    // The row of a file or folder found in a search folder: named after it, detailed with its
    // folder (home shown as "~"), size and day, and opened or revealed through its URL.
    Command(const FileEntry& file, const std::optional<std::string>& homeFolder);

    // Stable identity; its prefix ("app.", "menu.", "file." ...) tells the source.
    const std::string& id() const { return id_; }
    const std::string& title() const { return title_; }
    Kind kind() const { return kind_; }
    const std::string& hint() const { return hint_; }
    const std::string& detail() const { return detail_; }
    const std::optional<FileDetail>& fileDetail() const { return fileDetail_; }
    const std::string& shortcut() const { return shortcut_; }
    const Target& target() const { return target_; }

    // By kind alone: a file row stays a file row whatever its target.
    bool isFileResult() const { return kind_ == Kind::file || kind_ == Kind::folder; }
    std::optional<ActionDefinition> definition() const;

    std::size_t hash() const;
    friend bool operator==(const Command&, const Command&) = default;

private:
    std::string id_;
    std::string title_;
    Kind kind_;
    std::string hint_;
    std::string detail_;
    std::optional<FileDetail> fileDetail_;
    std::string shortcut_;
    Target target_;
};

std::string_view rawValue(Command::Kind kind);
template <>
std::optional<Command::Kind> fromRaw<Command::Kind>(std::string_view raw);

} // namespace kivo

template <>
struct std::hash<kivo::Command::Kind> : kivo::RawValueHash<kivo::Command::Kind> {};
template <>
struct std::hash<kivo::Command::Target> {
    std::size_t operator()(const kivo::Command::Target& target) const { return target.hash(); }
};
template <>
struct std::hash<kivo::Command::FileDetail> {
    std::size_t operator()(const kivo::Command::FileDetail& detail) const;
};
template <>
struct std::hash<kivo::Command> {
    std::size_t operator()(const kivo::Command& command) const { return command.hash(); }
};
