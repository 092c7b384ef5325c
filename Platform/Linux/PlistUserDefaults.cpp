#include "Platform/Linux/PlistUserDefaults.h"

#include "Platform/Linux/DefaultsFileCoding.h"
#include "Platform/Linux/XdgDirectories.h"
#include "Platform/PropertyList.h"

#include <time.h>

#include <ctime>

namespace kivo {

namespace {

DefaultsValue::Dictionary decodedEntries(DefaultsValue::Dictionary entries) {
    DefaultsValue values = DefaultsFileCoding::decoded(DefaultsValue(std::move(entries)));
    if (auto* dictionary = values.as<DefaultsValue::Dictionary>()) return std::move(*dictionary);
    return {};
}

} // namespace

PlistUserDefaults::PlistUserDefaults(std::filesystem::path path, AtomicFileWriter writer, Logger log, Saving saving)
    : path_(std::move(path)), writer_(std::move(writer)), log_(std::move(log)) {
    load();
    if (saving == Saving::inBackground)
        saver_ = std::jthread([this](const std::stop_token& stop) { saveInBackground(stop); });
}

PlistUserDefaults::~PlistUserDefaults() {
    saver_.request_stop();
    if (saver_.joinable()) saver_.join();
}

void PlistUserDefaults::load() {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path_, error);
    if (!std::filesystem::exists(status)) return;
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path_, error) == 0 && !error) return;

    const auto bytes = PropertyList::fileBytes(path_);
    if (bytes) {
        if (const auto root = PropertyList::parse(*bytes)) {
            if (const auto* dictionary = root->as<DefaultsValue::Dictionary>()) {
                values_ = decodedEntries(*dictionary);
                return;
            }
        } else if (auto salvage = PropertyList::salvageDictionary(*bytes)) {
            values_ = decodedEntries(std::move(salvage->entries));
            keepAside_ = true;
            log_.error("%{public}s: %{public}llu settings could not be read and were left out; the file is kept "
                       "aside before it is next written.",
                       path_.string(), static_cast<unsigned long long>(salvage->skipped));
            return;
        }
    }
    keepAside_ = true;
    log_.error("%{public}s could not be read; Kivo starts with default settings and keeps the file aside before "
               "it is next written.",
               path_.string());
}

std::filesystem::path PlistUserDefaults::asidePath(const std::filesystem::path& path,
                                                   std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return path.parent_path() / (path.filename().string() + ".unreadable-" + stamp);
}

bool PlistUserDefaults::keepAside() const {
    std::filesystem::path aside = asidePath(path_, std::chrono::system_clock::now());
    const std::string base = aside.string();
    std::error_code error;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, error)); ++n)
        aside = base + "-" + std::to_string(n);
    std::filesystem::rename(path_, aside, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        log_.fault("The settings were not saved: %{public}s could not be kept aside as %{public}s (%{public}s).",
                   path_.string(), aside.string(), error.message());
        return false;
    }
    if (!error) log_.error("The settings file that could not be read is kept as %{public}s.", aside.string());
    return true;
}

std::filesystem::path PlistUserDefaults::defaultPath() {
    return XdgDirectories::configHome() / "Kivo" / "defaults.plist";
}

std::optional<DefaultsValue> PlistUserDefaults::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void PlistUserDefaults::set(const std::string& key, DefaultsValue value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(key, std::move(value));
    save();
}

void PlistUserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (values_.erase(key) > 0) save();
}

std::vector<std::string> PlistUserDefaults::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const auto& [key, value] : values_) result.push_back(key);
    return result;
}

void PlistUserDefaults::waitUntilSaved() const {
    std::unique_lock lock(mutex_);
    saved_.wait(lock, [this] { return savedRevision_ == revision_; });
}

void PlistUserDefaults::save() {
    if (!saver_.joinable()) return write(values_, keepAside_);
    ++revision_;
    changed_.notify_one();
}

void PlistUserDefaults::write(const DefaultsValue::Dictionary& values, bool& asideFirst) const {
    // The values stay in memory either way, and the old file stays whole.
    if (asideFirst) {
        if (!keepAside()) return;
        asideFirst = false;
    }
    auto bytes = PropertyList::verifiedBinary(DefaultsFileCoding::encoded(DefaultsValue(values)));
    if (!bytes) {
        log_.fault("The settings were not saved: %{public}s would not read back as written.", path_.string());
        return;
    }
    if (!writer_.write(path_, *bytes)) log_.error("The settings could not be written to %{public}s.", path_.string());
}

void PlistUserDefaults::saveInBackground(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, stop, [this] { return revision_ != savedRevision_; });
        // Asked to stop: only what is still to be written keeps it.
        if (revision_ == savedRevision_) return;
        const std::uint64_t revision = revision_;
        const DefaultsValue::Dictionary values = values_;
        // Only this thread writes, so the flag is its own while the lock is let go.
        bool asideFirst = keepAside_;
        lock.unlock();
        write(values, asideFirst);
        lock.lock();
        keepAside_ = asideFirst;
        savedRevision_ = revision;
        saved_.notify_all();
    }
}

} // namespace kivo
