// The value types of animation tracks: how one key's value is stored, how
// the value between two keys is formed, what is written into the target,
// and how several weighted values of one target combine. Every type is a
// set of static operations on the output source's bytes and the target's
// memory, shared by the classic and the shared track of that type.
#pragma once

#include "SMaterial.h"
#include "matrix4.h"
#include "quaternion.h"

#include <cmath>
#include <cstring>

namespace irr::collada::animation_track::values
{

inline f32 loadFloat(const u8* values, s32 index)
{
    f32 value;
    std::memcpy(&value, values + 4 * index, 4);
    return value;
}

inline f32* floats(void* out)
{
    return static_cast<f32*>(out);
}

inline const f32* floats(const void* values, s32 index, s32 size)
{
    return reinterpret_cast<const f32*>(static_cast<const u8*>(values) + index * size);
}

inline core::quaternion loadQuaternion(const f32* q)
{
    return core::quaternion(q[0], q[1], q[2], q[3]);
}

inline void storeQuaternion(const core::quaternion& q, void* out)
{
    f32* o = floats(out);
    o[0] = q.X;
    o[1] = q.Y;
    o[2] = q.Z;
    o[3] = q.W;
}

// The spherical interpolation of every quaternion track and blend, on four
// floats X, Y, Z, W: a is negated when the dot product is negative, the mix
// is linear within 0.05 of the same rotation, and nothing is normalised.
// Kept on plain floats, as the engine's quaternion slerp computes it, so
// that sampling a skeleton stays in registers.
inline void slerpInto(const f32* a, const f32* b, f32 t, f32* out)
{
    f32 d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    f32 sign = 1.0f;
    if (d < 0.0f)
    {
        sign = -1.0f;
        d = -d;
    }
    f32 first = 1.0f - t;
    f32 second = t;
    if (1.0f - d >= 0.05f)
    {
        const f32 theta = std::acos(d);
        const f32 inverseSine = 1.0f / std::sin(theta);
        first = std::sin(theta * (1.0f - t)) * inverseSine;
        second = std::sin(theta * t) * inverseSine;
    }
    first *= sign;
    for (s32 i = 0; i < 4; ++i)
        out[i] = a[i] * first + b[i] * second;
}

inline core::quaternion slerp(const core::quaternion& a, const core::quaternion& b, f32 t)
{
    const f32 qa[4] = {a.X, a.Y, a.Z, a.W};
    const f32 qb[4] = {b.X, b.Y, b.Z, b.W};
    f32 q[4];
    slerpInto(qa, qb, t, q);
    return core::quaternion(q[0], q[1], q[2], q[3]);
}

// Float to an unsigned integer by truncation toward zero; values the
// integer cannot hold are clamped rather than left undefined.
inline u32 toUnsigned(f32 value)
{
    if (!(value >= 0.0f))
        return 0;
    return value >= 4294967040.0f ? 0xffffffffu : static_cast<u32>(value);
}

// The share of value i in a running blend, or false when the running total
// is 0 (only reached with negative weights) and the value is skipped.
inline bool runningShare(f32 weight, f32& total, f32& t)
{
    total += weight;
    if (total == 0.0f)
        return false;
    t = weight / total;
    return true;
}

// Types whose weighted operations do nothing.
struct Unmixed
{
    static constexpr bool Mixes = false;
    static constexpr bool SharedMixes = false;
    static void keyWeighted(const u8*, s32, void*, f32) {}
    static void betweenWeighted(const u8*, s32, s32, f32, void*, f32) {}
    static void blendWeighted(const void*, const f32*, s32, void*, f32) {}
};

// Three floats: positions, scales and plain vectors.
struct Vector
{
    static constexpr s32 Size = 12;
    static constexpr u32 ScalarBytes = 4;
    static constexpr u32 Scalars = 3;
    static constexpr bool Mixes = true;
    static constexpr bool SharedMixes = true;

