#pragma once

#include "Graphics/Management/TextureLoaderListener.h"

#include <cstdint>

// Turns texture-loader events into GL textures: creates and uploads on
// "loaded", deletes on "unloaded", uploads again on "pixels changed". A texture
// decoded in bands is defined empty at its first band, each band goes up and
// is freed, and the last gives it its id. Render thread only (it owns the GL
// context); OpenGL ES 2.0 calls only.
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
    // The texture's band into its partial texture, made and defined first when it has none.
    static void UploadBand(CTexture *texture);
};
