#pragma once

#include "Graphics/Render/RenderBatch.h"

#include <cstddef>
#include <cstdint>

class CBasePositionableObject;
class CTexture;
struct SRenderCommand;
struct SVertexElement;

// The state a batch is drawn with.
struct SBatchState
{
    static constexpr uint32_t kMaxTextures = 8;

    size_t shaderId = 0;
    CTexture *textures[kMaxTextures] = {};
    uint32_t textureCount = 0; // how many of the textures are meaningful
};

// The batching front end of the renderer. Drawables ask it for the batch their
// vertices go into; it queues shader and texture changes as render commands and
// keeps appending to one open batch while consecutive objects share a state, so
// that they cost one draw call. Every other command passes through QueueCommand,
// which closes the open batch first: the render thread sees the commands in
// drawing order. Main thread only.
class RenderManager
{
public:
    static constexpr uint32_t kTextureUnits = 8;

    static RenderManager &Get();

    RenderManager(const RenderManager &) = delete;
    RenderManager &operator=(const RenderManager &) = delete;

    // Never null: an unknown object type gets a batch the render layer refuses.
    IRenderBatch *GetBatchFor(CBasePositionableObject &object);
    IRenderBatch *GetBatch(eRenderMode mode, eRenderPrimitive primitive, const SVertexElement *format,
                           const SBatchState &state);
    void QueueCommand(const SRenderCommand &command);
    // Queues the open batch for drawing when it holds vertices and closes it.
    void FlushBatch();
    // Closes the last batch and forgets the recorded shader and textures, so
    // the next frame queues them again.
    void EndFrame();
    // True when a command was queued.
    bool SetShader(size_t id);
    bool SetTexture(CTexture *texture, uint32_t unit);

    // The id of the built-in shader "coloured".
    static size_t GetColouredShaderId();

private:
    RenderManager() = default;

    bool IsStateApplied(const SBatchState &state) const;
    bool ApplyState(const SBatchState &state);
    void UploadObjectShaderParameters(CBasePositionableObject &object);

    IRenderBatch *m_currentBatch = nullptr;
    size_t m_currentShader = 0;
    CTexture *m_boundTextures[kTextureUnits] = {};
};
