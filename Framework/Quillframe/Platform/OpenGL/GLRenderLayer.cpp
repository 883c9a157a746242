/*
 * Turns a queue of render commands into OpenGL ES 2.0 calls, one command at a time in queue order.
 * Draw feeds each command to ExecuteCommand, which casts the payload by the command's kind and
 * passes it to a handler for batches, textures, scissor, state, shaders, camera, targets or
 * buffers. The handlers share the matrix stacks, the scissor stack, the camera offset and zoom,
 * and cached GL state, so the effect of a command depends on those before it. BeginFrame sets up
 * the full-screen scissor that later rectangles are clipped to, and EndFrame drops it. The
 * GenericToAPI functions translate the engine's enums to GL constants.
 */
#include "Platform/OpenGL/GLRenderLayer.h"

#include "Events/EventManager.h"
#include "Graphics/Management/Texture.h"
#include "Platform/OpenGL/RenderToTexture.h"
#include "Graphics/Render/VBOCreatedEvent.h"
#include "Graphics/Render/VBODataEvent.h"
#include "Graphics/Render/VBORenderBatch.h"
#include "Graphics/Shaders/ShaderManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Platform/Shared/SharedConstants.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
// Depth and stencil comparisons by eComparisonFunction: GL_NEVER + index.
constexpr GLenum kComparisonFunctions[eComparison_Count] = {
    GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS,
};
// Indexed by the stencil operation in a render-state value. GL's own constants for these are not
// consecutive, so a table is needed, and its order must match the enum.
constexpr GLenum kStencilOperations[eStencilOperation_Count] = {
    GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_INCR_WRAP, GL_DECR, GL_DECR_WRAP, GL_INVERT,
};
// Vertex attribute arrays the layer manages: indices 0-12.
constexpr uint32_t kAttributeArrays = 13;

// An attribute's address: a client pointer plus the offset, or with a bound vertex buffer (base null) the
// offset into it, made without arithmetic on a null pointer.
const void *OffsetPointer(const void *base, uintptr_t offset)
{
    return reinterpret_cast<const void *>(reinterpret_cast<uintptr_t>(base) + offset);
}

float FloatFromBits(uint32_t bits)
{
    // Copying the bytes reinterprets the bits without breaking the aliasing rules. For example,
    // 0x3F800000 becomes 1.0f, where a plain cast would give about 1.07e9.
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The comparison of a render-state value, logged and refused outside the table.
bool LookUpComparison(uint32_t index, GLenum &function)
{
    // A refused index leaves the output untouched, so callers must test the result before they use
    // it.
    if (index >= eComparison_Count)
    {
        QX_PRINT("Unhandled comparison function: %u.", static_cast<unsigned>(index));
        return false;
    }
    function = kComparisonFunctions[index];
    return true;
}
}

GLRenderLayer::GLRenderLayer() = default;

GLRenderLayer::~GLRenderLayer() = default;

void GLRenderLayer::SetEnabledAttributes(uint32_t mask)
{
    // Only the differences from the cached mask reach GL. With arrays 0 and 1 enabled (binary 011)
    // and a mask of 101, array 0 is left alone, 1 is disabled and 2 is enabled. Enabling an array
    // directly through GL would make this cache stale.
    for (uint32_t index = 0; index < kAttributeArrays; ++index)
    {
        const uint32_t bit = 1u << index;
        const bool wanted = (mask & bit) != 0;
        const bool enabled = (m_enabledAttributes & bit) != 0;
        if (enabled && !wanted)
            glDisableVertexAttribArray(index);
        else if (wanted && !enabled)
            glEnableVertexAttribArray(index);
    }
    m_enabledAttributes = mask;
}

void GLRenderLayer::ApplyModelViewProj(SShaderProgram *shader)
{
    // The product is stored even when there is no shader to receive it. It is a snapshot: a later
    // change to either stack needs another call. A shader without the built-in parameter is simply
    // skipped.
    m_modelViewProj = CMatrix44::Multiply(m_projection.GetCurrent(), m_modelView.GetCurrent());
    if (shader == nullptr)
        return;
    SShaderParameter *parameter = CShaderManager::GetBuiltInParameter(*shader, eBuiltInShaderParameter_ModelViewProj);
    if (parameter != nullptr)
        CShaderManager::SetParameterValue(*parameter, m_modelViewProj.m, sizeof(m_modelViewProj.m), 0);
}

void GLRenderLayer::PushFullScreenScissor()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    SScissorRect rect;
    // Logical coordinates start at the inner logical area, so the full screen begins at a negative
    // position, half of the extra size away. With a full width of 1136 and a logical width of 960,
    // x is -88 and the width 1136, which covers -88 to 1048.
    rect.x = -static_cast<float>(metrics->fullLogicalWidth - metrics->logicalWidth) / 2.0f;
    rect.y = -static_cast<float>(metrics->fullLogicalHeight - metrics->logicalHeight) / 2.0f;
    rect.width = static_cast<float>(metrics->fullLogicalWidth);
    rect.height = static_cast<float>(metrics->fullLogicalHeight);
    m_scissorStack.push_back(rect);
    ApplyScissorRect(rect);
}

