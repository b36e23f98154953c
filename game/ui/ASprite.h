// A sprite: one ".bsprite" file cutting one texture into modules, composing
// modules into frames and frames into timed animations; and the state of the
// 2D pass that every sprite quad goes through.
#pragma once

#include "DrawMission.h"
#include "S3DVertex.h"
#include "SMaterial.h"
#include "irrTypes.h"
#include "matrix4.h"
#include "rect.h"

#include <string>
#include <vector>

namespace irr
{
class IrrlichtDevice;
namespace io
{
class IFileSystem;
} // namespace io
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace irr

// Made and owned by the ASpriteManager, by asset-list index. Its texture
// belongs to the driver's cache.
class ASprite
{
public:
    // Playback state of one animation.
    struct strAnimFrame
    {
        int animation = 0;
        int step = 0;
        int counter = 0;
        float accumulator = 0.0f;
        irr::u8 flag = 1;
    };

    // Opens and reads the file and finds its texture; the tables stay empty
    // until Initialize.
    ASprite(irr::IrrlichtDevice* device, irr::io::IFileSystem* fileSystem, const char* fileName);
    virtual ~ASprite();
    ASprite(const ASprite&) = delete;
    ASprite& operator=(const ASprite&) = delete;

    // Parses the file image and prepares the sprite for painting.
    void Initialize();
    // Parses the tables from that offset of the file image on.
    void Load(int offset);

    // False for a sprite whose file or texture could not be had: it paints
    // nothing. A texture not decoded yet counts as had until it is asked for.
    bool isValid() const { return (m_texture != nullptr || m_texturePending) && m_parsed; }

    // The 2D pass.
    static void initStatic(irr::video::IVideoDriver* driver);
    // Opens a pass (2D mode on, the batch emptied); End2D draws what was
    // batched and leaves 2D mode.
    static void Begin2D();
    static void End2D();
    // Nestable: the outermost push sets the screen's projection and view; each
    // push turns the depth and alpha tests off, each pop turns them back on.
    static void Push2DMode();
    static void Pop2DMode();
    // Quads batched from now on are clipped to r, clamped to the screen; off
    // clips to the whole screen.
    static void SetClip(const irr::core::rect<irr::s32>& r, bool on);
    // Does nothing: the clip applies as it is set.
    static void UseClip();
    // Unlit and without depth; blend mixes by vertex alpha, else the texture's
    // alpha channel cuts out. colour is ignored.
    static irr::video::SMaterial CreateMaterial(irr::video::ITexture* texture, int colour,
                                                bool blend);
    // The driver that the pass draws with (the one given to initStatic).
    static irr::video::IVideoDriver* passDriver();

    // Painting. Positions are game points (480 by 320, origin top left),
    // rotation degrees, colour an ARGB word multiplied into the texture (alpha
    // 0 paints nothing), flags bit 0 mirrors in x, bit 1 in y, bit 2 turns a
    // frame-module's offsets by a quarter. Indices out of the tables paint
    // nothing.
    void PaintModule(int module, float x, float y, float rotation, float scaleX, float scaleY,
                     int colour, int flags);
    // Entry `index` of the frame, moved by its offsets, its flags toggling
    // those of `flags`; an entry naming a frame paints that frame there.
    void PaintFModule(int frame, int index, float x, float y, float rotation, float scaleX,
                      float scaleY, int colour, int flags);
    // The whole frame, turned and scaled about its origin at x, y.
    void PaintFrame(int frame, float x, float y, float rotation, float scaleX, float scaleY,
                    int colour, int flags);
    // At x, y, neither turned nor scaled.
    void PaintFrame_ScreenSpace(int frame, float x, float y, int colour, int flags);
    // Keeps `local` as the local matrix and places the frame through it.
    void PaintFrame_UseLocalMatix(irr::core::matrix4 local, int frame, float x, float y,
                                  float rotation, float scaleX, float scaleY, int colour,
                                  int flags);
    // The step's frame, moved by the step's offsets, its flags toggling those
    // of `flags`.
    void PaintAFrame(int animation, int step, float x, float y, float rotation, float scaleX,
                     float scaleY, int colour, int flags);
    void PaintAFrame_UseLocalMatix(irr::core::matrix4 local, int animation, int step, float x,
                                   float y, float rotation, float scaleX, float scaleY, int colour,
                                   int flags);
    // The animation's own current step; with loop the first step follows the
    // last, without it the last stays.
    void PaintLoopAFrame(int animation, int unused, float x, float y, float rotation, float scaleX,
                         float scaleY, int colour, bool loop, int flags);
    void PaintLoopAFrame_UseLocalMatix(irr::core::matrix4 local, int animation, int unused, float x,
                                       float y, float rotation, float scaleX, float scaleY,
                                       int colour, bool loop, int flags);
    // The looping paints advance the animation by the frame time, 30 ticks a
    // second, each step lasting its stored ticks plus one.
    // True at the last step (or for an animation that does not exist).
    bool isAFrameEnd(int animation);
    // Back to the first step.
    void resetAFrame(int animation);
    // Composes Global_WorldMatrix from the base matrix, the local matrix and
    // the given placement.
    void acceptLocalMatrix(float x, float y, float rotation, float scaleX, float scaleY);

    // Playback: the animation's current step (clamped into its steps when set)
    // and its number of steps; 0 and 0 for an animation that does not exist.
    int getAFrameStep(int animation) const;
    void setAFrameStep(int animation, int step);
    int getAFrameCount(int animation) const;

