#include "Platform/TaggedUnion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>

namespace kivo {
namespace {

struct ShapeCases {
    struct Circle {
        int radius;
        friend bool operator==(const Circle&, const Circle&) = default;
    };
    struct Label {
        std::string text;
        friend bool operator==(const Label&, const Label&) = default;
    };
    using Variant = std::variant<Circle, Label>;
};

class Shape : public ShapeCases, public TaggedUnion<Shape, ShapeCases::Variant> {
public:
    using TaggedUnion::TaggedUnion;
};

// Built on the very same variant, yet another kind of value.
class Mark : public ShapeCases, public TaggedUnion<Mark, ShapeCases::Variant> {
public:
    using TaggedUnion::TaggedUnion;
};

template <typename A, typename B>
concept Comparable = requires(const A& a, const B& b) { a == b; };

// Checked as the file compiles: a case converts, a loose payload or another value does not.
static_assert(std::is_convertible_v<Shape::Circle, Shape>);
static_assert(!std::is_convertible_v<std::string, Shape>, "a label's text is not a label");
static_assert(!std::is_convertible_v<int, Shape>);
static_assert(!std::is_convertible_v<Mark, Shape>);
static_assert(Comparable<Shape, Shape>);
static_assert(!Comparable<Shape, Mark>, "a mark never equals a shape, whatever it holds");

TEST(TaggedUnion, TakesACaseAndComparesByCaseAndContent) {
    const Shape circle = Shape::Circle{2};
    EXPECT_EQ(circle.index(), 0u);
    ASSERT_NE(circle.getIf<Shape::Circle>(), nullptr);
    EXPECT_EQ(circle.getIf<Shape::Circle>()->radius, 2);
    EXPECT_EQ(circle.getIf<Shape::Label>(), nullptr);

    EXPECT_EQ(circle, Shape(Shape::Variant(Shape::Circle{2})));
    EXPECT_NE(circle, Shape::Circle{3});
    EXPECT_NE(Shape(Shape::Label{"2"}), circle);
    EXPECT_EQ(std::optional<Shape>(Shape::Label{"a"}), Shape(Shape::Label{"a"}));
}


} // namespace
} // namespace kivo
