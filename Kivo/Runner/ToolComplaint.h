#pragma once
// What a failed system tool's complaint means for the user. The tools say what went wrong in
// their libraries' words ("Connection failure: Connection refused" from pactl, "Failed to connect
// to bus: No such file or directory" from systemd-inhibit); the user is told what is missing
// instead, and the tool's own words go to the log.
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

struct ToolComplaint {
    ToolComplaint() = delete;

    // The user's words for what `program` (a path or a file name) wrote to its error stream, e.g.
    // "the sound server is not running (pactl could not connect)"; none when the complaint is
    // not one Kivo knows, and the tool's own first line says it best.
    static std::optional<std::string> plainWords(std::string_view program, std::string_view errorOutput);
};

} // namespace kivo
