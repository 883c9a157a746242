/*
 * Turns plain function calls into work for the render thread by two routes. Drawing state such as
 * clips, shaders and cameras is packed into heap payloads and goes through RenderManager, which
 * keeps it in order with the batches. Texture requests go straight to CRenderQueue and run after
 * the swap, so they have no place in the drawing order. Clip and transform calls also update
 * DrawnLayout, so the two have to change together.
 */
#include "Graphics/Render/RenderSystem.h"

#include "Console/ConsoleCommand.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Render/DrawnLayout.h"
#include "Graphics/Render/RenderManager.h"
#include "Graphics/Render/RenderQueue.h"
#include "Math/MathematicTypes/Matrix44.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <cstring>

namespace
{
ConsoleCommand s_LoadTextureCommand("load_texture", "Loads a texture into memory.",
                                    render_system_commands::load_texture_f);
ConsoleCommand s_UnloadTextureCommand("unload_texture", "Unloads a texture into memory.",
                                      render_system_commands::unload_texture_f);

// The payload is handed over with the command, so callers must not touch it afterwards. Vertices
// already collected are queued first, so a state change affects only what is drawn later.
void Queue(eRenderCommand kind, void *payload = nullptr)
{
    RenderManager::Get().QueueCommand({kind, payload});
}
}

void render_system_commands::load_texture_f(const CommandArgs &args)
{
    // The name is read from argv[1], so one argument means an argc of 2.
    if (args.argc != 2)
    {
        QX_PRINT("load_texture takes 1 argument");
        return;
    }
    RequestTextureLoad(std::string(args.argv[1]));
}

void render_system_commands::unload_texture_f(const CommandArgs &args)
{
    if (args.argc != 2)
    {
        QX_PRINT("unload_texture takes 1 argument");
        return;
    }
    RequestTextureUnload(std::string(args.argv[1]));
}

void PushScissorRect(float x, float y, float width, float height)
{
    Queue(eRenderCommand_PushScissorRect, new SScissorRectCommand{x, y, width, height, false});
    DrawnLayout::PushClip(x, y, width, height);
}

void PopScissorRect()
{
    Queue(eRenderCommand_PopScissorRect);
    DrawnLayout::PopClip();
}

void RecreateRenderBuffers()
{
    Queue(eRenderCommand_RecreateBuffers);
}

void SetRenderState(uint32_t state, uint32_t value)
{
    Queue(eRenderCommand_RenderState, new SRenderStateCommand{state, value});
}

void AddShader(const std::string &name, const std::string &vertexSource, const std::string &fragmentSource)
{
    Queue(eRenderCommand_AddShader, new SAddShaderCommand{name, vertexSource, fragmentSource});
}

// The data must come from malloc, as the command owns it and it is released with free. The 0 in
// the hash field selects lookup by name.
void QueueShaderParameter(size_t shaderId, const std::string &name, void *data, uint32_t size, uint32_t type)
{
    Queue(eRenderCommand_ShaderParameter, new SShaderParameterCommand{shaderId, name, 0, data, size, type});
}

// The hash must not be 0, which would select lookup by the name left empty here.
void QueueShaderParameterByHash(size_t shaderId, uint64_t hash, void *data, uint32_t size, uint32_t type)
{
    Queue(eRenderCommand_ShaderParameter, new SShaderParameterCommand{shaderId, std::string(), hash, data, size, type});
}

// The matrix is copied because the render thread reads it later, when the caller's array may be
// gone.
void LoadProjectionMatrix(const float matrix[16])
{
    auto *copy = new CMatrix44();
    std::memcpy(copy->m, matrix, sizeof(copy->m));
    Queue(eRenderCommand_LoadProjection, copy);
}

// The scale must not be 0, as the edges are divided by it. With a full width of 1000, a usable
// width of 800, an offset of 50 and a scale of 2, left is (-100 - 50) / 2 = -75 and right is -75 +
// 500 = 425.
void PushDrawTransform(float offsetX, float offsetY, float scale)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float fullWidth = static_cast<float>(metrics->fullLogicalWidth);
    const float fullHeight = static_cast<float>(metrics->fullLogicalHeight);
    // The camera's edges in drawn units: the full view, whose usable area starts at 0, moved and zoomed.
    const float left = (-(fullWidth - static_cast<float>(metrics->logicalWidth)) / 2.0f - offsetX) / scale;
    const float top = (-(fullHeight - static_cast<float>(metrics->logicalHeight)) / 2.0f - offsetY) / scale;
    Queue(eRenderCommand_SetCamera2D,
          new SCamera2DCommand {left, left + fullWidth / scale, top, top + fullHeight / scale, false});
    DrawnLayout::SetTransform(offsetX, offsetY, scale);
}

// Sends the reset flag with zero edges; the edges of an earlier push are not kept here.
void PopDrawTransform()
{
    Queue(eRenderCommand_SetCamera2D, new SCamera2DCommand {0.0f, 0.0f, 0.0f, 0.0f, true});
    DrawnLayout::ClearTransform();
}

// The request owns the new string, and the queue frees it once the request has run or been merged
// away.
void RequestTextureLoad(const std::string &name)
{
    CRenderQueue::Get().AddResourceRequest({eRenderResourceRequest_LoadTexture, new std::string(name)});
}

void RequestTextureUnload(const std::string &name)
{
    CRenderQueue::Get().AddResourceRequest({eRenderResourceRequest_UnloadTexture, new std::string(name)});
}

// Returns before the render thread has handled the texture. The pixel pointer is stored, not
// copied, so the pixels must stay valid until then.
CTexture *CreateTextureFromPixels(void *pixels, uint32_t width, uint32_t height)
{
    auto *texture = new CTexture();
    texture->m_width = width;
    texture->m_height = height;
    texture->m_pixelData = pixels;
    CRenderQueue::Get().AddResourceRequest({eRenderResourceRequest_TextureFromPixels, texture});
    return texture;
}

// These requests are not merged: two calls in one frame queue two updates.
void UpdateTexturePixels(CTexture *texture)
{
    CRenderQueue::Get().AddResourceRequest({eRenderResourceRequest_TexturePixelsChanged, texture});
}

void BindTexture(CTexture *texture, uint32_t unit)
{
    (void)texture;
    (void)unit;
}
