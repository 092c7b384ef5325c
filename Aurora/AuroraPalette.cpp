/*
 * Builds palettes from a base colour and an anchor list, and serves the preset palettes. Each
 * preset is a function-local static, made on its first call; every later caller gets a reference
 * to that same instance, valid until the program ends. Preset arguments read as {base}, then
 * {anchor 0, 1, 2, 3}. The count check runs only in builds where assert is active. Elsewhere a
 * short list is accepted, and anchor() answers the missing indexes with the base colour.
 */
#include "Aurora/AuroraPalette.h"

#include <cassert>
#include <utility>

namespace kivo {

AuroraPalette::AuroraPalette(Color base, std::vector<Color> anchors) : base(base), anchors(std::move(anchors)) {
    // This must read this->anchors, because the parameter of the same name has already been moved
    // from. Under NDEBUG the check vanishes, so any count passes.
    assert(this->anchors.size() == anchorCount);
}

// Function-local statics: made once, on first use, safely under concurrent first use.
const AuroraPalette& AuroraPalette::appleIntelligence() {
    // The default palette that AuroraText starts with. Every text without its own palette shares
    // this one object.
    static const AuroraPalette palette({0, 0.588f, 1},
                                       {{0.983f, 0.392f, 1}, {1, 0.145f, 0.333f}, {1, 0.577f, 0}, {0, 0.588f, 1}});
    return palette;
}

const AuroraPalette& AuroraPalette::sunset() {
    static const AuroraPalette palette(
        {0.95f, 0.55f, 0.25f}, {{1, 0.45f, 0.15f}, {0.95f, 0.25f, 0.35f}, {0.85f, 0.2f, 0.55f}, {1, 0.7f, 0.3f}});
    return palette;
}

const AuroraPalette& AuroraPalette::ocean() {
    static const AuroraPalette palette(
        {0.1f, 0.4f, 0.6f}, {{0.2f, 0.8f, 0.9f}, {0.3f, 0.9f, 0.85f}, {0.15f, 0.5f, 0.85f}, {0.2f, 0.75f, 0.7f}});
    return palette;
}

const AuroraPalette& AuroraPalette::forest() {
    static const AuroraPalette palette(
        {0.15f, 0.5f, 0.2f}, {{0.6f, 0.85f, 0.25f}, {0.4f, 0.9f, 0.55f}, {0.55f, 0.7f, 0.3f}, {0.15f, 0.7f, 0.4f}});
    return palette;
}

const AuroraPalette& AuroraPalette::monochrome() {
    static const AuroraPalette palette(
        {0.3f, 0.3f, 0.3f}, {{1, 1, 1}, {0.75f, 0.75f, 0.75f}, {0.5f, 0.5f, 0.5f}, {0.9f, 0.9f, 0.9f}});
    return palette;
}

const AuroraPalette& AuroraPalette::cyberpunk() {
    static const AuroraPalette palette(
        {0.2f, 0.1f, 0.4f}, {{1, 0.2f, 0.7f}, {0.2f, 0.7f, 1}, {0.4f, 1, 0.3f}, {0.7f, 0.2f, 1}});
    return palette;
}

} // namespace kivo
