// Writes the benchmarks' generated clipboard history where the app reads it, so that the real
// program can be measured holding it: write_history COUNT DATA_HOME
// (DATA_HOME is what the app gets as XDG_DATA_HOME).
#include "ClipboardHistoryFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_history COUNT DATA_HOME\n");
        return 2;
    }
    const std::filesystem::path dataHome = argv[2];
    std::filesystem::create_directories(dataHome / "Kivo/Clipboard");
    const kivo::bench::ClipboardHistoryFile file(std::stoul(argv[1]), dataHome);
    std::printf("%s\n", file.file().c_str());
    return 0;
}
