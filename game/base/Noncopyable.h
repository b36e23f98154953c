// A base for the one-of-a-kind objects (the game, the match's frame driver)
// that must never be copied.
#pragma once

class noncopyable
{
public:
    noncopyable() = default;
    noncopyable(const noncopyable&) = delete;
    noncopyable& operator=(const noncopyable&) = delete;
    virtual ~noncopyable() = default;
};
