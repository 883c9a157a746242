#pragma once

#include "Graphics/Render/RenderQueue.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <map>
#include <string>

class CMatrixStack;
class CTexture;

struct SFrameBuffer
{
    uint32_t frameBuffer = 0;
    uint32_t texture = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasDepthStencil = false;
    uint32_t depthStencilBuffer = 0;
};

// Named off-screen frame buffers and the switch between them and the screen.
// Render thread only.
class CRenderToTexture
{
public:
    // Created on first use, never destroyed.
    static CRenderToTexture &Get();

    CRenderToTexture() = default;
    CRenderToTexture(const CRenderToTexture &) = delete;
    CRenderToTexture &operator=(const CRenderToTexture &) = delete;

    // The new frame buffer's name, 0 on failure (logged).
    uint32_t CreateFrameBuffer(const SFrameBufferSetup *setup);
    void DeleteFrameBuffer(const std::string &name);
    // A name activates that target (replacing an active one); an empty name
    // returns to the screen as it was before the first target.
    void SetActiveFrameBuffer(const std::string &name, const CVec2 &offset, float scale, CMatrixStack &projection);

    // Null while drawing goes to the screen.
    const SFrameBuffer *GetActive() const { return m_active; }
    const SFrameBuffer *Find(const std::string &name) const;

private:
    std::map<std::string, SFrameBuffer> m_frameBuffers;
    SFrameBuffer *m_active = nullptr;
    // The stack the active target's projection was pushed onto.
    CMatrixStack *m_activeProjection = nullptr;
    float m_savedViewport[4] = {};
    int32_t m_savedFrameBuffer = -1;
};
