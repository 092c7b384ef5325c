#pragma once
// What the launcher reports of its use: which features are used and how rows are acted on.
// Reports no failure; main thread only.
#include <array>

namespace kivo {

class UsageSignals {
public:
    enum class Feature { menuActions, macActions, fileSearch, clipboard };
    static constexpr std::array<Feature, 4> allFeatures{Feature::menuActions, Feature::macActions, Feature::fileSearch,
                                                        Feature::clipboard};

    enum class Interaction { run, open, reveal, preview, copy, copyPath, drag, paste };
    static constexpr std::array<Interaction, 8> allInteractions{
        Interaction::run,  Interaction::open,     Interaction::reveal, Interaction::preview,
        Interaction::copy, Interaction::copyPath, Interaction::drag,   Interaction::paste};

    virtual ~UsageSignals() = default;
    virtual void featureUsed(Feature feature) = 0;
    virtual void actionInvoked(Feature feature, Interaction interaction) = 0;
};

} // namespace kivo
