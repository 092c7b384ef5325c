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

constexpr std::array<std::pair<Command::Kind, std::string_view>, 10> kindLabels{{
    {Command::Kind::app, "Application"},
    {Command::Kind::setting, "System Settings"},
    {Command::Kind::action, "Action"},
    {Command::Kind::menuItem, "Menu"},
    {Command::Kind::webSearch, "Web Search"},
    {Command::Kind::capability, "App Action"},
    {Command::Kind::settingRow, "Setting"},
    {Command::Kind::file, "File"},
    {Command::Kind::folder, "Folder"},
    {Command::Kind::clipboard, "Clipboard"},
}};

} // namespace

std::string_view rawValue(Command::Kind kind) {
    for (const auto& [k, label] : kindLabels) {
        if (k == kind) return label;
    }
    return {};
}

template <>
std::optional<Command::Kind> fromRaw<Command::Kind>(std::string_view raw) {
    for (const auto& [kind, label] : kindLabels) {
        if (label == raw) return kind;
    }
    return std::nullopt;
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
