/*
 * Applies resource requests that need direct GL calls: it patches rectangles of existing textures
 * and passes frame buffer work to the CRenderToTexture singleton.
 */
#include "Platform/OpenGL/GLResourceHandler.h"

#include "Platform/OpenGL/RenderToTexture.h"
#include "Platform/OpenGL/GLRenderLayer.h"

#include <GLES2/gl2.h>

#include <memory>

CGLResourceHandler::CGLResourceHandler(CTextureManager &textureManager, CTextureLoader &textureLoader,
                                       GLRenderLayer &layer)
    : CTextureResourceHandler(textureManager, textureLoader), m_layer(layer)
{
}

void CGLResourceHandler::UpdateTextureRegion(const STextureRegionUpdate &update)
{
    // A texture id of 0 means nothing has been uploaded yet, so the update is dropped without a
    // log line.
    if (update.texture == nullptr || update.texture->GetTextureID() == 0 || update.pixels == nullptr)
        return;
    glBindTexture(GL_TEXTURE_2D, update.texture->GetTextureID());
    // Rows are read as tightly packed: a 3-pixel RGB row is 9 bytes, where an alignment of 4 would
    // make GL step 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(update.x), static_cast<GLint>(update.y),
                    static_cast<GLsizei>(update.width), static_cast<GLsizei>(update.height),
                    m_layer.GenericToAPI_PixelDataFormat(static_cast<ePixelDataFormat>(update.pixelFormat)),
                    m_layer.GenericToAPI_PixelDataType(static_cast<ePixelDataType>(update.pixelType)), update.pixels);
    GLRenderLayer::CheckGlError(__FILE__, __LINE__);
}

void CGLResourceHandler::OnTexturesUnloaded()
{
    m_layer.ReleaseDrawnFrame();
}

void CGLResourceHandler::CreateFrameBuffer(SFrameBufferSetup *setup)
{
    // Takes ownership of the setup, so it is freed on return even when creation fails.
    const std::unique_ptr<SFrameBufferSetup> owned(setup);
    CRenderToTexture::Get().CreateFrameBuffer(owned.get());
}

void CGLResourceHandler::DeleteFrameBuffer(const std::string &name)
{
    CRenderToTexture::Get().DeleteFrameBuffer(name);
}
