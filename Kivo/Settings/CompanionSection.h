#pragma once
// The sections of the settings window, in the order they are declared. Their raw values are
// also the labels of the section switcher.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace kivo {

enum class CompanionSection { general, privacy, clipboard, behavior, about };

constexpr std::array<CompanionSection, 5> allCompanionSections{CompanionSection::general, CompanionSection::privacy,
                                                               CompanionSection::clipboard, CompanionSection::behavior,
                                                               CompanionSection::about};

std::string_view rawValue(CompanionSection section);
std::optional<CompanionSection> companionSectionFromRaw(std::string_view raw);
// Behavior has a page but no segment: nothing in the window leads to it.
bool isListedInSwitcher(CompanionSection section);
// The switcher's options, left to right.
std::vector<CompanionSection> switcherSections();

} // namespace kivo
