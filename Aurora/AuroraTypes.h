#pragma once
// Makes the effects module's C++ types known to QML under "Aurora" (once per process).
namespace kivo {

void registerAuroraTypes();

} // namespace kivo
