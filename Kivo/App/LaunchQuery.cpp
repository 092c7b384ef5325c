/*
 * Holds the latest query until commandsLoaded, then types it once; each query typed later goes
 * through at once.
 */
#include "Kivo/App/LaunchQuery.h"

#include <utility>

namespace kivo {

void LaunchQuery::type(std::string query) {
    if (loaded_) {
        type_(std::move(query));
        return;
    }
    pending_ = std::move(query);
}

void LaunchQuery::commandsLoaded() {
    loaded_ = true;
    if (auto query = std::exchange(pending_, std::nullopt)) type_(std::move(*query));
}

} // namespace kivo
