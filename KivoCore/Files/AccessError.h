#pragma once
// Why a folder cannot be searched; the message is what the user sees.
#include "Platform/Error.h"

#include <string_view>

namespace kivo {

class AccessError : public Error {
public:
    enum class Kind { chooseSubfolder, notDirectory, unavailable };

    explicit AccessError(Kind kind) : Error(std::string(messageFor(kind))), kind_(kind) {}
    Kind kind() const { return kind_; }

    static std::string_view messageFor(Kind kind) {
        switch (kind) {
        case Kind::chooseSubfolder:
            return "Choose individual folders inside your home folder or disk, rather than the entire home folder "
                   "or disk.";
        case Kind::notDirectory:
            return "This location is no longer a folder. Choose it again or remove it.";
        case Kind::unavailable:
            return "This folder is unavailable or cannot be read. Choose it again or remove it.";
        }
        return {};
    }

private:
    Kind kind_;
};

} // namespace kivo
