#include "Platform/Linux/XdgAutostartLoginItems.h"

#include "Platform/Linux/DesktopEntries.h"
#include "Platform/Linux/XdgDirectories.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kivo {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t largestEntry = 64 * 1024;

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// The keys of the "Desktop Entry" group, untranslated only; none when the file cannot be read.
std::optional<std::map<std::string, std::string>> desktopEntryGroup(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::map<std::string, std::string> values;
    std::string line;
    bool inGroup = false;
    std::size_t read = 0;
    while (std::getline(in, line)) {
        read += line.size() + 1;
        if (read > largestEntry) break;
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[') {
            inGroup = text == "[Desktop Entry]";
            continue;
        }
        if (!inGroup) continue;
        const auto equals = text.find('=');
        if (equals == std::string::npos) continue;
        values.try_emplace(trimmed(std::string_view(text).substr(0, equals)),
                           trimmed(std::string_view(text).substr(equals + 1)));
    }
    return values;
}

bool isReservedInQuotes(char c) { return c == '"' || c == '`' || c == '$' || c == '\\'; }

std::string systemMessage(int error) { return std::strerror(error); }

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error) {
    throw LoginItemError(what + " " + path.string() + ": " + systemMessage(error) + ".");
}

} // namespace

XdgAutostartLoginItems::XdgAutostartLoginItems(fs::path autostartFolder, fs::path executable,
                                               std::function<void(const fs::path&)> openFolder)
    : folder_(std::move(autostartFolder)), executable_(std::move(executable)), openFolder_(std::move(openFolder)) {}

fs::path XdgAutostartLoginItems::defaultFolder() { return XdgDirectories::configHome() / "autostart"; }

std::string XdgAutostartLoginItems::execValue(const fs::path& executable) {
    // First the quoting of an argument, then the escaping every string value gets.
    std::string quoted = "\"";
    for (char c : executable.string()) {
        if (isReservedInQuotes(c)) quoted += '\\';
        quoted += c;
        // A lone percent sign would start a field code.
        if (c == '%') quoted += '%';
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        switch (c) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        default: value += c;
        }
    }
    return value;
}

std::optional<std::vector<std::string>> XdgAutostartLoginItems::execArguments(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            text += value[i];
            continue;
        }
        if (++i == value.size()) return std::nullopt;
        switch (value[i]) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        // Not a string escape: left for the quoting rules below, as launchers do.
        default: text += '\\'; text += value[i];
        }
    }
    std::vector<std::string> arguments;
    std::string argument;
    bool inArgument = false, quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\') {
                if (i + 1 == text.size() || !isReservedInQuotes(text[i + 1])) return std::nullopt;
                argument += text[++i];
            } else if (c == '%') {
                if (i + 1 == text.size() || text[i + 1] != '%') return std::nullopt;
                argument += text[++i];
            } else {
                argument += c;
            }
        } else if (c == ' ') {
            if (inArgument) arguments.push_back(std::exchange(argument, {}));
            inArgument = false;
        } else if (c == '"') {
            quoted = inArgument = true;
        } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            argument += text[++i];
            inArgument = true;
        } else {
            argument += c;
            inArgument = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inArgument) arguments.push_back(argument);
    return arguments;
}

std::string XdgAutostartLoginItems::entryText(const fs::path& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kivo\n"
           "Comment=Keyboard launcher with a clipboard history\n"
           "Exec=" + execValue(executable) + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

LoginItemStatus XdgAutostartLoginItems::status() const {
    std::error_code error;
    if (!fs::exists(entryPath(), error)) return LoginItemStatus::notRegistered;
    const auto values = desktopEntryGroup(entryPath());
    if (!values) return LoginItemStatus::notFound;
    auto value = [&](const char* key) {
        const auto found = values->find(key);
        return found == values->end() ? std::string() : found->second;
    };
    if (value("Hidden") == "true" || value("X-GNOME-Autostart-enabled") == "false")
        return LoginItemStatus::requiresApproval;
    const auto arguments = execArguments(value("Exec"));
    if (!arguments || arguments->empty() || !DesktopEntries::isInstalledProgram(arguments->front()))
        return LoginItemStatus::notFound;
    return LoginItemStatus::enabled;
}

void XdgAutostartLoginItems::registerItem() {
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error) fail("Couldn’t create the autostart folder", folder_, error.value());
    const fs::path path = entryPath();
    std::string pattern = (folder_ / ("." + path.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) fail("Couldn’t write in the autostart folder", folder_, errno);
    const std::string text = entryText(executable_);
    std::size_t written = 0;
    int failure = 0;
    // Readable by everyone, as the desktop's own entries are; the temporary file starts private.
    if (::fchmod(descriptor, 0644) != 0) failure = errno;
    while (!failure && written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) failure = errno;
        else written += static_cast<std::size_t>(count);
    }
    if (!failure && ::fsync(descriptor) != 0) failure = errno;
    if (::close(descriptor) != 0 && !failure) failure = errno;
    if (!failure && ::rename(pattern.c_str(), path.c_str()) != 0) failure = errno;
    if (failure) {
        ::unlink(pattern.c_str());
        fail("Couldn’t write the autostart entry", path, failure);
    }
}

void XdgAutostartLoginItems::unregisterItem() {
    if (::unlink(entryPath().c_str()) != 0 && errno != ENOENT) fail("Couldn’t remove the autostart entry", entryPath(), errno);
}

void XdgAutostartLoginItems::openSystemSettingsLoginItems() {
    if (openFolder_) openFolder_(folder_);
}

} // namespace kivo
