#pragma once
// Thrown by blocking work that gave up because its stop token was requested; callers that
// cancelled the work expect it and stay silent.
#include "Platform/Error.h"

namespace kivo {

class CancellationError : public Error {
public:
    CancellationError() : Error("The operation was cancelled.") {}
};

} // namespace kivo
