#pragma once
// Finds dates, phone numbers and postal addresses in text, the way the tagger needs them: the
// first match only, with its range in UTF-16 units.
#include <cstddef>
#include <optional>
#include <string_view>

namespace kivo {

struct DataDetectorMatch {
    enum class Type { date, phoneNumber, address, other };

    Type type = Type::other;
    std::size_t location = 0;  // UTF-16 units from the start of the text
    std::size_t length = 0;    // UTF-16 units

    friend bool operator==(const DataDetectorMatch&, const DataDetectorMatch&) = default;
};

class DataDetector {
public:
    virtual ~DataDetector() = default;
    // The earliest match of any kind in the whole text; the longer one when two start together.
    virtual std::optional<DataDetectorMatch> firstMatch(std::string_view utf8) const = 0;
};

} // namespace kivo
