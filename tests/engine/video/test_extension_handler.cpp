// Reading the GL's version, extension list and limits.
#include "../../../engine/src/video/COGLESExtensionHandler.h"

#include "HeadlessPhone.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace irr;
using namespace irr::video;

// Checks how the extension handler turns a GL extension string into feature answers, what it
// answers before it has read anything, and what it takes from a live context. The first two tests
// need no GL, since the string is handed to markExtensions or left out altogether. The last one
// needs a headless context and is skipped without one; there initExtensions does the reading, and
// the version, limits and flags are looked at afterwards.
TEST(ExtensionHandler, ExtensionNamesAreMatchedWholeWhereverTheyStand)
{
    const struct
    {
        const char* list;
        bool framebufferObject;
    } cases[] = {
        {"", false},
        {"GL_OES_framebuffer_object", true},
        {"GL_OES_blend_subtract GL_OES_framebuffer_object", true},
        {"GL_OES_framebuffer_object GL_OES_blend_subtract ", true},
        {"GL_OES_framebuffer_objects GL_OES_framebuffer_objec", false},
        {"  GL_OES_framebuffer_object  ", true},
    };
    for (const auto& c : cases)
    {
        COpenGLESExtensionHandler handler;
        handler.markExtensions(c.list);
        EXPECT_EQ(handler.queryFeature(EVDF_FRAMEBUFFER_OBJECT), c.framebufferObject) << c.list;
        EXPECT_EQ(handler.queryOpenGLFeature(COpenGLESExtensionHandler::IRR_OES_framebuffer_object),
                  c.framebufferObject);
    }
}

TEST(ExtensionHandler, FixedFeatureAnswers)
{
    COpenGLESExtensionHandler handler;
    for (u32 feature = 0; feature < EVDF_COUNT; ++feature)
    {
        // No extension string was marked here, so these four features are the ones answered yes
        // regardless of extensions.
        const bool expected = feature == 2 || feature == 3 || feature == 4 || feature == 23;
        EXPECT_EQ(handler.queryFeature(static_cast<E_VIDEO_DRIVER_FEATURE>(feature)), expected)
            << feature;
    }
    EXPECT_EQ(handler.MaxTextureUnits, 1u);
    EXPECT_EQ(handler.MaxLights, 1u);
    EXPECT_EQ(handler.MaxAnisotropy, 1.0f);
    EXPECT_STREQ(COpenGLESExtensionHandler::getFeatureName(229), "GL_OES_framebuffer_object");
    EXPECT_EQ(COpenGLESExtensionHandler::getFeatureName(0), nullptr);
}

TEST(ExtensionHandler, MesaIsReadAsAnOldVersionWithItsLimits)
{
    auto gl = testsupport::HeadlessPhone::open();
    if (!gl)
        GTEST_SKIP() << "no headless OpenGL ES";
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // rfind with start position 0 can match at the beginning alone, so this is a prefix test that
    // ignores whatever follows the version number.
    ASSERT_EQ(version.rfind("OpenGL ES-CM 1.1", 0), 0u) << version;

    // The capture has to exist before initExtensions runs, because the warning is logged during
    // that call.
    LogCapture log;
    COpenGLESExtensionHandler handler;
    handler.initExtensions(true);
    EXPECT_EQ(handler.Version, 0u);
    EXPECT_TRUE(log.contains("OpenGL driver version is not 1.2 or better.", ELL_WARNING));
    EXPECT_TRUE(handler.StencilBuffer);
    EXPECT_GE(handler.MaxTextureUnits, 2u);
    EXPECT_LE(handler.MaxTextureUnits, 4u);
    EXPECT_GE(handler.MaxLights, 8u);
    EXPECT_GE(handler.MaxUserClipPlanes, 1u);
    EXPECT_TRUE(handler.queryFeature(EVDF_FRAMEBUFFER_OBJECT));
    // The flag and the limit must agree: a maximum of 1.0 goes with the extension being absent.
    EXPECT_EQ(handler.AnisotropyExtension, handler.MaxAnisotropy > 1.0f);
    // Nothing it asked for was refused.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
