#pragma once
// The one place the app is put together. A set of backends (LinuxBackends, MemoryBackends, or a
// test's own) fills Backends, and with a desktop DesktopBackends; the functions here make the
// services of the windowless model and of the whole app from them, each part getting its own
// small struct. The app, the tools, the benchmarks and the tests all build through here.
#include "Kivo/App/AppDelegate.h"
#include "Kivo/App/AppModel.h"
#include "Kivo/App/ClipboardHistory.h"

#include <string>
#include <vector>

namespace kivo {

// What every launch takes, with a window or without one.
struct Backends {
    AppModel::Services::Base base;
    AppModel::Services::Reach reach;
    AppModel::Services::Sources sources = {};
    // The desktop's settings program as the workspace names running apps.
    std::string systemSettingsID{SettingsReader::systemSettingsID};
};

// What only the whole app takes: the desktop it shows itself on.
struct DesktopBackends {
    AppDelegate::Services::Desktop desktop;
    AppDelegate::Services::Shortcuts shortcuts;
    AppDelegate::Services::Shell shell;
    AppDelegate::Services::Clipboard clipboard = {};
};

namespace Composition {

// The search model and its runner without windows: kivo-query, the gallery, the benchmarks.
AppModel::Services model(const Backends& backends);
// The search model's services over the windowless model's own parts and `services`, the ones it
// was built with; the model builds its search model from these.
SearchModel::Services search(AppModel& model, const AppModel::Services& services);
// The whole app: the model as above with the desktop's icons, folder picker, file copy and
// settings-guide ring, and the windows' parts.
AppDelegate::Services app(const Backends& backends, DesktopBackends desktop, AppDelegate::Services::Launch launch);
// The clipboard history's controller over the history's own preferences, settings and store
// thread: the store file and where it lives, the monitor recording into it, the clipboard it
// copies to, and the text recognition when the history has one. Fills in the monitor's tagging
// when the history was given none.
ClipboardModel::Services clipboard(ClipboardHistory::Services& history, ClipboardPreferences& preferences,
                                   ClipboardModelSettings& settings, Executor& storeThread);

} // namespace Composition

} // namespace kivo
