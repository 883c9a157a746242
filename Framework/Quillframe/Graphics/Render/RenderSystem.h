#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CTexture;
struct CommandArgs;

// Requests for the render thread, queued in drawing order through the render
// manager (which closes its open batch first) or, for textures, as resource
// requests executed after the frame's swap. Main thread only.

void PushScissorRect(float x, float y, float width, float height);
void PopScissorRect();
// The view calls this when its frame changes, possibly between frames.
void RecreateRenderBuffers();
void SetRenderState(uint32_t state, uint32_t value);
// Empty sources: the render thread loads the named shader's files.
void AddShader(const std::string &name, const std::string &vertexSource, const std::string &fragmentSource);
// data must come from malloc; the command owns it from here on.
void QueueShaderParameter(size_t shaderId, const std::string &name, void *data, uint32_t size, uint32_t type);
void QueueShaderParameterByHash(size_t shaderId, uint64_t hash, void *data, uint32_t size, uint32_t type);
void LoadProjectionMatrix(const float matrix[16]);
// From here on a drawn point p (logical units) lands at offset + scale * p, scissor rects included, until
// PopDrawTransform; not nested.
void PushDrawTransform(float offsetX, float offsetY, float scale);
void PopDrawTransform();

void RequestTextureLoad(const std::string &name);
void RequestTextureUnload(const std::string &name);
// A texture of the given size over malloc'ed RGBA pixels; the caller owns the
// texture, the render thread creates its GL texture after this frame.
CTexture *CreateTextureFromPixels(void *pixels, uint32_t width, uint32_t height);
// Uploads the texture's whole image again from its pixels.
void UpdateTexturePixels(CTexture *texture);
// Textures are bound only through the render manager's batches.
void BindTexture(CTexture *texture, uint32_t unit);

namespace render_system_commands
{
// Console handlers: "load_texture <name>" and "unload_texture <name>".
void load_texture_f(const CommandArgs &args);
void unload_texture_f(const CommandArgs &args);
}
