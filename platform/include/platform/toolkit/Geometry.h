// Points, sizes, rectangles and colours of the view toolkit. Coordinates are
// the portrait screen's points, origin top left, y growing downwards.
#pragma once

namespace toolkit
{

struct Point
{
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size
{
    float width = 0;
    float height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    // The right and bottom edges count as inside, as the phone's hit tests do
    // for a point exactly on them.
    bool contains(Point p) const
    {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    bool empty() const { return width <= 0 || height <= 0; }
    Rect offset(float dx, float dy) const { return {x + dx, y + dy, width, height}; }
    Rect intersection(const Rect& other) const;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Components from 0 to 1, not premultiplied.
struct Color
{
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    static constexpr Color rgb8(int red, int green, int blue, float alpha = 1.0f)
    {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha};
    }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
    static constexpr Color gray(float level, float alpha = 1.0f)
    {
        return {level, level, level, alpha};
    }
    bool isClear() const { return a <= 0; }
    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace toolkit