void GLRenderLayer::BeginFrame()
{
    glEnable(GL_SCISSOR_TEST);
    PushFullScreenScissor();
}

void GLRenderLayer::EndFrame()
{
    // The stack can already be empty here because the last rectangle was popped or a render target
    // was selected; both of those disable the scissor test themselves.
    if (m_scissorStack.empty())
        return;
    m_scissorStack.clear();
    glDisable(GL_SCISSOR_TEST);
}

void GLRenderLayer::Draw(tRenderQueue *commands)
{
    if (commands == nullptr)
        return;
    while (!commands->empty())
    {
        // The command is copied out before the pop destroys the queue's element. The payload it
        // points to must stay alive until the command has run, so it is deleted last.
        const SRenderCommand command = commands->front();
        commands->pop_front();
        ExecuteCommand(command);
        DeleteRenderCommandPayload(command);
    }
}

void GLRenderLayer::ExecuteCommand(const SRenderCommand &command)
{
    // The kind alone decides what type the payload is cast to, so whoever queues a command must
    // pair the two correctly. Batches, texture binds and scissor changes are skipped while drawing
    // is disabled, which is the initial state; the other kinds still run, so buffers, shaders and
    // matrices keep up to date.
    const void *payload = command.payload;
    switch (command.kind)
    {
    case eRenderCommand_DrawBatch:
        if (m_drawingEnabled && payload != nullptr)
            DrawBatch(*static_cast<IRenderBatch *>(command.payload));
        break;
    case eRenderCommand_BindTexture:
        if (m_drawingEnabled)
            BindTexture(static_cast<const CTexture *>(payload), command.unit);
        break;
    case eRenderCommand_PushScissorRect:
        if (m_drawingEnabled)
            PushScissorRect(*static_cast<const SScissorRectCommand *>(payload));
        break;
    case eRenderCommand_PopScissorRect:
        if (m_drawingEnabled)
            PopScissorRect();
        break;
    case eRenderCommand_RecreateBuffers:
        RecreateBuffers();
        break;
    case eRenderCommand_PlatformHook5:
        OnPlatformPayload(payload);
        break;
    case eRenderCommand_PlatformHook6:
        // A missing payload reaches the hook as 0.
        OnPlatformByte(payload != nullptr ? *static_cast<const uint8_t *>(payload) : 0);
        break;
    case eRenderCommand_RenderState:
    {
        const auto &state = *static_cast<const SRenderStateCommand *>(payload);
        ApplyRenderState(state.state, state.value);
        break;
    }
    case eRenderCommand_AddShader:
    {
        const auto &shader = *static_cast<const SAddShaderCommand *>(payload);
        if (!m_shaderManager)
            break;
        // Sources are used only when both are present; with either one empty, the shader manager
        // is given just the name.
        if (!shader.vertexSource.empty() && !shader.fragmentSource.empty())
            m_shaderManager->AddShader(shader.name, shader.vertexSource, shader.fragmentSource);
        else
            m_shaderManager->AddShader(shader.name);
        break;
    }
    case eRenderCommand_UseShader:
        SetShader(*static_cast<const size_t *>(payload));
        break;
    case eRenderCommand_ShaderParameter:
        SetShaderParameter(*static_cast<const SShaderParameterCommand *>(payload));
        break;
    case eRenderCommand_SetCamera2D:
        SetCamera2D(*static_cast<const SCamera2DCommand *>(payload));
        break;
    case eRenderCommand_LoadProjection:
        // Load, push and pop change only the matrix stack. Unlike SetCamera2D, they do not
        // recompute the combined matrix here.
        m_projection.GetCurrent() = *static_cast<const CMatrix44 *>(payload);
        break;
    case eRenderCommand_PushProjection:
        m_projection.Push();
        break;
    case eRenderCommand_PopProjection:
        m_projection.Pop();
        break;
    case eRenderCommand_SetRenderTarget:
        SelectRenderTarget(*static_cast<const SRenderTargetCommand *>(payload));
        break;
    case eRenderCommand_RegenerateBuffer:
    {
        const auto &regenerate = *static_cast<const SRegenerateBufferCommand *>(payload);
        if (regenerate.bufferName == nullptr)
            break;
        // The command points at the owner's buffer variable, which must therefore outlive the
        // command. The old name is deleted and zeroed first, so with generate off this is a plain
        // delete that leaves 0 behind, and repeating it does nothing.
        if (*regenerate.bufferName != 0)
        {
            glDeleteBuffers(1, regenerate.bufferName);
            *regenerate.bufferName = 0;
        }
        if (regenerate.generate)
            glGenBuffers(1, regenerate.bufferName);
        break;
    }
    case eRenderCommand_BindBuffer:
    {
        const auto &bind = *static_cast<const SBindBufferCommand *>(payload);
        // The binding stays in force for later commands. A FillBuffer command relies on it, so no
        // buffer draw may come between the two, since those draws reset both bindings to 0.
        glBindBuffer(GenericToAPI_BufferTarget(static_cast<eBufferTarget>(bind.target)), bind.buffer);
        break;
    }
    case eRenderCommand_FillBuffer:
        FillBuffer(*static_cast<const SFillBufferCommand *>(payload), false);
        break;
    case eRenderCommand_CreateAndFillBuffer:
        FillBuffer(*static_cast<const SFillBufferCommand *>(payload), true);
        break;
    case eRenderCommand_DrawIndexedBuffers:
        DrawIndexedBuffers(*static_cast<const SDrawIndexedBuffersCommand *>(payload));
        break;
    default:
        break;
    }
}

