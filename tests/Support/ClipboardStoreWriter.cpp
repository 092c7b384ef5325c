// Saves numbered copies into a clipboard history, forever, and prints each number once its save has
// returned; the crash-safety check kills it at random moments. Usage: writer FILE FIRST-NUMBER.
// The content of copy n depends on n alone, so a copy saved again after a kill is a duplicate.
#include "tests/Support/ClipboardCrashRun.h"

#include "KivoClipboard/ClipboardStore.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

using namespace kivo;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE FIRST-NUMBER\n", argv[0]);
        return 2;
    }
    try {
        ClipboardStore store(argv[1]);
        for (std::int64_t number = std::atoll(argv[2]);; ++number) {
            const auto copy = test::crashRunCopy(number);
            const auto saved =
                store.save(copy.entry, copy.payload, copy.thumbnail, test::crashRunLimits(), copy.entry.copiedAt);
            if (number % 10 == 0) store.rename(saved.id, "Renamed " + std::to_string(number));
            const std::string line = std::to_string(number) + "\n";
            if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 3;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "writer: %s\n", error.what());
        return 1;
    }
}
