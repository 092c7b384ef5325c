/*
 * Maps each mood to a palette and a speed factor, which applyMood combines when a glow's mood is
 * set.
 */
#include "Aurora/AuroraMood.h"

namespace kivo {

AuroraPalette palette(AuroraMood mood) {
    switch (mood) {
    case AuroraMood::neutral:
    // Neutral and listening share the default preset palette; listening differs only in its speed
    // factor.
    case AuroraMood::listening: return AuroraPalette::appleIntelligence();
    case AuroraMood::thinking: return AuroraPalette::ocean();
    case AuroraMood::error:
        return AuroraPalette({0.7f, 0.15f, 0.1f},
                             {{1, 0.2f, 0.15f}, {1, 0.45f, 0.25f}, {0.85f, 0.1f, 0.35f}, {1, 0.3f, 0.2f}});
    case AuroraMood::success:
        return AuroraPalette({0.15f, 0.6f, 0.3f},
                             {{0.2f, 0.9f, 0.4f}, {0.4f, 0.85f, 0.55f}, {0.15f, 0.75f, 0.5f}, {0.6f, 0.95f, 0.35f}});
    }
    // Reached only for a value outside the enumerators, which falls back to the neutral palette;
    // speedFactor likewise falls back to 1.
    return AuroraPalette::appleIntelligence();
}

double speedFactor(AuroraMood mood) {
    switch (mood) {
    case AuroraMood::listening: return 1.5;
    case AuroraMood::thinking: return 0.6;
    case AuroraMood::neutral:
    case AuroraMood::error:
    case AuroraMood::success: return 1;
    }
    return 1;
}

} // namespace kivo
