// A font request: a face name and a size in points. The faces the bundle
// carries stand in for the phone's: "system" and "Arial" are Liberation Sans,
// their bold forms ("Arial-BoldMT", "Helvetica-Bold", bold system) Liberation
// Sans Bold; characters those lack (Japanese) come from VL Gothic.
#pragma once

#include <string>

namespace toolkit
{

struct Font
{
    std::string name = "system";
    float size = 17.0f;
    bool bold = false;

    static Font system(float size) { return {"system", size, false}; }
    static Font boldSystem(float size) { return {"system", size, true}; }
    static Font named(std::string name, float size) { return {std::move(name), size, false}; }

    // Whether the name or the flag asks for the bold face.
    bool isBold() const;
    Font withSize(float newSize) const { return {name, newSize, bold}; }
    friend bool operator==(const Font&, const Font&) = default;
};

} // namespace toolkit
