/*
 * Drives the GL resource handler through two texture passes and checks the outcome by asking GL
 * itself. Each round adds requests to the shared render queue, swaps the queue and runs the pass.
 * The first round attaches a texture to a named frame buffer and uploads a small region; the
 * second deletes that frame buffer again.
 */
#include "Platform/OpenGL/GLResourceHandler.h"

#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/RenderQueue.h"
#include "Platform/OpenGL/RenderToTexture.h"
#include "RenderLayerFixture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
TEST_F(RenderLayerTest, ResourcePassCreatesFrameBuffersAndUpdatesTextureRegions)
{
    CTextureLoader loader(fileIO.get());
    CTextureManager manager(&loader, fileIO.get());
    CGLResourceHandler handler(manager, loader, *layer);

    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Lives on the stack while the queued requests hold its address, so it has to outlast the
    // first pass.
    CTexture texture;
    texture.SetTextureID(id);
    texture.SetSize(8, 8);

    CRenderQueue &queue = CRenderQueue::Get();
    auto *setup = new SFrameBufferSetup;
    setup->name = "resource-pass";
    setup->texture = &texture;
    queue.AddResourceRequest({eRenderResourceRequest_CreateFrameBuffer, setup});
    auto *pixels = static_cast<uint8_t *>(std::malloc(2 * 2 * 4));
    for (int i = 0; i < 4; ++i)
        std::memcpy(pixels + i * 4, "\x11\x22\x33\xFF", 4);
    queue.AddResourceRequest({eRenderResourceRequest_UpdateTextureRegion,
                              new STextureRegionUpdate {&texture, 3, 4, 2, 2, ePixelDataFormat_RGBA,
                                                        ePixelDataType_UnsignedByte, pixels, true}});
    queue.Swap();
    handler.RunTexturePass(queue);

    const SFrameBuffer *target = CRenderToTexture::Get().Find("resource-pass");
    ASSERT_NE(target, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, target->frameBuffer);
    uint8_t read[4] = {};
    // The region starts at (3, 4) and is 2 x 2, so (4, 5) is its far corner: a wrong offset or a
    // wrong size would both miss it. Texture row 0 is also row 0 of the attached frame buffer, so
    // y needs no flip.
    glReadPixels(4, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read);
    EXPECT_EQ(std::memcmp(read, "\x11\x22\x33\xFF", 4), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    queue.AddResourceRequest({eRenderResourceRequest_DeleteFrameBuffer, new std::string("resource-pass")});
    queue.Swap();
    handler.RunTexturePass(queue);
    EXPECT_EQ(CRenderToTexture::Get().Find("resource-pass"), nullptr);
    glDeleteTextures(1, &id);
}
}
