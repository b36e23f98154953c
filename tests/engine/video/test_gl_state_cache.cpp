// The GL driver's state copies as code outside the engine reaches them: what
// a caller reads back is what GL holds on the unit it chose, so that saving
// and restoring a value through them puts back GL's own.
#include "GLDriverTest.h"
#include "IGLStateCache.h"
#include "videoFactories.h"

#include <GLES/glext.h>

using namespace irr;
using namespace irr::video;

class GLStateCache : public GLDriverTest
{
};

TEST_F(GLStateCache, ValuesReadBackAreGLsOnTheChosenUnit)
{
    IGLStateCache* cache = getGLStateCache(driver);
    ASSERT_NE(cache, nullptr);
    struct Case
    {
        u32 unit;
        GLenum name;
        GLint value;
    };
    const Case cases[] = {
        {0, GL_TEXTURE_ENV_MODE, GL_COMBINE}, {0, GL_COMBINE_ALPHA, GL_REPLACE},
        {0, GL_SRC1_ALPHA, GL_PRIMARY_COLOR}, {0, GL_OPERAND1_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {1, GL_COMBINE_RGB, GL_ADD},          {1, GL_SRC0_RGB, GL_CONSTANT},
    };
    for (const Case& c : cases)
    {
        cache->setActiveTexture(c.unit);
        cache->setTexEnv(c.name, c.value);
    }
    for (const Case& c : cases)
    {
        cache->setActiveTexture(c.unit);
        GLint held = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, c.name, &held);
        EXPECT_EQ(cache->getTexEnv(c.name), c.value) << "unit " << c.unit << ", name " << c.name;
        EXPECT_EQ(held, c.value) << "unit " << c.unit << ", name " << c.name;
    }
    // Unit 1 kept GL's initial alpha combine while unit 0's changed.
    cache->setActiveTexture(1);
    EXPECT_EQ(cache->getTexEnv(GL_COMBINE_ALPHA), GL_MODULATE);
    // A parameter the driver keeps no copy of reads as nothing.
    EXPECT_EQ(cache->getTexEnv(GL_TEXTURE_ENV_COLOR), 0);
    cache->setActiveTexture(0);
    expectShadowStateMatchesGL("after setting values through the cache");
}

TEST(GLStateCacheLookup, OnlyTheGLDriverHasOne)
{
    EXPECT_EQ(getGLStateCache(nullptr), nullptr);
    IVideoDriver* null = createNullDriver(nullptr, {320, 480});
    EXPECT_EQ(getGLStateCache(null), nullptr);
    null->drop();
}