bool GLRenderLayer::DrawsReachTarget() const
{
    // A texture target counts even with screen drawing off, because its content may be used by a
    // later frame.
    return m_screenDrawing || CRenderToTexture::Get().GetActive() != nullptr;
}

void GLRenderLayer::DrawVertices(IRenderBatch &batch, const void *indices)
{
    if (!DrawsReachTarget())
        return;
    const GLenum primitive = RenderPrimitiveToGL(batch.m_primitive);
    // An index count of zero selects a plain array draw from vertex 0. Indices are 16-bit, so an
    // indexed batch can address vertices 0 to 65535.
    if (batch.m_indexCount != 0)
        glDrawElements(primitive, batch.m_indexCount, GL_UNSIGNED_SHORT, indices);
    else
        glDrawArrays(primitive, 0, static_cast<GLsizei>(batch.m_vertexCount));
    // Counts the vertices supplied, not the indices: a quad of 4 vertices and 6 indices adds 4.
    // Draws that were left out are not counted, as they return earlier.
    m_verticesDrawn += batch.m_vertexCount;
}

void GLRenderLayer::DrawBatch(IRenderBatch &batch)
{
    switch (batch.m_renderMode)
    {
    case eRenderMode_Textured:
    case eRenderMode_ColouredTriangles:
    case eRenderMode_ColouredLines:
    case eRenderMode_ColouredLineStrip:
    case eRenderMode_ColouredPoints:
    case eRenderMode_ColouredTriangleFan:
    case eRenderMode_ColouredTriangleStrip:
        RefreshShader();
        // These batches supply client memory addresses. No buffer may be bound to the array target
        // at this point, or GL would read the addresses as offsets into that buffer.
        UseVertexFormat(batch.m_vertexFormat, batch.m_vertexData);
        DrawVertices(batch, batch.m_indexData);
        break;
    case eRenderMode_ObjectSpaceTextured:
        // The batch's matrix replaces the current model-view matrix rather than being multiplied
        // with it. It has to be in place before RefreshShader and stay there until the draw is
        // issued; the pop then brings back the previous matrix for the next batch.
        m_modelView.Push();
        m_modelView.GetCurrent() = batch.m_matrix;
        RefreshShader();
        UseVertexFormat(batch.m_vertexFormat, batch.m_vertexData);
        DrawVertices(batch, batch.m_indexData);
        m_modelView.Pop();
        break;
    case eRenderMode_BufferObjects:
    {
        // The render mode is the only evidence of the batch's real type, so this mode must be set
        // on CVBORenderBatch objects alone.
        auto &vbo = static_cast<CVBORenderBatch &>(batch);
        // Blended geometry is tested against depth but does not write it, so it cannot hide what
        // is drawn behind it later. Opaque geometry writes depth and needs no blending.
        if (vbo.m_blended)
        {
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
        }
        else
        {
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        RefreshShader();
        // The vertex buffer must be bound before UseVertexFormat, because glVertexAttribPointer
        // records the buffer bound at the time of the call.
        glBindBuffer(GL_ARRAY_BUFFER, vbo.m_vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo.m_indexBuffer);
        UseVertexFormat(vbo.m_vertexFormat, nullptr);
        // The index pointer holds the offset into the index buffer.
        DrawVertices(vbo, vbo.m_indexData);
        // Unbinding lets later batches pass client addresses again for both vertices and indices.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        // Each branch undoes only the setting it turned off. Either way the batch ends with depth
        // writes and blending both on, whatever they were before it.
        if (vbo.m_blended)
            glDepthMask(GL_TRUE);
        else
            glEnable(GL_BLEND);
        break;
    }
    default:
        QX_PRINT("Unhandled render mode: %d.", static_cast<int>(batch.m_renderMode));
        break;
    }
}

void GLRenderLayer::UseVertexFormat(const SVertexElement *format, const void *base)
{
    // The attribute pointers and enabled arrays of the previous format stay in place in this case.
    if (format == nullptr)
    {
        QX_PRINT("No Vertex Format Supplied");
        return;
    }
    uint32_t mask = 0;
    // The format is an array without a length, so it must end with an element whose attribute
    // index is kVertexFormatEnd.
    for (const SVertexElement *element = format; element->attributeIndex != kVertexFormatEnd; ++element)
    {
        // Only the arrays the layer manages; anything else would corrupt the mask.
        if (element->attributeIndex >= kAttributeArrays)
            continue;
        // Collects the attributes in use as bits: attributes 0, 1 and 3 give binary 1011, or 11.
        // SetEnabledAttributes then switches off whatever the previous format used and this one
        // does not.
        mask |= 1u << element->attributeIndex;
        glVertexAttribPointer(element->attributeIndex, static_cast<GLint>(element->components),
                              ComponentTypeToGLType(element->componentType),
                              element->normalised ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(element->stride),
                              OffsetPointer(base, element->offset));
    }
    SetEnabledAttributes(mask);
}

void GLRenderLayer::BindTexture(const CTexture *texture, uint32_t unit)
{
    // Nothing is unbound here: without a usable texture, the unit keeps the one it had.
    if (texture == nullptr || texture->GetTextureID() == 0)
        return;
    if (unit != m_activeTextureUnit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        m_activeTextureUnit = unit;
    }
    glBindTexture(GL_TEXTURE_2D, texture->GetTextureID());
    // Unit 0 is made active again after a bind to another unit, so that code which binds a texture
    // without choosing a unit does not overwrite that one.
    if (m_activeTextureUnit != 0)
    {
        glActiveTexture(GL_TEXTURE0);
        m_activeTextureUnit = 0;
    }
}

void GLRenderLayer::PushScissorRect(const SScissorRectCommand &command)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const SFrameBuffer *target = CRenderToTexture::Get().GetActive();
    const float baseHeight = static_cast<float>(metrics->logicalHeight);
    float x = command.x;
    float y = command.y;
    float w = command.width;
    float h = command.height;
    if (command.relativeToRenderTarget && target != nullptr)
    {
        // Scales from the full logical height to the target's height. With a target height of 512
        // and a full logical height of 1024, f is 0.5, so y 100 and h 200 become 50 and 100.
        const float f = static_cast<float>(target->height) / static_cast<float>(metrics->fullLogicalHeight);
        // The half-difference is an integer division.
        const int halfExtraWidth = (metrics->fullLogicalWidth - metrics->logicalWidth) / 2;
        x = f * (x - metrics->pixelsPerLogicalUnit * static_cast<float>(halfExtraWidth));
        y = f * y;
        w = f * w;
        h = f * h;
        x -= m_cameraOffsetX;
        y -= m_cameraOffsetY;
        // Flips the rectangle vertically, since a target's image is upside down relative to the
        // screen. Continuing with y 50 and h 100, no camera offset and a logical height of 768, y
        // becomes 768 - 50 - 100 = 618.
        y = baseHeight - y - h;
    }
    else
    {
        x -= m_cameraOffsetX;
        y -= m_cameraOffsetY;
        if (target != nullptr)
            y = baseHeight - y - h;
    }
    // The zoom comes after the offset is subtracted, so the offset is in camera units. SetCamera2D
    // computes it that way, and swapping the steps would misplace every rectangle while a camera
    // is zoomed.
    x *= m_cameraZoom;
    y *= m_cameraZoom;
    w *= m_cameraZoom;
    h *= m_cameraZoom;

    SScissorRect rect {x, y, w, h};
    if (!m_scissorStack.empty())
    {
        // Clips the new rectangle to the one on top, so a nested rectangle can only shrink the
        // visible area. As each entry is stored already clipped, a pop can reapply the one below
        // as it is.
        const SScissorRect &top = m_scissorStack.back();
        rect.x = std::max(x, top.x);
        rect.y = std::max(y, top.y);
        // The far edge is kept from falling below the near one, so rectangles that do not overlap
        // give zero size instead of a negative one. With a top covering 0 to 100 and a new
        // rectangle from 120 to 170, the right edge is max(min(170, 100), 120) = 120 and the width
        // 0.
        const float right = std::max(std::min(x + w, top.x + top.width), rect.x);
        const float bottom = std::max(std::min(y + h, top.y + top.height), rect.y);
        rect.width = right - rect.x;
        rect.height = bottom - rect.y;
    }
    m_scissorStack.push_back(rect);
    ApplyScissorRect(rect);
}

