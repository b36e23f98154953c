// Helpers for the image loader tests.
#pragma once

#include "IImage.h"
#include "IImageLoader.h"

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Holds the one reference of an engine object and drops it at the end.
template <class T> class Held
{
public:
    explicit Held(T* object = nullptr) : object_(object) {}
    ~Held()
    {
        if (object_)
            object_->drop();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_;
};

// The loader's image of the bytes, read as the driver reads: from position 0.
irr::video::IImage* loadBytes(irr::video::IImageLoader* loader, const Bytes& bytes,
                              const char* name = "memory");

// The loader's content test on the bytes.
bool acceptsContent(irr::video::IImageLoader* loader, const Bytes& bytes);

// Every pixel through getPixel, rows top first.
std::vector<std::uint32_t> pixelsOf(irr::video::IImage* image);

Bytes readFileBytes(const std::string& path);

// Runs the tests' PNG maker: make_test_png.py OUT WIDTH HEIGHT TYPE DEPTH
// INTERLACE TRNS. False when python3 is missing or the script fails.
bool makeTestPng(const std::string& out, int width, int height, int colorType, int depth,
                 bool interlace, bool transparency);
