#pragma once
// An app's windows through AT-SPI, in the shape the settings reader walks: "AXFocusedWindow" and
// "AXWindows" of the app; a window's "AXTitle", frame and children, where the first split view
// below it (a split pane, or a container whose children a separator divides) stands directly
// under the window as its split group; and every element's role, value, description, frame,
// selection and scroll value under the names the reader asks for.
#include "Platform/AXElement.h"
#include "Platform/AXWritable.h"
#include "Platform/Linux/Atspi/AtspiCalls.h"
#include "Platform/Linux/Atspi/AtspiSession.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// "AXFocusedWindow", "AXMainWindow" or "AXWindows" of the app `accessible`; none for other names.
std::optional<AXValue> windowAttribute(const std::shared_ptr<AtspiAccessibility::Session>& session,
                                       const atspi::Ref& app, std::string_view name);

// The role name the reader knows for an AT-SPI role: "AXRow", "AXStaticText", "AXHeading",
// "AXScrollArea", "AXScrollBar", "AXSplitGroup", "AXSplitter", "AXWindow", else "AX" + the
// AT-SPI role's own name.
std::string axRole(AtspiRole role);

} // namespace kivo