void GLRenderLayer::PopScissorRect()
{
    // A surplus pop is ignored. This also covers pops that arrive after a target switch has
    // cleared the stack.
    if (m_scissorStack.empty())
        return;
    m_scissorStack.pop_back();
    if (!m_scissorStack.empty())
        ApplyScissorRect(m_scissorStack.back());
    else
        glDisable(GL_SCISSOR_TEST);
}

void GLRenderLayer::ApplyRenderState(uint32_t state, uint32_t value)
{
    // Meaningful only for the on/off states; the others read the value as an index, packed fields
    // or the bits of a float.
    const bool on = value != 0;
    GLenum function = GL_ALWAYS;
    switch (state)
    {
    case eRenderState_DepthTest:
        on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        break;
    case eRenderState_DepthFunction:
        if (LookUpComparison(value, function))
            glDepthFunc(function);
        break;
    case eRenderState_CullFace:
        // Culling is cached and reaches GL only on a change, so it must not be toggled elsewhere
        // with direct GL calls.
        if (on != m_cullFaceEnabled)
        {
            on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            m_cullFaceEnabled = on;
        }
        break;
    case eRenderState_CullFaceMode:
    {
        const uint32_t mode = GenericToAPI_CullFaceMode(static_cast<eCullFaceMode>(value));
        if (mode != m_cullFaceMode)
        {
            glCullFace(mode);
            m_cullFaceMode = mode;
        }
        break;
    }
    case eRenderState_Blend:
        on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        break;
    case eRenderState_BlendFunction:
        // The source factor sits in the upper 16 bits and the destination factor in the lowest
        // byte: 0x00060007 passes 6 as the source and 7 as the destination.
        glBlendFunc(GenericToAPI_BlendFunction(static_cast<eBlendFunc>(value >> 16)),
                    GenericToAPI_BlendFunction(static_cast<eBlendFunc>(value & 0xFFu)));
        break;
    case eRenderState_BlendEquation:
        glBlendEquation(GenericToAPI_BlendEquation(static_cast<eBlendEquation>(value)));
        break;
    case eRenderState_ColourMask:
        // One byte per channel, red at the top and alpha at the bottom, where any non-zero byte
        // enables writing. 0xFFFFFF00 writes red, green and blue but leaves alpha untouched.
        glColorMask((value >> 24) != 0, ((value >> 16) & 0xFFu) != 0, ((value >> 8) & 0xFFu) != 0,
                    (value & 0xFFu) != 0);
        break;
    case eRenderState_DepthWrite:
        glDepthMask(on ? GL_TRUE : GL_FALSE);
        break;
    case eRenderState_PolygonOffsetFill:
        on ? glEnable(GL_POLYGON_OFFSET_FILL) : glDisable(GL_POLYGON_OFFSET_FILL);
        break;
    case eRenderState_PolygonOffsetFactor:
    {
        GLfloat units = 0.0f;
        // GL sets factor and units in a single call, while each arrives as its own render state.
        // The half that is not changing is read back so that it is kept.
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
        glPolygonOffset(FloatFromBits(value), units);
        break;
    }
    case eRenderState_PolygonOffsetUnits:
    {
        GLfloat factor = 0.0f;
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
        glPolygonOffset(factor, FloatFromBits(value));
        break;
    }
    case eRenderState_Clear:
    {
        GLbitfield mask = 0;
        if (value & eClear_Depth)
            mask |= GL_DEPTH_BUFFER_BIT;
        if (value & eClear_Stencil)
            mask |= GL_STENCIL_BUFFER_BIT;
        if (value & eClear_Colour)
            mask |= GL_COLOR_BUFFER_BIT;
        if (DrawsReachTarget())
            glClear(mask);
        break;
    }
    case eRenderState_StencilTest:
        on ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
        break;
    case eRenderState_StencilFunction:
        // The comparison index is in the upper 16 bits and the reference value in the lowest byte:
        // 0x00020005 selects GL_EQUAL against 5.
        if (LookUpComparison(value >> 16, function))
            glStencilFunc(function, static_cast<GLint>(value & 0xFFu), 0xFFFF);
        break;
    case eRenderState_StencilWriteMask:
        glStencilMask(value);
        break;
    case eRenderState_StencilOperation:
        // The operation applies only where both the stencil and depth tests pass; a failure of
        // either keeps the stored stencil value.
        if (value < eStencilOperation_Count)
            glStencilOp(GL_KEEP, GL_KEEP, kStencilOperations[value]);
        else
            QX_PRINT("Unhandled stencil operation: %u.", static_cast<unsigned>(value));
        break;
    default:
        QX_PRINT("Unhandled toggle state: %d.", static_cast<int>(state));
        break;
    }
}

