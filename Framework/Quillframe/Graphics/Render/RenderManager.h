#pragma once

#include "Graphics/Render/RenderBatch.h"
#include "Graphics/Render/RenderQueue.h"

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
// drawing order. The draws and state changes of batches are held and queued
// together, when any other command is queued, when the batch is flushed and at
// the end of the frame: one lock for many draw calls. Main thread only.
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
    // Queues the open batch for drawing when it holds vertices and closes it;
    // the held commands go first.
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
    // Records the shader and textures of the state as bound and writes the
    // commands that bind them into commands (room for one more than the
    // textures); returns how many.
    size_t MakeStateCommands(const SBatchState &state, SRenderCommand *commands);
    // Record the binding and make its command; false when already bound.
    bool MakeShaderCommand(size_t id, SRenderCommand &command);
    bool MakeTextureCommand(CTexture *texture, uint32_t unit, SRenderCommand &command);
    // Holds the open batch's draw when it has vertices, and closes it.
    void CloseBatch();
    void Hold(const SRenderCommand *commands, size_t count);
    // Queues the held commands under one lock.
    void PassHeld();
    void UploadObjectShaderParameters(CBasePositionableObject &object);

    // Room for the commands of many batch changes; one change holds at most the open batch's draw, a shader and
    // a texture a unit.
    static constexpr size_t kHeldCommands = 128;
    static constexpr size_t kMaxBatchChangeCommands = 2 + SBatchState::kMaxTextures;

    IRenderBatch *m_currentBatch = nullptr;
    SRenderCommand m_held[kHeldCommands];
    size_t m_heldCount = 0;
    size_t m_currentShader = 0;
    CTexture *m_boundTextures[kTextureUnits] = {};
};
