#pragma once
// User defaults kept in a binary property-list file, rewritten atomically on every change.
// A missing file starts empty. A file that does not read whole gives every entry that can be
// read, and is renamed aside (its name plus ".unreadable-" and a time) before the first write
// replaces it, so that what could not be read is never lost. When a write fails, or what would be
// written does not read back as the values, the failure is logged, the change stays in memory,
// the file keeps its previous content, and the next successful write stores both.
// A change is in memory at once; with Saving::inBackground it reaches the file on a thread of the
// defaults' own, and the caller never waits for the disk: a busy disk can take seconds to flush
// the file, far too long for the main thread. A change made while a write runs goes in the next
// one, and whatever is still to be written is written before the defaults go.
#include "Platform/Linux/AtomicFileWriter.h"
#include "Platform/Logger.h"
#include "Platform/UserDefaults.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <thread>

namespace kivo {

class PlistUserDefaults final : public UserDefaults {
public:
    enum class Saving { beforeReturning, inBackground };

    explicit PlistUserDefaults(std::filesystem::path path = defaultPath(), AtomicFileWriter writer = AtomicFileWriter(),
                               Logger log = Logger(), Saving saving = Saving::beforeReturning);
    ~PlistUserDefaults() override;
    PlistUserDefaults(const PlistUserDefaults&) = delete;
    PlistUserDefaults& operator=(const PlistUserDefaults&) = delete;

    // $XDG_CONFIG_HOME/Kivo/defaults.plist
    static std::filesystem::path defaultPath();
    const std::filesystem::path& path() const { return path_; }

    std::optional<DefaultsValue> get(const std::string& key) const override;
    void set(const std::string& key, DefaultsValue value) override;
    void remove(const std::string& key) override;
    std::vector<std::string> keys() const override;

    // Waits until every change made so far has been written, or its write has failed.
    void waitUntilSaved() const;

    // Where a file that did not read whole is renamed before it is replaced.
    static std::filesystem::path asidePath(const std::filesystem::path& path, std::chrono::system_clock::time_point now);

private:
    void load();
    bool keepAside() const;
    void save();
    // Writes `values` over the file, keeping an unreadable file aside first while `asideFirst` says
    // so (and clearing it once that is done). Takes no lock.
    void write(const DefaultsValue::Dictionary& values, bool& asideFirst) const;
    void saveInBackground(const std::stop_token& stop);

    const std::filesystem::path path_;
    const AtomicFileWriter writer_;
    const Logger log_;
    mutable std::mutex mutex_;
    DefaultsValue::Dictionary values_;
    bool keepAside_ = false;  // the file on disk holds more than values_ and must not be overwritten
    // Changes made, and changes in the file (or whose write failed); counted in the background only.
    std::uint64_t revision_ = 0;
    std::uint64_t savedRevision_ = 0;
    mutable std::condition_variable_any changed_;
    mutable std::condition_variable_any saved_;
    // Last: stopped and joined, after its last write, before the rest goes.
    std::jthread saver_;
};

} // namespace kivo
