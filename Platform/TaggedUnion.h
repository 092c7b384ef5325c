#pragma once
// The shared body of a value that is exactly one of several cases, kept in a std::variant:
// it takes a case directly (Target t = Target::App{url}), tells which case it holds, hands out
// the case it holds, and compares equal by case and content.
//
// The cases live in a struct of their own that the value also derives from, so that the base
// clause can name them and users still spell them Value::Case:
//
//     struct ShapeCases {
//         struct Circle {...};
//         struct Square {...};
//         using Variant = std::variant<Circle, Square>;
//     };
//     class Shape : public ShapeCases, public TaggedUnion<Shape, ShapeCases::Variant> {
//     public:
//         using TaggedUnion::TaggedUnion;
//     };
#include "Platform/CaseOf.h"

#include <cstddef>
#include <utility>
#include <variant>

namespace kivo {

// `Self` keeps two values built on the same variant from comparing equal to each other.
template <typename Self, typename Variant>
class TaggedUnion {
public:
    TaggedUnion(Variant value) : value_(std::move(value)) {}
    template <CaseOf<Variant> T>
    TaggedUnion(T&& value) : value_(std::forward<T>(value)) {}

    const Variant& variant() const { return value_; }
    std::size_t index() const { return value_.index(); }
    template <typename T> const T* getIf() const { return std::get_if<T>(&value_); }

    friend bool operator==(const Self& a, const Self& b) { return a.variant() == b.variant(); }

protected:
    Variant value_;
};

} // namespace kivo