    static void key(const u8* v, s32 k, void* out)
    {
        f32* o = floats(out);
        for (s32 i = 0; i < 3; ++i)
            o[i] = loadFloat(v, 3 * k + i);
    }
    static void between(const u8* v, s32 k0, s32 k1, f32 u, void* out)
    {
        f32* o = floats(out);
        for (s32 i = 0; i < 3; ++i)
        {
            const f32 a = loadFloat(v, 3 * k0 + i);
            o[i] = a + u * (loadFloat(v, 3 * k1 + i) - a);
        }
    }
    static void mix(const f32* value, void* out, f32 w)
    {
        f32* o = floats(out);
        for (s32 i = 0; i < 3; ++i)
            o[i] = w * value[i] + (1.0f - w) * o[i];
    }
    static void keyWeighted(const u8* v, s32 k, void* out, f32 w)
    {
        f32 value[3];
        key(v, k, value);
        mix(value, out, w);
    }
    static void betweenWeighted(const u8* v, s32 k0, s32 k1, f32 u, void* out, f32 w)
    {
        f32 value[3];
        between(v, k0, k1, u, value);
        mix(value, out, w);
    }
    static void blend(const void* values, const f32* w, s32 count, void* out)
    {
        if (count <= 0)
            return;
        f32 current[3];
        std::memcpy(current, floats(values, 0, Size), 12);
        if (count == 2)
        {
            if (w[0] == 0.0f)
                std::memcpy(current, floats(values, 1, Size), 12);
            else if (w[1] != 0.0f)
            {
                const f32 sum = w[0] + w[1];
                const f32 t = sum == 0.0f ? 1.0f : w[1] / sum;
                const f32* b = floats(values, 1, Size);
                for (s32 c = 0; c < 3; ++c)
                    current[c] += t * (b[c] - current[c]);
            }
        }
        else if (count > 2)
        {
            f32 total = w[0];
            for (s32 i = 1; i < count; ++i)
            {
                f32 t;
                if (w[i] == 0.0f || !runningShare(w[i], total, t))
                    continue;
                const f32* b = floats(values, i, Size);
                for (s32 c = 0; c < 3; ++c)
                    current[c] += t * (b[c] - current[c]);
            }
        }
        std::memcpy(out, current, 12);
    }
    static void blendWeighted(const void* values, const f32* w, s32 count, void* out, f32 weight)
    {
        f32 combined[3] = {0.0f, 0.0f, 0.0f};
        blend(values, w, count, combined);
        mix(combined, out, weight);
    }
};

// One float keyed into component I of a target vector.
template <s32 I> struct VectorComponent : Vector
{
    static constexpr u32 Scalars = 1;

    static void key(const u8* v, s32 k, void* out) { floats(out)[I] = loadFloat(v, k); }
    static void between(const u8* v, s32 k0, s32 k1, f32 u, void* out)
    {
        const f32 a = loadFloat(v, k0);
        floats(out)[I] = a + u * (loadFloat(v, k1) - a);
    }
    static void keyWeighted(const u8* v, s32 k, void* out, f32 w)
    {
        f32& c = floats(out)[I];
        c = w * loadFloat(v, k) + (1.0f - w) * c;
    }
    static void betweenWeighted(const u8* v, s32 k0, s32 k1, f32 u, void* out, f32 w)
    {
        f32 value[3];
        between(v, k0, k1, u, value);
        f32& c = floats(out)[I];
        c = w * value[I] + (1.0f - w) * c;
    }
};

// Four floats X, Y, Z, W, interpolated along the shorter arc.
struct Rotation
{
    static constexpr s32 Size = 16;
    static constexpr u32 ScalarBytes = 4;
    static constexpr u32 Scalars = 4;
    static constexpr bool Mixes = true;
    static constexpr bool SharedMixes = true;

