#include "Kivo/Shell/LaunchUsage.h"

#include "Kivo/Shell/InstanceRequest.h"

#include <algorithm>
#include <array>

namespace kivo {
namespace {

// Qt reads these itself (with one dash or two); the first group takes a value.
constexpr std::array<std::string_view, 15> qtOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "display", "geometry", "title", "icon", "name", "style", "stylesheet", "session"};
constexpr std::array<std::string_view, 5> qtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync"};

std::string_view qtOptionName(std::string_view argument) {
    if (argument.starts_with("--")) return argument.substr(2);
    if (argument.starts_with("-")) return argument.substr(1);
    return {};
}

bool contains(const auto& names, std::string_view name) { return std::ranges::find(names, name) != names.end(); }

} // namespace

LaunchUsage LaunchUsage::check(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") return {Verdict::help, {}};
        if (argument == "--show" || argument == "--clipboard" || argument == "--toggle" || argument == "--welcome")
            continue;
        const std::string_view qtName = qtOptionName(argument);
        if (argument == "--query" || contains(qtOptionsWithValue, qtName)) {
            // The value is taken whatever it holds, so a query may start with a dash.
            if (i + 1 == arguments.size()) return {Verdict::misuse, argument};
            ++i;
            continue;
        }
        if (contains(qtFlags, qtName) || qtName.starts_with("qmljsdebugger=")) continue;
        return {Verdict::misuse, argument};
    }
    // Refused here rather than by the running Kivo, which drops an oversized request unseen.
    if (arguments.size() > 1 && InstanceRequest::message({arguments.begin() + 1, arguments.end()}).size() >
                                    InstanceRequest::maximumRequestBytes)
        return {Verdict::tooLong, {}};
    return {};
}

std::string LaunchUsage::tooLongText(const std::vector<std::string>& arguments) {
    const std::size_t size =
        arguments.empty() ? 0 : InstanceRequest::message({arguments.begin() + 1, arguments.end()}).size();
    return "kivo: the arguments take " + std::to_string(size) + " bytes, more than the " +
           std::to_string(InstanceRequest::maximumRequestBytes) + " Kivo accepts; shorten the query\n";
}

std::string LaunchUsage::text(std::string_view program) {
    std::string usage = "Usage: ";
    usage += program.empty() ? std::string_view("kivo") : program;
    usage += " [--show [--query TEXT]] [--toggle] [--clipboard] [--welcome]\n"
             "\n"
             "Kivo runs in the background: its shortcuts open the launcher (Ctrl+Space unless you\n"
             "chose another) and the clipboard history (Super+Shift+V). Started again while it\n"
             "runs, Kivo opens its settings window, or does what the options ask. Where Kivo cannot\n"
             "take keys itself (Wayland), bind --toggle and --clipboard to keys in your desktop's settings.\n"
             "\n"
             "  --show          open the launcher\n"
             "  --query TEXT    type TEXT into the launcher opened by --show\n"
             "  --toggle        open the launcher, or close it when it is open\n"
             "  --clipboard     open the clipboard history, or close it when it is open\n"
             "  --welcome       play the welcome overlay again\n"
             "  -h, --help      print this help and exit\n"
             "\n"
             "Ctrl+Q in the open launcher quits Kivo.\n";
    return usage;
}

} // namespace kivo
