#pragma once
// Makes the C++ side of the views known to QML under the "Kivo" module: the design tokens as
// the singleton "Design" and the chrome helpers as "Chrome". Safe to call more than once;
// every engine of the process sees the same types.
namespace kivo {

void registerQmlTypes();

} // namespace kivo
