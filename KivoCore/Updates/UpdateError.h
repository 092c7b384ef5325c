#pragma once
// Why an update check found no answer, apart from transport failures (those are HttpError).
#include "Platform/Error.h"

#include <string>

namespace kivo {

class UpdateError : public Error {
public:
    enum class Kind {
        feedNotHttps,           // the feed address is missing, malformed or not https: nothing was sent
        badStatus,              // the server answered, but not with the feed
        malformedFeed,          // not a feed we can read
        unknownCurrentVersion,  // our own version is missing, so nothing can be compared
    };

    explicit UpdateError(Kind kind, int status = 0) : Error(messageFor(kind, status)), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    static std::string messageFor(Kind kind, int status) {
        switch (kind) {
        case Kind::feedNotHttps: return "The update feed's address is not a secure (https) address.";
        case Kind::badStatus:
            return "The update feed could not be read (the server answered " + std::to_string(status) + ").";
        case Kind::malformedFeed: return "The update feed could not be understood.";
        case Kind::unknownCurrentVersion: return "Kivo's own version is unknown, so it cannot look for updates.";
        }
        return "Kivo could not look for updates.";
    }

    Kind kind_;
};

} // namespace kivo
