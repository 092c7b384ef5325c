#pragma once
// The colours of a glow or a shimmering text: one base colour and four anchors, with the
// preset palettes. Drawing reads anchors 0 to 3 and ignores any further ones.
#include <cstddef>
#include <vector>

namespace kivo {

struct AuroraPalette {
    // Red, green and blue in 0...1.
    struct Color {
        float red = 0;
        float green = 0;
        float blue = 0;
        friend bool operator==(const Color&, const Color&) = default;
    };

    static constexpr std::size_t anchorCount = 4;

    AuroraPalette() = default;
    // Takes exactly four anchors; a palette left with fewer draws its missing ones in the base
    // colour rather than reading past the list.
    AuroraPalette(Color base, std::vector<Color> anchors);

    // Anchor `index` (0...3), or the base colour when the list is short.
    Color anchor(std::size_t index) const { return index < anchors.size() ? anchors[index] : base; }

    static const AuroraPalette& appleIntelligence();
    static const AuroraPalette& sunset();
    static const AuroraPalette& ocean();
    static const AuroraPalette& forest();
    static const AuroraPalette& monochrome();
    static const AuroraPalette& cyberpunk();

    Color base;
    std::vector<Color> anchors;
    friend bool operator==(const AuroraPalette&, const AuroraPalette&) = default;
};

} // namespace kivo
