/*
 * Turns drawables into batches and render commands, joining consecutive draws that need the same
 * state. An object's type fixes its render mode, primitive and vertex format; GetBatch then either
 * hands back the open batch or holds that batch's draw, followed by the state changes, and opens
 * another. The shader and textures last put into commands are remembered, so a repeat makes no
 * command. Held commands reach the render queue in the order they were held, when the array lacks
 * room or when a command is queued, a batch is flushed or the frame ends.
 */
#include "Graphics/Render/RenderManager.h"

#include "Console/Console.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/RenderableTextureObject.h"
#include "Graphics/Render/ObjectShaderParameters.h"
#include "Graphics/Render/RenderQueue.h"
#include "Graphics/Render/RenderSystem.h"
#include "Graphics/Render/VBORenderBatch.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace
{
constexpr uint32_t kFNVOffsetBasis = 2166136261u;
constexpr uint32_t kFNVPrime = 16777619u;

eRenderMode GetObjectTypeRenderMode(eBaseObjectType type)
{
    // The cast is the whole mapping: object types and render modes must keep the same numbers, so
    // a change to one enum needs the same change in the other.
    if (type < eBaseObjectType_None)
        return static_cast<eRenderMode>(type);
    QX_PRINT("Unknown base object type (%d)", static_cast<int>(type));
    return eRenderMode_None;
}

eRenderPrimitive GetRenderModePrimitive(eRenderMode mode)
{
    // Indexed by render mode, so the entries must stay in the order of eRenderMode, one for each
    // mode below eRenderMode_None.
    static constexpr eRenderPrimitive kPrimitives[] = {
        eRenderPrimitive_Triangles,     eRenderPrimitive_Triangles,   eRenderPrimitive_Lines,
        eRenderPrimitive_LineStrip,     eRenderPrimitive_Points,      eRenderPrimitive_TriangleFan,
        eRenderPrimitive_TriangleStrip, eRenderPrimitive_Triangles,   eRenderPrimitive_Triangles,
    };
    if (mode < eRenderMode_None)
        return kPrimitives[mode];
    QX_PRINT("Unknown render mode (%d)", static_cast<int>(mode));
    return eRenderPrimitive_Triangles;
}

// Textured kinds draw from the object's texture with its own shader.
const CRenderableTextureObject *AsTextured(const CBasePositionableObject &object)
{
    switch (object.GetObjectType())
    {
    case eBaseObjectType_Textured:
        // Only textured objects set type 0: no type check on the hot path.
        return static_cast<const CRenderableTextureObject *>(&object);
    case eBaseObjectType_ObjectSpaceTextured:
    case eBaseObjectType_BufferObjects:
        // Null when an object of these types is not a textured one; the helpers below then answer
        // with shader id 0 and no texture.
        return dynamic_cast<const CRenderableTextureObject *>(&object);
    default:
        return nullptr;
    }
}

size_t GetObjectShaderId(const CBasePositionableObject &object)
{
    const eBaseObjectType type = object.GetObjectType();
    // The range test needs the coloured types to stay contiguous in the enum. They all share one
    // shader, so a change of coloured kind alone never causes a shader command.
    if (type >= eBaseObjectType_ColouredTriangles && type <= eBaseObjectType_ColouredTriangleStrip)
        return RenderManager::GetColouredShaderId();
    if (type < eBaseObjectType_None)
    {
        const CRenderableTextureObject *textured = AsTextured(object);
        return textured != nullptr ? textured->GetShaderId() : 0;
    }
    QX_PRINT("Unknown base object type (%d)", static_cast<int>(type));
    return 0;
}

CTexture *GetObjectTexture(const CBasePositionableObject &object)
{
    const eBaseObjectType type = object.GetObjectType();
    if (type < eBaseObjectType_None)
    {
        const CRenderableTextureObject *textured = AsTextured(object);
        // Coloured objects get null here, which a batch state reads as "leave the bound texture
        // alone".
        return textured != nullptr ? textured->GetTexture() : nullptr;
    }
    QX_PRINT("Unknown base object type (%d)", static_cast<int>(type));
    return nullptr;
}

// GetBatch compares the returned pointer, not the elements behind it, when it decides whether two
// draws can join.
const SVertexElement *GetRenderModeVertexFormat(eRenderMode mode)
{
    switch (mode)
    {
    case eRenderMode_Textured:
        return g_VertexFormatTextured2D;
    case eRenderMode_ColouredTriangles:
    case eRenderMode_ColouredLines:
    case eRenderMode_ColouredLineStrip:
    case eRenderMode_ColouredPoints:
    case eRenderMode_ColouredTriangleFan:
    case eRenderMode_ColouredTriangleStrip:
        return g_VertexFormatColoured2D;
    case eRenderMode_ObjectSpaceTextured:
    case eRenderMode_BufferObjects:
        return g_VertexFormatTextured3D;
    case eRenderMode_None:
        break;
    }
    QX_PRINT("Unknown render mode (%d)", static_cast<int>(mode));
    return nullptr;
}

// Strips, fans and loops cannot be joined with the next object's vertices.
bool IsJoinable(eRenderPrimitive primitive)
{
    return primitive != eRenderPrimitive_TriangleStrip && primitive != eRenderPrimitive_TriangleFan &&
           primitive != eRenderPrimitive_LineStrip && primitive != eRenderPrimitive_LineLoop;
}
}

