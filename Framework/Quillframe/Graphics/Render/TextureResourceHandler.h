#pragma once

#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/RenderQueue.h"

#include <mutex>

// The texture half of the render thread's resource pass: texture requests go
// to the texture manager and the loader. The render layer derives from it and
// supplies the GL half (sub-image updates and frame buffers).
//
// Kept inline so the render queue does not link against the texture code,
// which itself queues texture requests.
class CTextureResourceHandler : public IRenderResourceHandler
{
public:
    CTextureResourceHandler(CTextureManager &textureManager, CTextureLoader &textureLoader)
        : m_textureManager(textureManager), m_textureLoader(textureLoader)
    {
    }

    // Render thread, after the swap: runs the frame's requests under the
    // texture manager's lock, then lets the loader hand over what it decoded.
    // Textures unloaded by the requests are let go before any new one is
    // uploaded, so a screen's textures never share memory with the next's.
    void RunTexturePass(CRenderQueue &queue)
    {
        std::lock_guard lock(m_textureManager.GetLock());
        m_unloaded = false;
        queue.ExecuteResourceRequests(*this);
        if (m_unloaded)
            OnTexturesUnloaded();
        m_textureManager.ProcessLoader();
    }

    void LoadTexture(const std::string &name) override { m_textureManager.LoadTexture(name); }
    bool UnloadTexture(const std::string &name) override
    {
        const bool unloaded = m_textureManager.UnloadTexture(name);
        m_unloaded = m_unloaded || unloaded;
        return unloaded;
    }
    void TextureFromPixels(CTexture *texture) override
    {
        m_textureLoader.CompleteTexture(texture);
        m_textureManager.MarkTextureLoaded(texture->m_name);
    }
    void TexturePixelsChanged(CTexture *texture) override { m_textureLoader.TexturePixelsChanged(texture); }

protected:
    // Render thread, in the texture pass: the pass's requests unloaded at least one texture.
    virtual void OnTexturesUnloaded() {}

private:
    CTextureManager &m_textureManager;
    CTextureLoader &m_textureLoader;
    bool m_unloaded = false;
};
