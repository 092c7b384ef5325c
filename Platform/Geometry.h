#pragma once
// Points and rectangles in desktop coordinates, for the interfaces that speak of screens and
// windows without a toolkit.
namespace kivo {

struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // Edges count as inside; a rectangle without width or height holds no point.
    bool contains(Point point) const;
    // The area both rectangles cover; zero when they only touch or do not meet.
    double overlapArea(const Rect& other) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace kivo