RenderManager &RenderManager::Get()
{
    // Never destroyed: drawables may still be destroyed during exit.
    static RenderManager *instance = new RenderManager();
    return *instance;
}

size_t RenderManager::GetColouredShaderId()
{
    // Hashed on the first call only; later calls return the stored id.
    static const size_t id = StringHelper::HashFNV1a("coloured", kFNVOffsetBasis, kFNVPrime);
    return id;
}

IRenderBatch *RenderManager::GetBatchFor(CBasePositionableObject &object)
{
    // Sprites and most drawables: their kind fixes everything but the shader and the texture.
    if (object.GetObjectType() == eBaseObjectType_Textured)
    {
        const auto &textured = static_cast<const CRenderableTextureObject &>(object);
        SBatchState state;
        state.shaderId = textured.GetShaderId();
        state.textures[0] = textured.GetTexture();
        state.textureCount = 1;
        return GetBatch(eRenderMode_Textured, eRenderPrimitive_Triangles, g_VertexFormatTextured2D, state);
    }
    const eRenderMode mode = GetObjectTypeRenderMode(object.GetObjectType());
    const eRenderPrimitive primitive = GetRenderModePrimitive(mode);
    SBatchState state;
    state.shaderId = GetObjectShaderId(object);
    state.textures[0] = GetObjectTexture(object);
    state.textureCount = 1;
    const SVertexElement *format = GetRenderModeVertexFormat(mode);
    // Done before GetBatch so that the values go ahead of this object's own draw, which is held
    // only when a later call closes its batch.
    if (object.GetObjectType() == eBaseObjectType_BufferObjects)
        UploadObjectShaderParameters(object);
    return GetBatch(mode, primitive, format, state);
}

IRenderBatch *RenderManager::GetBatch(eRenderMode mode, eRenderPrimitive primitive, const SVertexElement *format,
                                      const SBatchState &state)
{
    // An object-space draw needs a batch to itself because the matrix is stored once per batch. A
    // strip or fan also starts afresh each time, and a non-zero g_RenderNoBatch gives every draw
    // its own batch.
    bool newBatch = mode == eRenderMode_ObjectSpaceTextured || mode == eRenderMode_BufferObjects ||
                    m_currentBatch == nullptr || g_RenderNoBatch.GetInt() != 0 || !IsJoinable(primitive);
    // The mode is not compared; primitive and format stand in for it. A sprite after an
    // object-space batch has the same primitive, triangles, but its 2D format differs from the 3D
    // one, so it does not land under that batch's matrix.
    if (!newBatch)
        newBatch = m_currentBatch->m_primitive != primitive || m_currentBatch->m_vertexFormat != format;
    // The common case while batching: nothing to queue, keep appending.
    if (!newBatch && IsStateApplied(state))
        return m_currentBatch;
    // The open batch's draw, then the state changes: held together, written where they are held.
    if (m_heldCount + kMaxBatchChangeCommands > kHeldCommands)
        PassHeld();
    // Taken after the room check, since PassHeld resets m_heldCount. The commands are built in
    // place, so there must be room for the largest possible change before the first is written.
    SRenderCommand *commands = m_held + m_heldCount;
    const bool drawOpen = m_currentBatch != nullptr && m_currentBatch->m_vertexCount > 0;
    if (drawOpen)
        commands[0] = {eRenderCommand_DrawBatch, m_currentBatch};
    // The draw comes first because its vertices were collected under the old state. With vertices
    // in the open batch and a new shader and texture, the slots hold draw, shader, texture:
    // changes is 2 and m_heldCount rises by 3.
    const size_t changes = MakeStateCommands(state, commands + (drawOpen ? 1 : 0));
    // No command was needed after all: m_heldCount has not moved, so the draw written above is
    // dropped and the open batch goes on filling.
    if (!newBatch && changes == 0)
        return m_currentBatch;
    // A batch that is still empty is let go here without a draw.
    m_currentBatch = nullptr;
    m_heldCount += changes + (drawOpen ? 1 : 0);
    CRenderQueue &queue = CRenderQueue::Get();
    if (mode == eRenderMode_BufferObjects)
        m_currentBatch = queue.GetVBOBatch(format, primitive);
    else
        m_currentBatch = queue.CreateBatch(format, mode, primitive);
    return m_currentBatch;
}

bool RenderManager::IsStateApplied(const SBatchState &state) const
{
    if (state.shaderId != m_currentShader)
        return false;
    const uint32_t count = std::min(state.textureCount, SBatchState::kMaxTextures);
    for (uint32_t unit = 0; unit < count; ++unit)
    {
        // A null texture asks for nothing, so whatever is bound to that unit stays and does not
        // break the batch.
        if (state.textures[unit] != nullptr && state.textures[unit] != m_boundTextures[unit])
            return false;
    }
    return true;
}