    static core::quaternion at(const u8* v, s32 k)
    {
        return core::quaternion(loadFloat(v, 4 * k), loadFloat(v, 4 * k + 1),
                                loadFloat(v, 4 * k + 2), loadFloat(v, 4 * k + 3));
    }
    static void key(const u8* v, s32 k, void* out) { std::memcpy(out, v + 16 * k, 16); }
    static void between(const u8* v, s32 k0, s32 k1, f32 u, void* out)
    {
        f32 a[4], b[4];
        std::memcpy(a, v + 16 * k0, 16);
        std::memcpy(b, v + 16 * k1, 16);
        slerpInto(a, b, u, floats(out));
    }
    static void keyWeighted(const u8* v, s32 k, void* out, f32 w)
    {
        storeQuaternion(slerp(loadQuaternion(floats(out)), at(v, k), w), out);
    }
    static void betweenWeighted(const u8* v, s32 k0, s32 k1, f32 u, void* out, f32 w)
    {
        const core::quaternion value = slerp(at(v, k0), at(v, k1), u);
        storeQuaternion(slerp(loadQuaternion(floats(out)), value, w), out);
    }
    static void blend(const void* values, const f32* w, s32 count, void* out)
    {
        if (count <= 0)
            return;
        if (count == 1 || (count == 2 && w[1] == 0.0f))
            return (void)std::memcpy(out, values, 16);
        if (count == 2)
        {
            if (w[1] == 1.0f)
                return (void)std::memcpy(out, floats(values, 1, Size), 16);
            const f32 sum = w[0] + w[1];
            const f32 t = sum == 0.0f ? 1.0f : w[1] / sum;
            storeQuaternion(slerp(loadQuaternion(floats(values, 0, Size)),
                                  loadQuaternion(floats(values, 1, Size)), t),
                            out);
            return;
        }
        s32 first = 0;
        while (first < count && w[first] == 0.0f)
            ++first;
        if (first == count)
            return storeQuaternion(core::quaternion(0, 0, 0, 1), out);
        if (w[first] == 1.0f)
            return (void)std::memcpy(out, floats(values, first, Size), 16);
        core::quaternion current = loadQuaternion(floats(values, first, Size));
        f32 total = w[first];
        for (s32 i = first + 1; i < count; ++i)
        {
            f32 t;
            if (w[i] != 0.0f && runningShare(w[i], total, t))
                current = slerp(current, loadQuaternion(floats(values, i, Size)), t);
        }
        storeQuaternion(current, out);
    }
    static void blendWeighted(const void* values, const f32* w, s32 count, void* out, f32 weight)
    {
        f32 combined[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        blend(values, w, count, combined);
        storeQuaternion(slerp(loadQuaternion(floats(out)), loadQuaternion(combined), weight), out);
    }
};

// One angle in radians: the rotation keeps the axis the target has.
struct AngleRotation : Rotation
{
    static constexpr u32 Scalars = 1;
    // The shared track leaves weighted samples alone; its callers never
    // pass a weight.
    static constexpr bool SharedMixes = false;

    static void write(f32 angle, void* out)
    {
        f32* o = floats(out);
        const f32 s = std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]);
        f32 axis[3] = {0.0f, 1.0f, 0.0f};
        if (!(std::fabs(s) <= 0.000001f || o[3] > 1.0f || o[3] < -1.0f))
        {
            const f32 inverse = 1.0f / s;
            for (s32 i = 0; i < 3; ++i)
                axis[i] = o[i] * inverse;
        }
        const f32 sine = std::sin(angle / 2.0f);
        for (s32 i = 0; i < 3; ++i)
            o[i] = axis[i] * sine;
        o[3] = std::cos(angle / 2.0f);
    }
    static f32 angleBetween(const u8* v, s32 k0, s32 k1, f32 u)
    {
        const f32 a = loadFloat(v, k0);
        return a + u * (loadFloat(v, k1) - a);
    }
    static void key(const u8* v, s32 k, void* out) { write(loadFloat(v, k), out); }
    static void between(const u8* v, s32 k0, s32 k1, f32 u, void* out)
    {
        write(angleBetween(v, k0, k1, u), out);
    }
    static void mixAboutY(f32 angle, void* out, f32 w)
    {
        const core::quaternion q(0.0f, std::sin(angle / 2.0f), 0.0f, std::cos(angle / 2.0f));
        storeQuaternion(slerp(loadQuaternion(floats(out)), q, w), out);
    }
    static void keyWeighted(const u8* v, s32 k, void* out, f32 w)
    {
        mixAboutY(loadFloat(v, k), out, w);
    }
    static void betweenWeighted(const u8* v, s32 k0, s32 k1, f32 u, void* out, f32 w)
    {
        mixAboutY(angleBetween(v, k0, k1, u), out, w);
    }
};

