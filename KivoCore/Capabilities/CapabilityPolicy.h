#pragma once
// The fixed tables that keep destructive or useless actions of scriptable apps out of the
// launcher, and that rename a few apps and items. Comparisons are exact and case-sensitive.
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kivo::CapabilityPolicy {

// Eight-character event codes (class then id) of commands that are never offered.
const std::unordered_set<std::string>& blockedEvents();
// Lower-case words; a command whose name holds one of them is never offered.
const std::unordered_set<std::string>& blockedWords();
// Codes of container properties whose inner properties are never offered.
const std::unordered_set<std::string>& blockedContainers();
// Codes of properties that are never offered.
const std::unordered_set<std::string>& blockedProperties();
// Bundle id -> display name used in place of the bundle's file name.
const std::unordered_map<std::string, std::string>& appNames();
// Capability id -> hint of its command, in place of the definition's description.
const std::unordered_map<std::string, std::string>& hints();
// Capability id -> title of its command, in place of the one made from the definition's names,
// where the desktop calls the setting otherwise. Matching still reads the definition's name.
const std::unordered_map<std::string, std::string>& titles();

} // namespace kivo::CapabilityPolicy