void GLRenderLayer::SetShaderParameter(const SShaderParameterCommand &command)
{
    SShaderProgram *shader = m_shaderManager ? m_shaderManager->FindShader(command.shaderId) : nullptr;
    if (shader == nullptr)
    {
        QX_PRINT("Attempting to set shader parameter for an unknown shader id: '%lu'",
                 static_cast<unsigned long>(command.shaderId));
        return;
    }
    // A non-zero hash takes precedence over the name, which is then used only in the log message.
    SShaderParameter *parameter = command.nameHash != 0
                                      ? CShaderManager::FindParameter(*shader, static_cast<uint32_t>(command.nameHash))
                                      : CShaderManager::FindParameter(*shader, command.name);
    if (parameter == nullptr)
    {
        QX_PRINT("Attempting to set shader '%s' parameter for an unknown parameter '%s'/FNV( %d ) (has the parameter "
                 "been optimised out?)",
                 shader->name.c_str(), command.name.c_str(), static_cast<int>(command.nameHash));
        return;
    }
    CShaderManager::SetParameterValue(*parameter, command.data, command.size, 0);
}

void GLRenderLayer::SetCamera2D(const SCamera2DCommand &command)
{
    // A reset pops the projection pushed when the camera was set, so the two must come in pairs.
    // The offset and zoom are not stacked: a reset always returns them to 0 and 1.
    if (command.reset)
    {
        m_cameraOffsetX = 0.0f;
        m_cameraOffsetY = 0.0f;
        m_cameraZoom = 1.0f;
        m_projection.Pop();
    }
    else
    {
        const SScreenMetrics *metrics = GetScreenMetrics();
        // A render target's image is upside down relative to the screen.
        const bool onTarget = CRenderToTexture::Get().GetActive() != nullptr;
        CMatrix44 ortho;
        ortho.MakeOrtho(command.left, command.right, onTarget ? command.top : command.bottom,
                        onTarget ? command.bottom : command.top, 10.0f, -10.0f);
        m_projection.Push();
        m_projection.GetCurrent() = ortho;
        const float actualWidth = static_cast<float>(metrics->fullLogicalWidth);
        const float actualHeight = static_cast<float>(metrics->fullLogicalHeight);
        // The zoom is taken from the width alone and later scales both axes of a scissor
        // rectangle. Left and right must differ, as their difference is the divisor.
        m_cameraZoom = actualWidth / (command.right - command.left);
        // Makes scissor positions line up with the camera's view. With left 0, right 568, a full
        // width of 1136 and a logical width of 960, the zoom is 2 and the offset 176 / 2 / 2 = 44.
        // A rectangle at x 0 then lands at (0 - 44) * 2 = -88, the left edge of the full screen.
        m_cameraOffsetX =
            command.left + (actualWidth - static_cast<float>(metrics->logicalWidth)) / 2.0f / m_cameraZoom;
        m_cameraOffsetY =
            command.top + (actualHeight - static_cast<float>(metrics->logicalHeight)) / 2.0f / m_cameraZoom;
    }
    ApplyModelViewProj(m_currentShader);
}