// One float: morph weights and the plain float channels.
struct Scalar : Unmixed
{
    static constexpr s32 Size = 4;
    static constexpr u32 ScalarBytes = 4;
    static constexpr u32 Scalars = 1;

    static void key(const u8* v, s32 k, void* out) { floats(out)[0] = loadFloat(v, k); }
    static void between(const u8* v, s32 k0, s32 k1, f32 u, void* out)
    {
        const f32 a = loadFloat(v, k0);
        floats(out)[0] = a + u * (loadFloat(v, k1) - a);
    }
    static void blend(const void* values, const f32* w, s32 count, void* out)
    {
        f32 sum = 0.0f;
        for (s32 i = 0; i < count; ++i)
            sum += w[i] * floats(values, i, Size)[0];
        floats(out)[0] = sum;
    }
};

// One float written into element E of a texture matrix.
template <s32 E> struct Offset : Unmixed
{
    static constexpr s32 Size = 4;
    static constexpr u32 ScalarBytes = 4;
    static constexpr u32 Scalars = 1;

    static void write(f32 value, void* out)
    {
        core::matrix4& matrix = *static_cast<core::matrix4*>(out);
        matrix.pointer()[E] = value;
        matrix.setDefinitelyIdentityMatrix(false);
    }
    static void key(const u8* v, s32 k, void* out) { write(loadFloat(v, k), out); }
    static void between(const u8* v, s32 k0, s32 k1, f32 u, void* out)
    {
        const f32 a = loadFloat(v, k0);
        write(a + u * (loadFloat(v, k1) - a), out);
    }
    static void blend(const void*, const f32*, s32, void*) {}
};

