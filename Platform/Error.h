#pragma once
// Base of every error a user may see: it carries its message.
#include <stdexcept>
#include <string>

namespace kivo {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

} // namespace kivo
