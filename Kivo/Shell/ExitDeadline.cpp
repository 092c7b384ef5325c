/*
 * Runs a watcher thread from construction that calls expire once limit passes, unless the
 * destructor stops and joins it first.
 */
#include "Kivo/Shell/ExitDeadline.h"

#include <utility>

namespace kivo {

ExitDeadline::ExitDeadline(std::chrono::milliseconds limit, std::function<void()> expire)
    : watch_([this, limit, expire = std::move(expire)](std::stop_token stop) {
          std::unique_lock lock(mutex_);
          // The predicate never holds, so only a stop or the timeout ends the wait.
          if (!ended_.wait_for(lock, stop, limit, [] { return false; })) {
              if (!stop.stop_requested()) expire();
          }
      }) {}

ExitDeadline::~ExitDeadline() {
    watch_.request_stop();
    watch_.join();
}

} // namespace kivo