    // Table sizes and entries as read from the file.
    int getModuleCount() const { return m_moduleCount; }
    int getFModuleCount() const { return m_fmoduleCount; }
    int getFrameCount() const { return m_frameCount; }
    int getAnimationCount() const { return m_animCount; }
    // Frame-modules of a frame (low 16 bits of its stored count: a font's frame 0
    // holds one per character); 0 outside the table.
    int getFModules(int frame) const;
    int getFrameFirstFModule(int frame) const;
    // The module's rectangle in the image, in pixels; 0 outside the table.
    int getModuleX(int module) const;
    int getModuleY(int module) const;
    int getModuleWidth(int module) const;
    int getModuleHeight(int module) const;
    // The module or frame that frame-module `index` of the frame names, with
    // its offsets and flags; false when the frame-module is outside the tables.
    bool getFModule(int frame, int index, int& target, int& dx, int& dy, int& flags) const;
    // Step `step` of an animation: its frame, ticks, offsets and flags; false
    // outside the tables.
    bool getAFrame(int animation, int step, int& frame, int& ticks, int& dx, int& dy,
                   int& flags) const;
    // Null outside the table.
    const strAnimFrame* getAnimRecord(int animation) const;

    // The texture and its size; the first of these, or the first paint,
    // decodes and uploads a texture that is not in the driver's cache yet.
    irr::video::ITexture* getTexture();
    int getTextureWidth();
    int getTextureHeight();
    const char* getFileName() const { return m_fileName.c_str(); }

    // The caller-supplied local matrix (identity at creation). A painter that
    // places a shared font's sprite sets it through LocalPlacement, which puts
    // it back: a placement left behind would carry every later screen-space
    // string drawn with that font (the pause menu moving the tutorial's words).
    void setLocalMatrix(const irr::core::matrix4& local) { m_localMatrix = local; }
    const irr::core::matrix4& getLocalMatrix() const { return m_localMatrix; }

    // The asset-list index the sprite was loaded for.
    int m_index = -1;
    irr::core::matrix4 m_localMatrix;

    // State of the 2D pass.
    static irr::core::matrix4 projMx;
    static irr::core::matrix4 proj90Mx;
    static irr::core::matrix4 viewMx;
    static irr::core::matrix4 worldMatix;
    static irr::core::matrix4 Global_WorldMatrix;
    static bool Clip_Enable;
    static irr::core::rect<irr::s32> Global_Clip;
    static irr::video::SMaterial mat2d;
    static bool HaveSetMaterial;
    static int Push2DModeCount;
    static DrawMission GlobalDrawMission;
    // Indices of the sprites loaded since the list was last emptied.
    static std::vector<int> NeedRefreshTextureList;

private:
    void takeTexture(irr::video::ITexture* texture);
    void loadPendingTexture();
    void clearTables();
    void reportBadReference() const;
    void reportModuleOutsideTexture() const;
    void composeWorld(bool withLocal, float x, float y, float rotation, float scaleX, float scaleY);
    void paintFrameAt(int frame, float x, float y, float rotation, float scaleX, float scaleY,
                      int colour, int flags, int depth);
    void paintFModuleAt(int frame, int index, float x, float y, float rotation, float scaleX,
                        float scaleY, int colour, int flags, int depth);
    void advance(strAnimFrame& record, int steps, bool loop);

    irr::IrrlichtDevice* m_device = nullptr;
    irr::io::IFileSystem* m_fileSystem = nullptr;
    irr::video::IVideoDriver* m_driver = nullptr;
    irr::video::ITexture* m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    // The texture's name up to its extension, and whether it waits for its
    // first use to be decoded.
    std::string m_textureStem;
    bool m_texturePending = false;
    std::string m_fileName;
    std::vector<irr::u8> m_image;
    bool m_parsed = false;

    irr::u32 m_headerWord = 0;
    int m_moduleCount = 0;
    int m_fmoduleCount = 0;
    int m_frameCount = 0;
    int m_aframeCount = 0;
    int m_animCount = 0;

    std::vector<irr::u16> m_moduleX, m_moduleY, m_moduleW, m_moduleH;
    std::vector<irr::u8> m_moduleByte;
    std::vector<irr::u8> m_fmIndex, m_fmFlags;
    std::vector<irr::s16> m_fmX, m_fmY;
    std::vector<irr::u16> m_frameCountOf, m_frameFirst;
    std::vector<irr::u16> m_frameBlock;
    std::vector<irr::u8> m_afFrame, m_afTicks, m_afFlags;
    std::vector<irr::s16> m_afX, m_afY;
    std::vector<irr::u16> m_animCountOf, m_animFirst;
    std::vector<strAnimFrame> m_anims;

    irr::video::S3DVertex m_quad[4];
    irr::u16 m_quadIndices[6] = {0, 2, 1, 2, 0, 3};
    float m_u0 = 0, m_v0 = 0, m_u1 = 0, m_v1 = 0;
    irr::core::matrix4 m_translation, m_rotation, m_scale, m_composed;
};

// Places a sprite by a painter's matrix for one scope, then puts back the
// placement it had.
class LocalPlacement
{
public:
    LocalPlacement(ASprite* sprite, const irr::core::matrix4& local)
        : m_sprite(sprite), m_saved(sprite != nullptr ? sprite->getLocalMatrix() : local)
    {
        if (m_sprite != nullptr)
            m_sprite->setLocalMatrix(local);
    }
    ~LocalPlacement()
    {
        if (m_sprite != nullptr)
            m_sprite->setLocalMatrix(m_saved);
    }
    LocalPlacement(const LocalPlacement&) = delete;
    LocalPlacement& operator=(const LocalPlacement&) = delete;

private:
    ASprite* m_sprite;
    irr::core::matrix4 m_saved;
};
