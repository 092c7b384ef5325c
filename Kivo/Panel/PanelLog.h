#pragma once
// The panel's showings and hidings, each with its cause, and what the window system said of the
// window's focus meanwhile: what a panel that went or stayed against the user's wish left behind.
// Off by default; QT_LOGGING_RULES="kivo.panel.debug=true" turns it on.
#include <QLoggingCategory>

namespace kivo {

Q_DECLARE_LOGGING_CATEGORY(panelLog)

} // namespace kivo
