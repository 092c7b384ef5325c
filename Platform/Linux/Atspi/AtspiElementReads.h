#pragma once
// What the settings windows' reading asks of single elements over libatspi: role classes, labels,
// extents, scroll values, and what GTK 4 does differently (extents relative to the window even
// when asked for the screen, a class name for an element with no name, the page counted into a
// scroll bar's range). Every call here expects the session lock to be held.
#include "Platform/Linux/Atspi/AtspiCalls.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo::atspi {

bool isGtk4(AtspiAccessible* accessible);
// "GtkImage", "AdwLeaflet", "CcPanelList": one word, a capitalised prefix and a capitalised rest.
bool isClassName(std::string_view name);
bool isTextRole(AtspiRole value);
bool isContainer(AtspiRole value);
// A container of these roles holds related controls, and its name is their heading.
bool isGroup(AtspiRole value);
// A container, or a viewport.
bool isWrapper(AtspiRole value);
// A scroll bar among `children`, or wrapped alone in one of them.
bool hasScrollBar(const std::vector<Ref>& children);

// In screen coordinates as the toolkit reports them; none without extents.
std::optional<AtspiRect> extentsOf(AtspiAccessible* accessible);
// Whether an element takes room on screen: hidden pages of a stack keep their elements, at no size.
bool takesRoom(AtspiAccessible* accessible);
std::optional<std::string> textOf(AtspiAccessible* accessible);
// A name the user reads: not the class name GTK 4 puts in for a missing one.
std::optional<std::string> labelNameOf(AtspiAccessible* accessible, bool gtk4);
// Layout containers describe nothing the user reads as a row: Qt names them after the group
// that holds them. A group's name is its heading.
std::optional<std::string> descriptionOf(AtspiAccessible* accessible, AtspiRole value, bool gtk4);
// A scroll bar's position as 0…1 of the span its value moves over, and setting it.
std::optional<double> fractionOf(AtspiAccessible* accessible, bool gtk4);
bool setFraction(AtspiAccessible* accessible, double fraction, bool gtk4);
// Moves a scroll bar by `amount` of its value's units (pixels, in the toolkits seen), within its span.
bool scrollBy(AtspiAccessible* accessible, double amount, bool gtk4);

} // namespace kivo::atspi
