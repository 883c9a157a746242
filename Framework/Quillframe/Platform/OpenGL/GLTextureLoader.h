#pragma once

#include "Graphics/Management/TextureLoaderListener.h"

#include <cstdint>

// Turns texture-loader events into GL textures: creates and uploads on
// "loaded", deletes on "unloaded", uploads again on "pixels changed". Render
// thread only (it owns the GL context); OpenGL ES 2.0 calls only.
class GLTextureLoader : public ITextureLoaderListener
{
public:
    // Render thread.
    void TextureEvent(eTextureLoaderEvent event, CTexture *texture) override;

    // Upload into the bound texture, by file type.
    static void Load_PNG(CTexture *texture);
    static void Load_PVR(CTexture *texture);
    static void UploadRawPixels(CTexture *texture);
    static void CreateEmptyTexture(CTexture *texture);
};
