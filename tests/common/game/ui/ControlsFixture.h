// The on-screen controls set up for a test: the bundle's layout (made by the
// record writer), a control scheme and hand type, enabled, with no touch
// held; touches sent as the engine's touch events.
#pragma once

#include "RecordWriter.h"

#include "base/TouchInput.h"
#include "match/Environment.h"
#include "ui/VisualKeyboard.h"

#include <gtest/gtest.h>

namespace controlstest
{

// The four areas of the bundle's layout.
inline std::vector<writers::RecordValues> bundleLayout()
{
    return {
        {{"anchor0", {65, 245}},
         {"shape", {0}},
         {"rect0", {-90, 160, 310, 170}},
         {"rect1", {260, 160, 310, 170}},
         {"anchor1", {415, 245}},
         {"id", {1}}},
        {{"anchor0", {400, 250}},
         {"shape", {0}},
         {"rect0", {240, 90, 240, 230}},
         {"rect1", {0, 90, 240, 230}},
         {"anchor1", {80, 250}},
         {"id", {3}}},
        {{"shape", {1}}, {"rect0", {240, 90, 60, 0}}, {"rect1", {240, 90, -60, 0}}, {"id", {3}}},
        {{"anchor0", {460, 20}},
         {"shape", {0}},
         {"rect0", {440, 0, 40, 40}},
         {"rect1", {440, 0, 40, 40}},
         {"anchor1", {460, 20}},
         {"id", {4}}},
    };
}

inline void installLayout(const std::vector<writers::RecordValues>& elements)
{
    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(writers::encodeRecord(*writers::findRecordFormat("KEYBOARDLAYOUT_LITE"), elements,
                                      bytes, error))
        << error;
    VisualKeyboard::getInstance().setLayout(bytes.data(), bytes.size());
}

inline bool touch(ETouchPhase phase, int slot, int x, int y)
{
    const UserEventData data{x, y, x, y, slot};
    return VisualKeyboard::getInstance().OnEvent(makeTouchEvent(phase, data));
}

class Controls : public ::testing::Test
{
protected:
    void SetUp() override { prepare(0, 0); }
    void TearDown() override
    {
        release();
        kb.deinitialize();
        Environment::ControlType = 0;
        Environment::HandType = 0;
        Environment::MatchState = 0;
    }

    // The controls under a scheme and hand type, with no touch held.
    void prepare(int controlType, int handType)
    {
        Environment::ControlType = controlType;
        Environment::HandType = handType;
        installLayout(bundleLayout());
        kb.initialize();
        kb.setEnable(true);
        release();
    }
    // Ends every slot that may still be bound, then clears the keys.
    void release()
    {
        for (int slot = 0; slot < 32; ++slot)
            if (kb.isBound(slot))
                touch(TOUCH_ENDED, slot, 0, 0);
        kb.setEnable(false);
        kb.setEnable(true);
    }
    void frame(float dt = 1.0f / 60.0f) { kb._m_interpret(dt); }
    irr::u32 flags() const { return kb.m_flags; }

    VisualKeyboard& kb = VisualKeyboard::getInstance();
};

} // namespace controlstest
