#pragma once
// Anonymous usage signals: which launcher features are used and how rows are acted on.
// Reports no failure; main thread only.
namespace kivo {

class TelemetryService {
public:
    enum class Feature { menuActions, macActions, fileSearch, clipboard };
    enum class Interaction { run, open, reveal, preview, copy, copyPath, drag, paste };

    virtual ~TelemetryService() = default;
    virtual void featureUsed(Feature feature) = 0;
    virtual void actionInvoked(Feature feature, Interaction interaction) = 0;
};

} // namespace kivo
