#pragma once

class CTexture;

// Texture events handed to the loader's listeners.
enum eTextureLoaderEvent
{
    eTextureLoaderEvent_Loaded = 0,
    eTextureLoaderEvent_Failed = 1,
    eTextureLoaderEvent_Unloaded = 2,
    eTextureLoaderEvent_Idle = 3, // the loader thread ends; no texture
    eTextureLoaderEvent_AlreadyLoaded = 4,
    eTextureLoaderEvent_PixelsChanged = 5,
    // A band of a texture decoded in bands, not its last (which comes as loaded): its rows go up.
    eTextureLoaderEvent_BandDecoded = 6,
};

// Told of texture events, in registration order, under the loader's listener
// lock. Events from the loader's hand-over come with its queue lock held too,
// so a listener must not call back into the loader's queue operations.
class ITextureLoaderListener
{
public:
    virtual ~ITextureLoaderListener() = default;
    virtual void TextureEvent(eTextureLoaderEvent event, CTexture *texture) = 0;
};