void GLRenderLayer::SelectRenderTarget(const SRenderTargetCommand &command)
{
    CRenderToTexture &targets = CRenderToTexture::Get();
    // The projection stack is handed over with the target, so the combined matrix is recomputed
    // only after this call.
    targets.SetActiveFrameBuffer(command.frameBufferName, command.offset, command.scale, m_projection);
    ApplyModelViewProj(m_currentShader);
    CShaderManager::ApplyDirtyParameters(m_currentShader);

    // The scissor state comes first so that a clear reaches the whole target.
    const SFrameBuffer *active = targets.GetActive();
    // Rectangles belong to the target they were pushed for, so none survive a switch. A texture
    // target starts with an empty stack, and its first rectangle is not clipped to anything.
    m_scissorStack.clear();
    if (active != nullptr)
    {
        glDisable(GL_SCISSOR_TEST);
    }
    else
    {
        glEnable(GL_SCISSOR_TEST);
        PushFullScreenScissor();
    }

    if (command.clear)
    {
        // Depth and stencil are added only for a texture target that has them; a clear requested
        // with the screen selected covers colour alone.
        GLbitfield mask = GL_COLOR_BUFFER_BIT;
        if (active != nullptr && active->hasDepthStencil)
            mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        glClear(mask);
    }
}

void GLRenderLayer::FillBuffer(const SFillBufferCommand &command, bool create)
{
    const GLenum target = GenericToAPI_BufferTarget(static_cast<eBufferTarget>(command.target));
    GLuint buffer = 0;
    if (create)
    {
        // A new buffer is bound here and stays bound afterwards. Without create, the data goes to
        // whichever buffer an earlier command bound to this target.
        glGenBuffers(1, &buffer);
        glBindBuffer(target, buffer);
    }
    // Replaces the buffer's whole storage. Null data only reserves the given size and leaves the
    // contents undefined.
    glBufferData(target, command.size, command.data, GenericToAPI_DataUsage(static_cast<eDataUsage>(command.usage)));
    if (command.eventManager == nullptr)
        return;
    // The created event is queued ahead of the data event, so the requester can learn the buffer's
    // name before it is told about the data. Both carry the request key that ties them to the
    // request.
    if (create)
        command.eventManager->QueueEvent(new CVBOCreatedEvent(command.requestKey, command.target, buffer));
    command.eventManager->QueueEvent(new CVBODataEvent(command.requestKey));
}

