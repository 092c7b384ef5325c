#pragma once
// Orders texts the way a sorted list shows them to the user: by the collation rules of a locale,
// ignoring case but not accents.
#include "Platform/Locale.h"

#include <memory>
#include <string_view>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace kivo {

class Collator {
public:
    // The locale's rules; the root rules when ICU has none for it, and for the POSIX locale,
    // whose rules put every capital before every small letter.
    explicit Collator(const Locale& locale = Locale::current());
    ~Collator();
    Collator(Collator&&) noexcept;
    Collator& operator=(Collator&&) noexcept;

    // Negative, zero or positive as a sorts before, together with or after b.
    int compare(std::string_view a, std::string_view b) const;
    bool operator()(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

private:
    std::unique_ptr<icu::Collator> collator_;
};

} // namespace kivo
