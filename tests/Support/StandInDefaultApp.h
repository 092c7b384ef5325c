#pragma once
// An app a test makes the desktop's default for one type, as a user's mimeapps.list does: a script
// that notes the item it was given, runs a while and ends with status 1, as a browser or a file
// manager does that opened and fails later, or that fails as it starts.
#include "tests/Support/TempFolder.h"

#include <filesystem>
#include <string>

namespace kivo::test {

class StandInDefaultApp {
public:
    // Its script and notes go in `folder`; its desktop entry in `dataHome`/applications and the
    // default in `configHome`/mimeapps.list (the folders of XDG_DATA_HOME and XDG_CONFIG_HOME).
    StandInDefaultApp(const TempFolder& folder, std::filesystem::path dataHome, std::filesystem::path configHome)
        : folder_(folder), dataHome_(std::move(dataHome)), configHome_(std::move(configHome)) {}

    // The default for `type` from now on, running `seconds`; what an earlier run noted is gone.
    void makeDefault(const std::string& type, int seconds) const {
        std::filesystem::remove(given());
        std::filesystem::remove(ended());
        // The note is replaced whole: a reader never meets it created and still empty.
        const auto script = folder_.write("stand-in.sh", "#!/bin/sh\necho \"$@\" > '" + given().string() +
                                                             ".new'\nmv '" + given().string() + ".new' '" +
                                                             given().string() + "'\nsleep " + std::to_string(seconds) +
                                                             "\ntouch '" + ended().string() + "'\nexit 1\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        writeFile(dataHome_ / "applications/kivo-stand-in.desktop",
                  "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" + script.string() + " %u\n");
        writeFile(configHome_ / "mimeapps.list", "[Default Applications]\n" + type + "=kivo-stand-in.desktop\n");
    }

    // What it was given, as one line; empty until it runs.
    std::string givenItem() const {
        std::string text = readFile(given());
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    bool hasRun() const { return std::filesystem::exists(given()); }
    bool hasEnded() const { return std::filesystem::exists(ended()); }

private:
    std::filesystem::path given() const { return folder_ / "stand-in.given"; }
    std::filesystem::path ended() const { return folder_ / "stand-in.ended"; }

    const TempFolder& folder_;
    std::filesystem::path dataHome_;
    std::filesystem::path configHome_;
};

} // namespace kivo::test
