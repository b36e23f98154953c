// The A2D clip player: advances a clip with the frame time and draws its
// channels as sprite frames (cross-faded between keys), localised texts or
// painters; and the cache of loaded clips that every player is cloned from.
#pragma once

#include "Anim2DData.h"

#include "base/Event.h"

#include "matrix4.h"
#include "position2d.h"
#include "rect.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace irr::video
{
class IVideoDriver;
} // namespace irr::video

class ISelfPainter;

class CAnimation2D
{
public:
    // An empty clip (no keys, length 0) for code to fill.
    CAnimation2D();
    ~CAnimation2D();
    CAnimation2D(const CAnimation2D&) = delete;
    CAnimation2D& operator=(const CAnimation2D&) = delete;

    // A new player of the cached clip of that file, owned by the caller.
    static CAnimation2D* CreateFromJson(const char* fileName);
    // The cached player of that file, loaded on the first request and kept
    // for the rest of the program; only ever cloned, never played.
    static CAnimation2D* Push_QuickCatch(const char* fileName);
    // A new player loaded from the file (binary form first, then JSON text);
    // an empty clip when the file does not open or does not parse.
    static CAnimation2D* CreateFromJson_Iner(const char* fileName);
    // The binary form of the file, or null when the file does not open,
    // is not of that form, or does not parse.
    static std::unique_ptr<Anim2DData> LoadFromJsonBin(const char* fileName);

    // A deep copy of the clip data with the chained clip and the end event;
    // time 0 and empty tables.
    CAnimation2D* Clone() const;

    // Advances by g_frame_dt, posts the end event while the clip has ended,
    // then draws the chained clip (once ended) or the current state.
    void Draw(irr::video::IVideoDriver* driver, irr::core::CMatrix4<float>& m,
              irr::core::position2d<int>& pos, float alpha, float red, float green, float blue,
              irr::core::rect<int> clip);
    // Draws the current state without advancing.
    void DrawCurrFrame(irr::video::IVideoDriver* driver, irr::core::CMatrix4<float>& m,
                       irr::core::position2d<int>& pos, float alpha, float red, float green,
                       float blue, irr::core::rect<int> clip);

    // A text the clip shows at its current time: its (font, text id) entry
    // and the colour its channel multiplies the font's own colours by.
    struct ShownText
    {
        int font;
        int text;
        float alpha, red, green, blue;
    };
    // The texts the channels show now, in drawing order; none while the
    // whole clip is transparent.
    std::vector<ShownText> ShownTexts() const;

    bool IsAnimEnd() const;
    void ForceEnd();
    bool IsLoop() const;
    void SetChildChanleAnchor(int i, int flags);
    void SetChildChanleLocation(int i, float x, float y);

    // Drawn in place of this clip once it has ended; not owned.
    CAnimation2D* m_nextAnim = nullptr;
    // Posted on every Draw while the clip has ended; type 0 posts nothing.
    Event m_endEvent;
    // Never null.
    std::unique_ptr<Anim2DData> m_data;
    // Ticks of 1/30 s; owners rewind by setting 0.
    float m_time = 0.0f;
    // (sprite asset index, frame) by a key's AFrameIndex.
    std::vector<std::pair<int, int>> m_frames;
    // (sprite font index, "STR_Menu_FULL" string index) by a key's TextIndex.
    std::vector<std::pair<int, int>> m_texts;
    // By a key's ISelfPainterIndex; not owned.
    std::vector<ISelfPainter*> m_painters;

    // Loaded clips by file name; entries are never removed.
    static std::map<std::string, std::unique_ptr<CAnimation2D>> QuickCatch;

private:
    // Set while this clip hands its Draw on to its chained clip.
    bool m_chaining = false;
};