// The mix of the colour blends: the clamped share t of value b.
inline f32 clampShare(f32 t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// Blends count colours of Channels floats each, read and written by Colour.
template <class Colour> void blendColours(const void* values, const f32* w, s32 count, void* out)
{
    if (count <= 0)
        return;
    f32 current[4];
    Colour::read(values, 0, current);
    auto mixIn = [&](s32 i, f32 t)
    {
        f32 b[4];
        Colour::read(values, i, b);
        t = clampShare(t);
        for (s32 c = 0; c < 4; ++c)
            current[c] = Colour::settle(t * b[c] + (1.0f - t) * current[c]);
    };
    if (count == 2)
    {
        if (w[0] == 0.0f)
            Colour::read(values, 1, current);
        else if (w[1] != 0.0f)
        {
            const f32 sum = w[0] + w[1];
            mixIn(1, sum == 0.0f ? 1.0f : w[1] / sum);
        }
    }
    else if (count > 2)
    {
        f32 total = w[0];
        for (s32 i = 1; i < count; ++i)
        {
            f32 t;
            if (w[i] != 0.0f && runningShare(w[i], total, t))
                mixIn(i, t);
        }
    }
    Colour::write(current, out);
}

// Three bytes red, green, blue into the first three floats of a light colour.
struct LightColour : Unmixed
{
    static constexpr s32 Size = 16;
    static constexpr u32 ScalarBytes = 1;
    static constexpr u32 Scalars = 3;

    static void key(const u8* v, s32 k, void* out)
    {
        f32* o = floats(out);
        for (s32 i = 0; i < 3; ++i)
            o[i] = v[3 * k + i] / 255.0f;
    }
    static void between(const u8* v, s32 k0, s32, f32, void* out) { key(v, k0, out); }
    static void read(const void* values, s32 i, f32* c)
    {
        std::memcpy(c, floats(values, i, Size), 16);
    }
    static f32 settle(f32 c) { return c; }
    static void write(const f32* c, void* out) { std::memcpy(out, c, 16); }
    static void blend(const void* values, const f32* w, s32 count, void* out)
    {
        blendColours<LightColour>(values, w, count, out);
    }
};

// Four bytes red, green, blue, alpha into a 32-bit colour, alpha on top.
struct Colour4 : Unmixed
{
    static constexpr s32 Size = 4;
    static constexpr u32 ScalarBytes = 1;
    static constexpr u32 Scalars = 4;

    static void key(const u8* v, s32 k, void* out)
    {
        const u8* c = v + 4 * k;
        const u32 colour = u32(c[3]) << 24 | u32(c[0]) << 16 | u32(c[1]) << 8 | c[2];
        std::memcpy(out, &colour, 4);
    }
    static void between(const u8* v, s32 k0, s32, f32, void* out) { key(v, k0, out); }
    // Channels alpha, red, green, blue.
    static void read(const void* values, s32 i, f32* c)
    {
        u32 colour;
        std::memcpy(&colour, static_cast<const u8*>(values) + 4 * i, 4);
        for (s32 channel = 0; channel < 4; ++channel)
            c[channel] = static_cast<f32>(colour >> (24 - 8 * channel) & 0xff);
    }
    static f32 settle(f32 c) { return static_cast<f32>(toUnsigned(c) & 0xff); }
    static void write(const f32* c, void* out)
    {
        u32 colour = 0;
        for (s32 channel = 0; channel < 4; ++channel)
            colour |= (toUnsigned(c[channel]) & 0xff) << (24 - 8 * channel);
        std::memcpy(out, &colour, 4);
    }
    static void blend(const void* values, const f32* w, s32 count, void* out)
    {
        blendColours<Colour4>(values, w, count, out);
    }
};

// One float: the node is visible from 1.0 up.
struct Visibility : Unmixed
{
    static constexpr s32 Size = 4;
    static constexpr u32 ScalarBytes = 4;
    static constexpr u32 Scalars = 1;

    static void key(const u8* v, s32 k, void* out)
    {
        const u32 visible = loadFloat(v, k) >= 1.0f ? 1 : 0;
        std::memcpy(out, &visible, 4);
    }
    static void between(const u8* v, s32 k0, s32, f32, void* out) { key(v, k0, out); }
    static void blend(const void* values, const f32* w, s32 count, void* out)
    {
        u32 visible = 1;
        for (s32 i = 0; i < count; ++i)
        {
            u32 value;
            std::memcpy(&value, static_cast<const u8*>(values) + 4 * i, 4);
            if (w[i] != 0.0f && value == 0)
            {
                visible = 0;
                break;
            }
        }
        std::memcpy(out, &visible, 4);
    }
};

// One float from 0 to 1 into the alpha of an engine material's diffuse colour.
struct Transparency : Unmixed
{
    static constexpr s32 Size = sizeof(video::SMaterial);
    static constexpr u32 ScalarBytes = 4;
    static constexpr u32 Scalars = 1;

    static void write(f32 value, void* out)
    {
        static_cast<video::SMaterial*>(out)->Diffuse.setAlpha(toUnsigned(value * 255.0f));
    }
    static void key(const u8* v, s32 k, void* out) { write(loadFloat(v, k), out); }
    static void between(const u8* v, s32 k0, s32 k1, f32 u, void* out)
    {
        const f32 a = loadFloat(v, k0);
        write(a + u * (loadFloat(v, k1) - a), out);
    }
    static void blend(const void*, const f32*, s32, void*) {}
};

} // namespace irr::collada::animation_track::values
