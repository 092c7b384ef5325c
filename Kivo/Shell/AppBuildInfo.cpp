#include "Kivo/Shell/AppBuildInfo.h"

namespace kivo {

AppBuildInfo AppBuildInfo::fromBundle(const Bundle& bundle) {
    AppBuildInfo info;
    info.version = bundle.infoString(std::string(versionKey));
    std::optional<std::string> commit = bundle.infoString(std::string(commitKey));
    if (commit && !commit->empty() && *commit != "unknown") info.commit = std::move(commit);
    return info;
}

} // namespace kivo
