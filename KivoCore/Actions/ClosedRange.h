#pragma once
// A closed interval lower...upper, both ends included.
namespace kivo {

template <typename T>
struct ClosedRange {
    T lowerBound;
    T upperBound;

    constexpr bool contains(T value) const { return lowerBound <= value && value <= upperBound; }
    friend constexpr bool operator==(const ClosedRange&, const ClosedRange&) = default;
};

} // namespace kivo
