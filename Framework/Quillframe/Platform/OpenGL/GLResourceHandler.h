#pragma once

#include "Graphics/Render/TextureResourceHandler.h"

class GLRenderLayer;

// The render thread's resource pass over OpenGL ES: texture requests go to the
// texture manager and loader (base class); sub-image updates and frame buffers
// are done here.
class CGLResourceHandler : public CTextureResourceHandler
{
public:
    CGLResourceHandler(CTextureManager &textureManager, CTextureLoader &textureLoader, GLRenderLayer &layer);

    void UpdateTextureRegion(const STextureRegionUpdate &update) override;
    void CreateFrameBuffer(SFrameBufferSetup *setup) override;
    void DeleteFrameBuffer(const std::string &name) override;

protected:
    void OnTexturesUnloaded() override;

private:
    GLRenderLayer &m_layer;
};
