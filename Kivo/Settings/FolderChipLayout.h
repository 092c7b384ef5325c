#pragma once
// The wrapping flow of the Privacy page's folder chips: left to right, a new row when a chip
// would pass the right edge (never for a row's first chip), every chip at most as wide as the
// space. Rows keep their chips' tops aligned and are not justified.
#include <optional>
#include <vector>

namespace kivo {

struct FolderChipLayout {
    static constexpr double gap = 8;
    // The width used when the container proposes none.
    static constexpr double defaultWidth = 640;

    struct Size {
        double width = 0;
        double height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };
    struct Frame {
        double x = 0, y = 0, width = 0, height = 0;
        friend bool operator==(const Frame&, const Frame&) = default;
    };
    struct Arrangement {
        Size size;
        std::vector<Frame> frames;
    };

    // `chips` are the chips' ideal sizes in order; a chip proposed less keeps its height.
    static Arrangement arrangeChips(const std::vector<Size>& chips, std::optional<double> width);
};

} // namespace kivo
