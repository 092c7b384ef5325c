#include "Platform/ChildEnvironment.h"

#include <unistd.h>

namespace kivo {

Environment ChildEnvironment::inherited() {
    Environment environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        const auto equals = text.find('=');
        if (equals == std::string_view::npos || equals == 0) continue;
        // The first of duplicate names wins, as getenv would see it.
        environment.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return filtered(std::move(environment));
}

Environment ChildEnvironment::filtered(Environment environment) {
    environment.erase(std::string(removedVariable));
    return environment;
}

} // namespace kivo
