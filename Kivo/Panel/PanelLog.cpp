/*
 * Defines the panel's log category; debug and info messages stay off unless a rule enables them.
 */
#include "Kivo/Panel/PanelLog.h"

namespace kivo {

Q_LOGGING_CATEGORY(panelLog, "kivo.panel", QtWarningMsg)

} // namespace kivo
