#pragma once
// What a later launch asks of the running Kivo through the single-instance socket reaches its
// delegate: a bare launch is a reopen, one with arguments (`--toggle`, `--show`, `--clipboard`)
// opens what they ask for. A shortcut bound in the desktop's own settings runs such a launch.
#include "Kivo/App/AppDelegate.h"
#include "Kivo/Shell/SingleInstance.h"

namespace kivo {

// The delegate must outlive the instance's listening.
void answerLaterLaunches(SingleInstance& instance, AppDelegate& delegate);

} // namespace kivo
