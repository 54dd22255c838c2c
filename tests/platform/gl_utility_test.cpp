// The view's GL helpers on a real context: texture uploads by bytes per pixel, the render
// target's framebuffer and its release.
#include "platform/gl_utility.h"
#include "support/gl_offscreen.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <gtest/gtest.h>

#include <vector>

TEST(GLUtility, TextureUploadsByBytesPerPixel)
{
    GLOffscreen gl;
    if (!gl.Open(16, 16))
        GTEST_SKIP() << gl.why;
    struct Case {
        int bpp;
        std::vector<uint8_t> pixel;
        std::vector<uint8_t> rgba;  // as the texture holds it
    };
    const Case cases[] = {
        {1, {40}, {40, 40, 40, 255}},             // luminance
        {2, {40, 128}, {40, 40, 40, 128}},        // luminance-alpha
        {3, {1, 2, 3}, {1, 2, 3, 255}},           // RGB
        {4, {1, 2, 3, 4}, {1, 2, 3, 4}},          // RGBA
        {7, {5, 6, 7}, {5, 6, 7, 255}},           // any other size reads as RGB
    };
    for (const Case& c : cases) {
        GLTextureRecord record;
        ASSERT_TRUE(GLUtility_LoadTextureData(c.pixel.data(), 1, 1, c.bpp, &record));
        EXPECT_EQ(record.width, 1);
        ASSERT_NE(record.name, 0u);
        std::vector<uint8_t> got(4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
        EXPECT_EQ(got, c.rgba) << "bpp " << c.bpp;
        glDeleteTextures(1, &record.name);
    }
}

TEST(GLUtility, RenderTargetCompletesAndFreesItsObjects)
{
    GLOffscreen gl;
    if (!gl.Open(16, 16))
        GTEST_SKIP() << gl.why;
    GLRenderTarget target;
    EXPECT_TRUE(GLRenderTarget_Create(&target, 64, 32));
    EXPECT_TRUE(target.ok);
    const GLuint texture = target.textureName, depth = target.depthTextureName, fbo = target.renderBuffer;
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_TRUE(glIsRenderbuffer(depth));
    EXPECT_TRUE(glIsFramebuffer(fbo));
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);  // the window's framebuffer again
    GLRenderTarget_Free(&target);
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsRenderbuffer(depth));
    EXPECT_FALSE(glIsFramebuffer(fbo));
    EXPECT_FALSE(target.ok);
}
