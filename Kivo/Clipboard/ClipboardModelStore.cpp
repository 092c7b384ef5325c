/*
 * Turns a captured exception into status text: the exception's own message, or the generic storage
 * description for anything not derived from std::exception. It also tells cancellations apart from
 * failures.
 */
#include "Kivo/Clipboard/ClipboardModelStore.h"

#include "KivoClipboard/ClipboardError.h"
#include "Platform/CancellationError.h"

namespace kivo {

std::optional<std::string> ClipboardModelStore::messageOf(std::exception_ptr error) {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return std::string(failure.what());
    } catch (...) {
        return std::string(ClipboardError::errorDescription(ClipboardError::Case::storage));
    }
}

// Rethrowing is the only way to test the stored type. None, or any other type, is not a
// cancellation.
bool ClipboardModelStore::isCancellation(std::exception_ptr error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace kivo
