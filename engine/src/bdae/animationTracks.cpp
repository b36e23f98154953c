/*
 * Builds a track for an animation record and installs the shared tracks by channel type.
 * constructAnimation lets newTrack choose the class and discards a track that ends up without
 * keys. Image sequences are implemented here by hand, since their values are textures that switch
 * from key to key. The type numbers in registerSharedTracks, getKeyLayout and newTrack describe
 * the same channels, so a new type has to be considered in all three.
 */
#include "animationTracks.h"

#include "CColladaDatabase.h"
#include "CResFile.h"
#include "irrMemory.h"

namespace irr::collada
{

// The weighted overloads do nothing by default and leave the output untouched. Tracks whose values
// can be mixed override them.
void CAnimationTrack::getBlendedValue(const void*, const f32*, s32, void*, f32) const {}
void CAnimationTrack::getKeyBasedValue(s32, s32, f32, void*, f32) const {}
void CAnimationTrack::getKeyBasedValue(s32, void*, f32) const {}

void CAnimationTrackEx::getBlendedValue(const void*, const f32*, s32, void*, f32) const {}
void CAnimationTrackEx::getKeyBasedValue(const SAnimation&, s32, s32, f32, void*, f32) const {}
void CAnimationTrackEx::getKeyBasedValue(const SAnimation&, s32, void*, f32) const {}

namespace animation_track
{

// Each class declared with TENNIS_SHARED_TRACK needs its one definition here, or its users fail to
// link.
const CPositionEx CPositionEx::s_Instance;
const CPositionXEx CPositionXEx::s_Instance;
const CPositionYEx CPositionYEx::s_Instance;
const CPositionZEx CPositionZEx::s_Instance;
const CVector3dEx CVector3dEx::s_Instance;
const CQuaternionEx CQuaternionEx::s_Instance;
const CQuaternionAngleEx CQuaternionAngleEx::s_Instance;
const CFloatEx CFloatEx::s_Instance;
const CWeightEx CWeightEx::s_Instance;
const COffsetUEx COffsetUEx::s_Instance;
const COffsetVEx COffsetVEx::s_Instance;
const CLightColorEx CLightColorEx::s_Instance;
const CLightColor4Ex CLightColor4Ex::s_Instance;
const CVisibilityEx CVisibilityEx::s_Instance;
const CTransparencyEx CTransparencyEx::s_Instance;

CImageFileList::CImageFileList(const SAnimation& animation, const CResFile* file, u32 image)
    : CAnimationTrack(animation, getAnimationKeys(animation, 4, 1)), File(file), Image(image)
{
    const res::Span times = animation.getSource(0).getElements(4);
    // The time of the last key becomes the loop length: with keys at 0, 100 and 200 it is 200, and
    // the wrapping getValue looks up 250 as 50. Without times it stays 0.
    if (times && times.Count > 0)
        LoopLength = animation.getFile()->int32(times.element(times.Count - 1, 4));
}

// Textures cannot be interpolated, so the first key wins and the fraction is ignored.
void CImageFileList::getKeyBasedValue(s32 k0, s32, f32, void* out) const
{
    getKeyBasedValue(k0, out);
}

// The key index doubles as the frame index: key 3 fetches texture 3 of this image from the file.
// An index out of range leaves the output alone, whereas a missing file writes null.
void CImageFileList::getKeyBasedValue(s32 k, void* out) const
{
    if (!keyInRange(Keys, k))
        return;
    video::ITexture* texture = File ? File->getTexture(Image, static_cast<u32>(k)) : nullptr;
    *static_cast<video::ITexture**>(out) = texture;
}

// Looks up the time as given; only the overloads without the interpolate flag wrap it.
void CImageFileList::getValue(s32 time, void* out, bool) const
{
    if (Keys)
        getKeyBasedValue(findKey(Keys, time), out);
}

void CImageFileList::getValue(s32 time, void* out, s32& keyCache, bool) const
{
    if (Keys)
        getKeyBasedValue(findKey(Keys, time, keyCache), out);
}

void CImageFileList::getValue(s32 time, void* out) const
{
    if (!Keys)
        return;
    // A sequence whose last key lies at 0 has no length to wrap by.
    const s32 wrapped = LoopLength > 0 ? time % LoopLength : time;
    getKeyBasedValue(findKey(Keys, wrapped), out);
}

// The search runs without the cache, which is left as it was.
void CImageFileList::getValue(s32 time, void* out, s32&) const
{
    getValue(time, out);
}

} // namespace animation_track

using namespace animation_track;

void registerSharedTracks()
{
    struct Entry
    {
        s32 Type;
        const IAnimationTrackEx* Track;
    };
    static const Entry Entries[] = {
        {1, &CPositionEx::s_Instance},     {2, &CPositionXEx::s_Instance},
        {3, &CPositionYEx::s_Instance},    {4, &CPositionZEx::s_Instance},
        {5, &CQuaternionEx::s_Instance},   {9, &CQuaternionAngleEx::s_Instance},
        {10, &CVector3dEx::s_Instance},    {15, &COffsetUEx::s_Instance},
        {16, &COffsetVEx::s_Instance},     {17, &CWeightEx::s_Instance},
        {19, &CLightColorEx::s_Instance},  {23, &CVisibilityEx::s_Instance},
        {24, &CLightColor4Ex::s_Instance}, {25, &CTransparencyEx::s_Instance},
        {32, &CVector3dEx::s_Instance},    {38, &CVector3dEx::s_Instance},
    };
    for (const Entry& entry : Entries)
        CColladaDatabase::registerAnimationTrackEx(entry.Type, entry.Track);
    // Covers 27 to 45 except 32 and 38, which the table above already gives a vector track; 17
    // types share the one float instance.
    for (s32 type = 27; type <= 45; ++type)
        if (type != 32 && type != 38)
            CColladaDatabase::registerAnimationTrackEx(type, &CFloatEx::s_Instance);
}

// Both outputs are set even when the result is false, to 4 bytes and 1 scalar. A key of type 1
// takes 3 * 4 = 12 bytes, one of type 19 takes 3 and one of type 24 takes 4. The value types state
// the same layout as ScalarBytes and Scalars, so the two must agree.
bool getKeyLayout(s32 type, u32& scalarBytes, u32& scalars)
{
    scalarBytes = 4;
    switch (type)
    {
    case 1:
    case 10:
    case 32:
    case 38:
        scalars = 3;
        return true;
    case 5:
        scalars = 4;
        return true;
    case 19:
        scalarBytes = 1;
        scalars = 3;
        return true;
    case 24:
    case 46:
        scalarBytes = 1;
        scalars = 4;
        return true;
    case 2:
    case 3:
    case 4:
    case 9:
    case 11:
    case 12:
    case 13:
    case 15:
    case 16:
    case 17:
    case 18:
    case 23:
    case 25:
        scalars = 1;
        return true;
    default:
        scalars = 1;
        return type >= 27 && type <= 45;
    }
}

// The classic track of a record's channel type, or null for a type without one.
static CAnimationTrack* newTrack(const SAnimation& animation, const CResFile* file)
{
    const s32 type = animation.getChannel().getType();
    switch (type)
    {
    case 1:
    // Scale channels reuse the position classes, because the keys have the same form. Whether
    // position or scale changes is decided by the target pointer, not by the track.
    case 10:
        return new (EMH_DEFAULT) CPosition(animation);
    case 2:
    case 11:
        return new (EMH_DEFAULT) CPositionX(animation);
    case 3:
    case 12:
        return new (EMH_DEFAULT) CPositionY(animation);
    case 4:
    case 13:
        return new (EMH_DEFAULT) CPositionZ(animation);
    case 5:
        return new (EMH_DEFAULT) CQuaternion(animation);
    case 9:
        return new (EMH_DEFAULT) CQuaternionAngle(animation);
    case 15:
        return new (EMH_DEFAULT) COffsetU(animation);
    case 16:
        return new (EMH_DEFAULT) COffsetV(animation);
    case 17:
        return new (EMH_DEFAULT) CWeight(animation);
    case 18:
    {
        // The track needs the index of its image record, so the images are searched for the one
        // whose sequence is this animation. If none refers to it, there is no track.
        const SCollada root = file ? file->getRoot() : SCollada();
        for (u32 i = 0; i < root.count<SImage>(); ++i)
            if (root.get<SImage>(i).getSequence() == animation)
                return new (EMH_DEFAULT) CImageFileList(animation, file, i);
        return nullptr;
    }
    case 19:
        return new (EMH_DEFAULT) CLightColor(animation);
    case 23:
        return new (EMH_DEFAULT) CVisibility(animation);
    case 24:
    case 46:
        return new (EMH_DEFAULT) CLightColor4(animation);
    case 25:
        return new (EMH_DEFAULT) CTransparency(animation);
    case 32:
    case 38:
        return new (EMH_DEFAULT) CVector3d(animation);
    default:
        // Types 32 and 38 lie in this range but were taken by their own case above.
        return type >= 27 && type <= 45 ? new (EMH_DEFAULT) CFloat(animation) : nullptr;
    }
}

CAnimationTrack* CColladaDatabase::constructAnimation(const SAnimation& animation) const
{
    if (!animation || !animation.getChannel())
        return nullptr;
    // The file matters only to type 18, which fetches its textures from it.
    CAnimationTrack* track = newTrack(animation, File);
    // A record without keys, or with fewer values than its keys, has nothing
    // a track could read.
    if (track && !track->getKeys())
    {
        // Gives up the reference that came with new, which frees the track.
        track->drop();
        return nullptr;
    }
    return track;
}

} // namespace irr::collada
