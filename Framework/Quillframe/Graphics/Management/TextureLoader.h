#pragma once

#include "Platform/OpenGL/GLTextureLoader.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

class CBaseFileIO;
class CTexture;

// Texture events handed to the loader's listeners.
enum eTextureLoaderEvent
{
    eTextureLoaderEvent_Loaded = 0,
    eTextureLoaderEvent_Failed = 1,
    eTextureLoaderEvent_Unloaded = 2,
    eTextureLoaderEvent_Idle = 3,
    eTextureLoaderEvent_AlreadyLoaded = 4,
    eTextureLoaderEvent_PixelsChanged = 5,
};

// Told of texture events, in registration order, under the loader's listener lock.
class ITextureLoaderListener
{
public:
    virtual ~ITextureLoaderListener() = default;
    virtual void TextureEvent(eTextureLoaderEvent event, CTexture *texture) = 0;
};

// Stand-in: starts no "Tex Loader" thread and loads nothing yet.
class CTextureLoader
{
public:
    explicit CTextureLoader(CBaseFileIO *fileIO) : m_fileIO(fileIO) {}

    void SetPlatformLoader(std::unique_ptr<GLTextureLoader> loader) { m_platformLoader = std::move(loader); }
    GLTextureLoader *GetPlatformLoader() const { return m_platformLoader.get(); }

    // Listeners are not owned; the same one may be added twice.
    void AddListener(ITextureLoaderListener *listener)
    {
        std::lock_guard<std::mutex> lock(m_listenerLock);
        m_listeners.push_back(listener);
    }
    void RemoveListener(ITextureLoaderListener *listener)
    {
        std::lock_guard<std::mutex> lock(m_listenerLock);
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    }
    void NotifyListeners(eTextureLoaderEvent event, CTexture *texture)
    {
        std::lock_guard<std::mutex> lock(m_listenerLock);
        for (ITextureLoaderListener *listener : m_listeners)
            listener->TextureEvent(event, texture);
    }

    // A texture whose pixels were supplied in memory is ready: listeners create its GL texture.
    void CompleteTexture(CTexture *texture) { NotifyListeners(eTextureLoaderEvent_Loaded, texture); }
    // The pixels of a texture changed: listeners upload the whole image again.
    void TexturePixelsChanged(CTexture *texture) { NotifyListeners(eTextureLoaderEvent_PixelsChanged, texture); }

private:
    CBaseFileIO *m_fileIO;
    std::unique_ptr<GLTextureLoader> m_platformLoader;
    std::mutex m_listenerLock;
    std::vector<ITextureLoaderListener *> m_listeners;
};