// Making a command also updates the remembered state, so the caller must pass on every command
// counted here; a dropped one would be taken as applied and not sent again. The array needs room
// for one shader command and kMaxTextures texture commands.
size_t RenderManager::MakeStateCommands(const SBatchState &state, SRenderCommand *commands)
{
    size_t count = MakeShaderCommand(state.shaderId, commands[0]) ? 1 : 0;
    const uint32_t units = std::min(state.textureCount, SBatchState::kMaxTextures);
    for (uint32_t unit = 0; unit < units; ++unit)
    {
        // The count moves only when a command is made, so skipped units leave no gaps.
        if (state.textures[unit] != nullptr && MakeTextureCommand(state.textures[unit], unit, commands[count]))
            ++count;
    }
    return count;
}

// Closing the batch first puts its draw ahead of the command, so vertices already collected are
// not drawn under the new state. The next drawable then opens a new batch.
void RenderManager::QueueCommand(const SRenderCommand &command)
{
    CloseBatch();
    Hold(&command, 1);
    PassHeld();
}

// Passes on held state changes too, even when no batch is open.
void RenderManager::FlushBatch()
{
    CloseBatch();
    PassHeld();
}

void RenderManager::CloseBatch()
{
    if (m_currentBatch != nullptr && m_currentBatch->m_vertexCount > 0)
    {
        const SRenderCommand draw {eRenderCommand_DrawBatch, m_currentBatch};
        Hold(&draw, 1);
    }
    // Cleared even when the batch was empty, so nothing is appended to a batch whose draw is
    // already held.
    m_currentBatch = nullptr;
}

// Emptying the array is the only way to make room, so count must not exceed kHeldCommands; the
// callers here pass one command at a time.
void RenderManager::Hold(const SRenderCommand *commands, size_t count)
{
    if (m_heldCount + count > kHeldCommands)
        PassHeld();
    std::copy(commands, commands + count, m_held + m_heldCount);
    m_heldCount += count;
}

void RenderManager::PassHeld()
{
    if (m_heldCount == 0)
        return;
    CRenderQueue::Get().QueueCommands(m_held, m_heldCount);
    m_heldCount = 0;
}

void RenderManager::EndFrame()
{
    // Forgetting the textures and shader makes the next frame send its state again, even where it
    // matches this one's. Flushing afterwards is fine, as closing a batch does not read them.
    std::fill(std::begin(m_boundTextures), std::end(m_boundTextures), nullptr);
    m_currentShader = 0;
    FlushBatch();
}

// False means the shader was already current; nothing is queued and the open batch stays open.
bool RenderManager::SetShader(size_t id)
{
    SRenderCommand command;
    if (!MakeShaderCommand(id, command))
        return false;
    QueueCommand(command);
    return true;
}

// Unlike a batch state, this takes null as a real request: it queues a bind of no texture unless
// the unit already has none.
bool RenderManager::SetTexture(CTexture *texture, uint32_t unit)
{
    SRenderCommand command;
    if (!MakeTextureCommand(texture, unit, command))
        return false;
    QueueCommand(command);
    return true;
}

bool RenderManager::MakeShaderCommand(size_t id, SRenderCommand &command)
{
    if (id == m_currentShader)
        return false;
    m_currentShader = id;
    // The command carries a pointer, so the id is placed in a block of its own that outlives this
    // call.
    command = {eRenderCommand_UseShader, new (tShaderIdBlocks::Take()) size_t(id)};
    return true;
}

bool RenderManager::MakeTextureCommand(CTexture *texture, uint32_t unit, SRenderCommand &command)
{
    // The range test comes first, as it guards the array index beside it.
    if (unit >= kTextureUnits || m_boundTextures[unit] == texture)
        return false;
    m_boundTextures[unit] = texture;
    command = {eRenderCommand_BindTexture, texture, unit};
    return true;
}

void RenderManager::UploadObjectShaderParameters(CBasePositionableObject &object)
{
    // The interface is optional: a buffer object that does not implement it simply sends no
    // parameters.
    const auto *source = dynamic_cast<const IObjectShaderParameters *>(&object);
    if (source == nullptr || !source->HasShaderParameters())
        return;
    const size_t shaderId = GetObjectShaderId(object);
    const float wrapFactor = source->GetWrapFactor();
    for (const SObjectShaderParameter &parameter : source->GetShaderParameters())
    {
        if (parameter.kind != 0 || parameter.values == nullptr)
            continue;
        auto *block = static_cast<float *>(std::malloc(2 * sizeof(float)));
        for (int i = 0; i < 2; ++i)
        {
            // Copied because the values belong to the object, which may change them before the
            // render thread draws.
            block[i] = parameter.values[i];
            // A value of 0.75 with a wrap factor of 3 gives 2.25, sent as 0.25. fmod keeps the
            // sign, so -0.75 gives -0.25.
            if (parameter.wrap)
                block[i] = std::fmod(block[i] * wrapFactor, 1.0f);
        }
        QueueShaderParameter(shaderId, parameter.name, block, 2 * sizeof(float), 0);
    }
}
