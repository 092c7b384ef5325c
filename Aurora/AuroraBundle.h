#pragma once
// Where the compiled shaders live: the folder "Aurora_Aurora.bundle" looked for in the install's
// resources folder, the folder of the code holding this module, then the binary's own folder,
// and last the copy compiled into the program. Without any, it reports once and the effects
// draw nothing: a missing cosmetic resource never stops the launcher.
#include <QString>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kivo {

class AuroraBundle {
public:
    static constexpr std::string_view bundleName = "Aurora_Aurora.bundle";
    static constexpr std::string_view missingMessage = "unable to find bundle named Aurora_Aurora";
    // The compiled-in copy, as resource path.
    static constexpr std::string_view compiledIn = ":/Aurora_Aurora.bundle";

    using Report = std::function<void(std::string_view message)>;

    // `candidates` are folders that may hold the bundle, in order; `compiledInFolder` is the
    // resource folder tried after them (empty: none).
    AuroraBundle(std::vector<std::filesystem::path> candidates, QString compiledInFolder, Report report);

    // The program's bundle, resolved once on first use (safe under concurrent first use).
    static const AuroraBundle& main();
    static std::vector<std::filesystem::path> defaultCandidates();

    // The shader named "auroraGlow" or "auroraShimmer", or an empty URL when the bundle or the
    // shader is missing. The lookup happens on the first call; the report at most once.
    QUrl shaderUrl(std::string_view function) const;
    // The bundle's folder (a file path or a ":/" resource path); nothing when it is missing.
    std::optional<QString> folder() const;

private:
    void resolve() const;

    std::vector<std::filesystem::path> candidates_;
    QString compiledInFolder_;
    Report report_;
    mutable bool resolved_ = false;
    mutable std::optional<QString> folder_;
};

} // namespace kivo
