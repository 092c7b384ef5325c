#include "KivoClipboard/ClipboardHistoryFallback.h"

#include "KivoClipboard/ClipboardDatabase.h"

#include <time.h>

#include <array>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace kivo {

namespace fs = std::filesystem;

namespace {

// What SQLite keeps beside a database under the database's name: a hot journal or WAL left beside a
// fresh file would be played into it, so they go with the damaged file.
constexpr std::array<const char*, 3> companions{"-journal", "-wal", "-shm"};

bool taken(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

fs::path withSuffix(const fs::path& path, const char* suffix) { return fs::path(path.string() + suffix); }

} // namespace

fs::path ClipboardHistoryFallback::damagedPath(const fs::path& file, std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &utc);
    const std::string base = file.string() + ".damaged-" + stamp;
    const auto available = [](const std::string& name) {
        if (taken(name)) return false;
        for (const char* suffix : companions)
            if (taken(name + suffix)) return false;
        return true;
    };
    std::string name = base;
    for (int n = 2; !available(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

fs::path ClipboardHistoryFallback::keepDamagedAside(const fs::path& file, std::chrono::system_clock::time_point now) {
    const fs::path aside = damagedPath(file, now);
    // The companions first: the history's own name is freed only once nothing of it is left behind.
    std::vector<std::pair<fs::path, fs::path>> moved;
    const auto undo = [&moved] {
        std::error_code ignored;
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->second, it->first, ignored);
    };
    std::vector<std::pair<fs::path, fs::path>> renames;
    for (const char* suffix : companions)
        if (taken(withSuffix(file, suffix))) renames.emplace_back(withSuffix(file, suffix), withSuffix(aside, suffix));
    renames.emplace_back(file, aside);
    for (const auto& [from, to] : renames) {
        std::error_code error;
        fs::rename(from, to, error);
        if (error) {
            undo();
            throw fs::filesystem_error("Cannot keep the damaged clipboard history aside", from, to, error);
        }
        moved.emplace_back(from, to);
    }
    return aside;
}

fs::path ClipboardHistoryFallback::ownVersionFile(const fs::path& file) {
    return file.parent_path() / (file.stem().string() + "-v" + std::to_string(ClipboardDatabase::currentVersion) +
                                 file.extension().string());
}

} // namespace kivo
