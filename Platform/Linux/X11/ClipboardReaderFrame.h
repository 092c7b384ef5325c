#pragma once
// What the clipboard reader process tells the app: each clipboard change with the owner it came
// from and the formats it read, that it starts a read, or that it is up with nothing to read. Frames are length-prefixed on the reader's
// standard output; decoding refuses anything malformed or oversized rather than guessing.
#include "Platform/Bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivo {

struct ClipboardReaderFrame {
    // A read may hang on its owner: the app gives each `reading` a time limit, which the change
    // that follows ends. Between reads the reader says nothing, so neither side wakes at rest.
    enum class Kind : std::uint32_t { change = 1, alive = 2, reading = 3 };
    struct Format {
        std::string mimeType;
        Bytes data;
        // Of a format that filled the room the reader gives it, which makes the copy too large for
        // the history (`data` then holds at most that room): how many bytes the owner offered, and
        // for a list of files how many files the whole list names (0 when not all its lines are
        // files). Both 0 for a format kept whole below that.
        std::uint64_t offeredBytes = 0;
        std::uint64_t offeredFiles = 0;
        friend bool operator==(const Format&, const Format&) = default;
    };

    Kind kind = Kind::change;
    std::uint64_t serial = 0;  // counts the reader's changes
    std::int32_t ownerPid = 0;  // 0 when unknown
    std::string ownerInstance;  // the owner window's WM_CLASS
    std::string ownerClass;
    bool readable = true;  // false when the owner did not answer in time
    std::vector<Format> formats;

    // The largest frame the app accepts: more than the reader ever keeps of one copy.
    static constexpr std::uint32_t largestFrame = 80 * 1024 * 1024;

    Bytes encoded() const;
    // Takes one whole frame off the front of `buffer`; none while the frame is incomplete.
    // Throws std::runtime_error for a stream that is not ours, which the app answers with a restart.
    static std::optional<ClipboardReaderFrame> take(Bytes& buffer);

    friend bool operator==(const ClipboardReaderFrame&, const ClipboardReaderFrame&) = default;
};

} // namespace kivo
