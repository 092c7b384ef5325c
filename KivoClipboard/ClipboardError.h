#pragma once
// A clipboard failure the user sees: one fixed message per case. Errors compare by case.
#include "Platform/Error.h"

#include <string_view>

namespace kivo {

class ClipboardError : public Error {
public:
    enum class Case { storage, full, missingItem, mixedSelection, invalidContent, unavailableFile, multipleItemsDrag };

    explicit ClipboardError(Case errorCase) : Error(std::string(errorDescription(errorCase))), case_(errorCase) {}

    Case errorCase() const { return case_; }
    static std::string_view errorDescription(Case errorCase);

    friend bool operator==(const ClipboardError& a, const ClipboardError& b) { return a.case_ == b.case_; }

private:
    Case case_;
};

} // namespace kivo
