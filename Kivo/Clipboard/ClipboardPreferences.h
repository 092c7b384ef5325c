#pragma once
// The clipboard history's nine settings, kept in the user defaults under "clipboard." keys, and
// the store limits they give. Every assignment writes its key and calls onChange, also when the
// value did not change; observers hear only real changes. Main thread only.
#include "KivoClipboard/ClipboardLimits.h"
#include "Platform/UserDefaults.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace kivo {

class ClipboardPreferences final : public QObject {
    Q_OBJECT
    // The switches the Clipboard page binds to; its pickers and the excluded apps go through the page.
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool saveText READ saveText WRITE setSaveText NOTIFY saveTextChanged)
    Q_PROPERTY(bool saveImages READ saveImages WRITE setSaveImages NOTIFY saveImagesChanged)
    Q_PROPERTY(bool saveFiles READ saveFiles WRITE setSaveFiles NOTIFY saveFilesChanged)
    Q_PROPERTY(bool forgetsTokens READ forgetsTokens WRITE setForgetsTokens NOTIFY forgetsTokensChanged)

public:
    using AppMap = std::map<std::string, std::string>;  // app id -> display name

    static constexpr std::int64_t entryLimit = 10000;
    static constexpr std::int64_t megabyte = 1'048'576;
    static constexpr std::int64_t smallestStorageMB = 16;
    // The largest storage whose byte count still fits a signed 64-bit integer.
    static constexpr std::int64_t largestStorageMB = (std::int64_t{1} << 43) - 1;
    static constexpr std::int64_t longestRetentionDays = 36'500;
    static constexpr double tokenLifetimeSeconds = 3600;

    // The password managers whose copies are never recorded, unless the user changed the list.
    static const AppMap& defaultExcludedApps();

    // Reads the nine keys once; never re-reads them nor rewrites them. The defaults must outlive this.
    explicit ClipboardPreferences(UserDefaults& defaults, QObject* parent = nullptr);

    bool isEnabled() const { return isEnabled_; }
    // Whether recording is on or off by a choice stored in the settings. Copies are only recorded
    // once it was turned on, so a history with entries but no choice lost its settings.
    bool hasChosenRecording() const { return hasChosenRecording_; }
    bool saveText() const { return saveText_; }
    bool saveImages() const { return saveImages_; }
    bool saveFiles() const { return saveFiles_; }
    std::int64_t retentionDays() const { return retentionDays_; }
    std::int64_t storageMB() const { return storageMB_; }
    const AppMap& excludedApps() const { return excludedApps_; }
    const std::string& separator() const { return separator_; }
    bool forgetsTokens() const { return forgetsTokens_; }

    void setEnabled(bool value);
    void setSaveText(bool value);
    void setSaveImages(bool value);
    void setSaveFiles(bool value);
    void setRetentionDays(std::int64_t value);
    void setStorageMB(std::int64_t value);
    void setExcludedApps(AppMap value);
    void setSeparator(std::string value);
    void setForgetsTokens(bool value);

    // Computed on every read; the stored values stay as written, only these are bounded.
    ClipboardLimits limits() const;

    // Called after every write of a setting. Assigning it calls nothing.
    std::function<void()> onChange = [] {};

signals:
    void isEnabledChanged();
    void hasChosenRecordingChanged();
    void saveTextChanged();
    void saveImagesChanged();
    void saveFilesChanged();
    void retentionDaysChanged();
    void storageMBChanged();
    void excludedAppsChanged();
    void separatorChanged();
    void forgetsTokensChanged();

private:
    template <typename T, typename Signal>
    void assign(T& field, T value, const char* suffix, Signal changed);
    void save(const char* suffix, DefaultsValue value);

    UserDefaults& defaults_;
    bool isEnabled_ = false;
    bool hasChosenRecording_ = false;
    bool saveText_ = true;
    bool saveImages_ = true;
    bool saveFiles_ = true;
    std::int64_t retentionDays_ = 30;
    std::int64_t storageMB_ = 256;
    AppMap excludedApps_;
    std::string separator_ = "\n";
    bool forgetsTokens_ = true;
};

} // namespace kivo
