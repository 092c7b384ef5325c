#pragma once
// Where a program Kivo opens for the user writes its output: a stream into the user's journal
// under the program's name, as the desktop's own launchers give their apps, else /dev/null.
// Either way it never depends on Kivo reading it, so the program outlives Kivo.
#include <string>

namespace kivo {

struct JournalStream {
    JournalStream() = delete;

    // A descriptor to give the program as its standard output and error (close-on-exec; the
    // caller owns it), or -1 when not even /dev/null opens.
    static int open(const std::string& identifier);
};

} // namespace kivo
