#include "Platform/Collator.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace kivo {

namespace {

std::unique_ptr<icu::Collator> create(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status)) return nullptr;
    return collator;
}

} // namespace

Collator::Collator(const Locale& locale) {
    icu::Locale icuLocale(locale.identifier().c_str());
    if (!icuLocale.isBogus() && std::strcmp(icuLocale.getVariant(), "POSIX") != 0) collator_ = create(icuLocale);
    if (!collator_) collator_ = create(icu::Locale::getRoot());
    // Secondary strength: "mail" and "Mail" are equal, "resume" and "résumé" are not.
    if (collator_) collator_->setStrength(icu::Collator::SECONDARY);
}

Collator::~Collator() = default;
Collator::Collator(Collator&&) noexcept = default;
Collator& Collator::operator=(Collator&&) noexcept = default;

int Collator::compare(std::string_view a, std::string_view b) const {
    constexpr auto maxLength = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
    if (collator_ && a.size() <= maxLength && b.size() <= maxLength) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = collator_->compareUTF8(
            icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status)) return result;
    }
    // Only without ICU data (or for absurdly long texts): byte order still gives a consistent sort.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

} // namespace kivo
