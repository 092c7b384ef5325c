#include "KivoCore/Commands/Command.h"

#include "Platform/Hash.h"

#include <array>
#include <utility>

namespace kivo {

namespace {

using Target = Command::Target;

void appendCase(std::size_t& seed, const Target::App& c) { hashAppend(seed, c.url); }
void appendCase(std::size_t& seed, const Target::Url& c) { hashAppend(seed, c.url); }
void appendCase(std::size_t& seed, const Target::Shell& c) { hashAppend(seed, c.commandLine); }
void appendCase(std::size_t& seed, const Target::MenuItem& c) { hashAppend(seed, c.item); }
void appendCase(std::size_t& seed, const Target::SettingsRow& c) { hashAppend(seed, c.row); }
void appendCase(std::size_t& seed, const Target::File& c) { hashAppend(seed, c.url); }
void appendCase(std::size_t& seed, const Target::Definition& c) { hashAppend(seed, c.definition); }
void appendCase(std::size_t&, const Target::StopKeepingAwake&) {}
void appendCase(std::size_t&, const Target::LockScreen&) {}
void appendCase(std::size_t& seed, const Target::Clipboard& c) {
    hashAppend(seed, c.id);
    hashAppend(seed, c.sourceAppID);
}

} // namespace

std::string_view rawValue(Command::Kind kind) {
    using Kind = Command::Kind;
    // Without a default: a new kind fails the build here until it has its label.
    switch (kind) {
    case Kind::app: return "Application";
    case Kind::setting: return "System Settings";
    case Kind::action: return "Action";
    case Kind::menuItem: return "Menu";
    case Kind::webSearch: return "Web Search";
    case Kind::capability: return "App Action";
    case Kind::settingRow: return "Setting";
    case Kind::file: return "File";
    case Kind::folder: return "Folder";
    case Kind::clipboard: return "Clipboard";
    }
    return {};
}

template <>
std::optional<Command::Kind> fromRaw<Command::Kind>(std::string_view raw) {
    // The kinds are numbered from 0; the first number without a label is past the last kind.
    for (int position = 0;; ++position) {
        const auto kind = static_cast<Command::Kind>(position);
        const std::string_view label = rawValue(kind);
        if (label.empty()) return std::nullopt;
        if (label == raw) return kind;
    }
}

std::size_t Command::Target::hash() const {
    return hashVariant(value_, [](std::size_t& seed, const auto& c) { appendCase(seed, c); });
}

Command::Command(std::string id, std::string title, Kind kind, std::string hint, std::string detail,
                 std::string shortcut, Target target, std::optional<FileDetail> fileDetail)
    : id_(std::move(id)), title_(std::move(title)), kind_(kind), hint_(std::move(hint)), detail_(std::move(detail)),
      fileDetail_(std::move(fileDetail)), shortcut_(std::move(shortcut)), target_(std::move(target)) {}

std::optional<ActionDefinition> Command::definition() const {
    if (auto d = target_.getIf<Target::Definition>()) return d->definition;
    return std::nullopt;
}

std::size_t Command::hash() const {
    std::size_t seed = 0;
    hashAppend(seed, id_);
    hashAppend(seed, title_);
    hashAppend(seed, kind_);
    hashAppend(seed, hint_);
    hashAppend(seed, detail_);
    hashAppend(seed, fileDetail_);
    hashAppend(seed, shortcut_);
    hashAppend(seed, target_);
    return seed;
}

} // namespace kivo

std::size_t std::hash<kivo::Command::FileDetail>::operator()(const kivo::Command::FileDetail& detail) const {
    std::size_t seed = 0;
    kivo::hashAppend(seed, detail.folder);
    kivo::hashAppend(seed, detail.size);
    kivo::hashAppend(seed, detail.day);
    return seed;
}