void GLRenderLayer::DrawIndexedBuffers(const SDrawIndexedBuffersCommand &command)
{
    // Both buffers are bound before the format is applied, which makes the element offsets count
    // from the start of the vertex buffer. Unlike a batch, this draw neither refreshes the shader
    // nor adds to the vertex count.
    glBindBuffer(GL_ARRAY_BUFFER, command.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, command.indexBuffer);
    UseVertexFormat(command.format, nullptr);
    // The index offset is in bytes, not indices: to start at index 300, it must be 600.
    if (DrawsReachTarget())
        glDrawElements(RenderPrimitiveToGL(command.primitive), static_cast<GLsizei>(command.indexCount),
                       GL_UNSIGNED_SHORT, reinterpret_cast<const void *>(static_cast<uintptr_t>(command.indexOffset)));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The empty bodies here and below let ExecuteCommand call both hooks without a derived platform
// having to override them.
void GLRenderLayer::OnPlatformPayload(const void *)
{
}

void GLRenderLayer::OnPlatformByte(uint8_t)
{
}

uint32_t GLRenderLayer::GenericToAPI_BufferTarget(eBufferTarget target)
{
    switch (target)
    {
    case eBufferTarget_Array:
        return GL_ARRAY_BUFFER;
    case eBufferTarget_ElementArray:
        return GL_ELEMENT_ARRAY_BUFFER;
    }
    // An unknown value is logged and then given a usable default, so the caller can always pass
    // the result on to GL.
    QX_PRINT("Unhandled buffer target: %d.", static_cast<int>(target));
    return GL_ARRAY_BUFFER;
}

uint32_t GLRenderLayer::GenericToAPI_DataUsage(eDataUsage usage)
{
    switch (usage)
    {
    case eDataUsage_Stream:
        return GL_STREAM_DRAW;
    case eDataUsage_Static:
        return GL_STATIC_DRAW;
    case eDataUsage_Dynamic:
        return GL_DYNAMIC_DRAW;
    }
    QX_PRINT("Unhandled data usage: %d.", static_cast<int>(usage));
    return GL_DYNAMIC_DRAW;
}

uint32_t GLRenderLayer::GenericToAPI_CullFaceMode(eCullFaceMode mode)
{
    switch (mode)
    {
    case eCullFaceMode_Front:
        return GL_FRONT;
    case eCullFaceMode_Back:
        return GL_BACK;
    case eCullFaceMode_FrontAndBack:
        return GL_FRONT_AND_BACK;
    }
    QX_PRINT("Unhandled cull-face-mode: %d.", static_cast<int>(mode));
    return GL_BACK;
}

uint32_t GLRenderLayer::GenericToAPI_PixelDataFormat(ePixelDataFormat format)
{
    switch (format)
    {
    case ePixelDataFormat_Alpha:
        return GL_ALPHA;
    case ePixelDataFormat_RGB:
        return GL_RGB;
    case ePixelDataFormat_RGBA:
        return GL_RGBA;
    case ePixelDataFormat_Luminance:
        return GL_LUMINANCE;
    case ePixelDataFormat_LuminanceAlpha:
        return GL_LUMINANCE_ALPHA;
    }
    QX_PRINT("Unhandled pixel data format: %d.", static_cast<int>(format));
    // This default and the one for unknown pixel types, 4444, form a valid pair in GL.
    return GL_RGBA;
}

uint32_t GLRenderLayer::GenericToAPI_PixelDataType(ePixelDataType type)
{
    switch (type)
    {
    case ePixelDataType_UnsignedByte:
        return GL_UNSIGNED_BYTE;
    case ePixelDataType_UnsignedShort565:
        return GL_UNSIGNED_SHORT_5_6_5;
    case ePixelDataType_UnsignedShort4444:
        return GL_UNSIGNED_SHORT_4_4_4_4;
    case ePixelDataType_UnsignedShort5551:
        return GL_UNSIGNED_SHORT_5_5_5_1;
    }
    QX_PRINT("Unhandled pixel data type: %d.", static_cast<int>(type));
    return GL_UNSIGNED_SHORT_4_4_4_4;
}

uint32_t GLRenderLayer::GenericToAPI_BlendEquation(eBlendEquation equation)
{
    switch (equation)
    {
    case eBlendEquation_Add:
        return GL_FUNC_ADD;
    case eBlendEquation_Subtract:
        return GL_FUNC_SUBTRACT;
    case eBlendEquation_ReverseSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    }
    QX_PRINT("Unhandled blend equation: %d.", static_cast<int>(equation));
    // Zero is not a blend equation, so GL rejects the call with an error and keeps the equation it
    // had.
    return 0;
}

uint32_t GLRenderLayer::GenericToAPI_BlendFunction(eBlendFunc function)
{
    switch (function)
    {
    case eBlendFunc_Zero:
        return GL_ZERO;
    case eBlendFunc_One:
        return GL_ONE;
    case eBlendFunc_SrcColour:
        return GL_SRC_COLOR;
    case eBlendFunc_OneMinusSrcColour:
        return GL_ONE_MINUS_SRC_COLOR;
    case eBlendFunc_DstColour:
        return GL_DST_COLOR;
    case eBlendFunc_OneMinusDstColour:
        return GL_ONE_MINUS_DST_COLOR;
    case eBlendFunc_SrcAlpha:
        return GL_SRC_ALPHA;
    case eBlendFunc_OneMinusSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case eBlendFunc_DstAlpha:
        return GL_DST_ALPHA;
    case eBlendFunc_OneMinusDstAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    // OpenGL ES 2.0 accepts this one only as a source factor.
    case eBlendFunc_SrcAlphaSaturate:
        return GL_SRC_ALPHA_SATURATE;
    case eBlendFunc_ConstantColour:
        return GL_CONSTANT_COLOR;
    case eBlendFunc_OneMinusConstantColour:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    case eBlendFunc_ConstantAlpha:
        return GL_CONSTANT_ALPHA;
    case eBlendFunc_OneMinusConstantAlpha:
        return GL_ONE_MINUS_CONSTANT_ALPHA;
    }
    QX_PRINT("Unhandled blend func: %d.", static_cast<int>(function));
    return GL_ONE;
}

uint32_t GLRenderLayer::ComponentTypeToGLType(uint32_t componentType)
{
    // Relies on GL numbering its component types consecutively from GL_BYTE, 0x1400, so the
    // engine's enum must keep the same order: 1 gives 0x1401, GL_UNSIGNED_BYTE. The 0 returned for
    // an unknown type is not a valid GL type.
    if (componentType <= eComponentType_Float)
        return GL_BYTE + componentType;
    QX_PRINT("Unknown component type %lu", static_cast<unsigned long>(componentType));
    return 0;
}

uint32_t GLRenderLayer::RenderPrimitiveToGL(uint32_t primitive)
{
    switch (primitive)
    {
    case eRenderPrimitive_Triangles:
        return GL_TRIANGLES;
    case eRenderPrimitive_TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case eRenderPrimitive_TriangleFan:
        return GL_TRIANGLE_FAN;
    case eRenderPrimitive_Lines:
        return GL_LINES;
    case eRenderPrimitive_LineStrip:
        return GL_LINE_STRIP;
    case eRenderPrimitive_LineLoop:
        return GL_LINE_LOOP;
    default:
        // Any other value is drawn as points without a log message.
        return GL_POINTS;
    }
}

void GLRenderLayer::CheckGlError(const char *file, int line)
{
    // glGetError returns one recorded error and clears it. The error may stem from any GL call
    // since the last check, not just the one before the logged location.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        QX_PRINT("GL error (%s:%d): %x\n", file, line, error);
}

void GLRenderLayer::QueryLimits()
{
    // Needs a current context. The zero stays in place if the query writes nothing.
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    GetScreenMetrics()->maxTextureSize = maxTextureSize;
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    // GL reports the unit as a constant, while the cache holds a plain index: GL_TEXTURE3 becomes
    // 3. Without this, BindTexture could skip a glActiveTexture call that is needed.
    m_activeTextureUnit = static_cast<uint32_t>(activeUnit - GL_TEXTURE0);
}

void GLRenderLayer::ParseGLVersion(int &major, int &minor)
{
    ParseGLVersion(reinterpret_cast<const char *>(glGetString(GL_VERSION)), major, minor);
}

void GLRenderLayer::ParseGLVersion(const char *text, int &major, int &minor)
{
    // The defaults are set first, so every early return leaves valid numbers. One such case is
    // null text, which glGetString returns on failure.
    major = 1;
    minor = 0;
    if (text == nullptr)
        return;
    // Skips any leading words up to the first digit: "OpenGL ES 3.1" is parsed from the 3 and
    // gives major 3 and minor 1.
    while (*text != '\0' && !std::isdigit(static_cast<unsigned char>(*text)))
        ++text;
    if (*text == '\0')
        return;
    major = static_cast<int>(std::strtol(text, nullptr, 10));
    // The minor number is read only when the dot directly follows a one-digit major; otherwise it
    // stays 0. strtol stops at the first non-digit, so trailing vendor text does no harm.
    if (text[1] == '.')
        minor = static_cast<int>(std::strtol(text + 2, nullptr, 10));
}
