#pragma once

#include "Graphics/Render/BlockRecycler.h"
#include "Graphics/Render/RenderBatch.h"
#include "Graphics/Render/VertexArena.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CEventManager;
class CTexture;
class CVBORenderBatch;
struct SVertexElement;

// The payload of the create-frame-buffer request: a named target drawing into
// an existing texture.
struct SFrameBufferSetup
{
    std::string name;
    CTexture *texture = nullptr;
    bool withDepthAndStencil = false;
};

enum eRenderCommand : uint32_t
{
    eRenderCommand_DrawBatch = 0,            // payload: the IRenderBatch itself, owned by the queue
    eRenderCommand_BindTexture = 1,          // the CTexture itself (not owned), on the command's unit
    eRenderCommand_PushScissorRect = 2,      // SScissorRectCommand
    eRenderCommand_PopScissorRect = 3,       // none
    eRenderCommand_RecreateBuffers = 4,      // none
    eRenderCommand_PlatformHook5 = 5,        // malloc'ed block, freed unread
    eRenderCommand_PlatformHook6 = 6,        // malloc'ed block, freed unread
    eRenderCommand_RenderState = 7,          // SRenderStateCommand
    eRenderCommand_AddShader = 8,            // SAddShaderCommand
    eRenderCommand_UseShader = 9,            // size_t shader id
    eRenderCommand_ShaderParameter = 10,     // SShaderParameterCommand
    eRenderCommand_SetCamera2D = 11,         // SCamera2DCommand
    eRenderCommand_LoadProjection = 12,      // CMatrix44
    eRenderCommand_PushProjection = 13,      // none
    eRenderCommand_PopProjection = 14,       // none
    eRenderCommand_SetRenderTarget = 15,     // SRenderTargetCommand
    eRenderCommand_RegenerateBuffer = 16,    // SRegenerateBufferCommand
    eRenderCommand_BindBuffer = 17,          // SBindBufferCommand
    eRenderCommand_FillBuffer = 18,          // SFillBufferCommand
    eRenderCommand_CreateAndFillBuffer = 19, // SFillBufferCommand
    eRenderCommand_DrawIndexedBuffers = 20,  // SDrawIndexedBuffersCommand
};

// One step for the render thread. The payload is heap memory owned by the
// command list until the render layer has executed the command and freed it
// (DeleteRenderCommandPayload), except where the kind says otherwise.
struct SRenderCommand
{
    SRenderCommand() = default;
    SRenderCommand(eRenderCommand kindOf, void *payloadOf, uint32_t unitOf = 0)
        : kind(kindOf), unit(unitOf), payload(payloadOf)
    {
    }

    eRenderCommand kind;
    // The texture unit of a texture bind (0-7): a bind needs no payload of its own.
    uint32_t unit;
    void *payload;
};
static_assert(sizeof(SRenderCommand) == 16, "the deque's nodes are sized for it");

// The blocks of the shader ids queued with draw calls are recycled rather than
// freed; a plain new of their payload type still works.
using tShaderIdBlocks = CBlockRecycler<sizeof(size_t)>;


struct SScissorRectCommand
{
    float x, y, width, height;
    bool relativeToRenderTarget;
};

struct SRenderStateCommand
{
    uint32_t state;
    uint32_t value;
};

// Empty sources: load the named shader's files.
struct SAddShaderCommand
{
    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
};

struct SShaderParameterCommand
{
    size_t shaderId;
    std::string name;
    uint64_t nameHash; // 0: look the parameter up by name
    void *data;        // malloc'ed, owned by the command
    uint32_t size;     // bytes
    uint32_t type;
};

struct SCamera2DCommand
{
    float left, right, top, bottom;
    bool reset;
};

struct SRenderTargetCommand
{
    std::string frameBufferName; // empty: back to the screen
    CVec2 offset;
    float scale;
    bool clear;
};

struct SRegenerateBufferCommand
{
    uint32_t *bufferName;
    bool generate;
};

struct SBindBufferCommand
{
    uint32_t target;
    uint32_t buffer;
};

struct SFillBufferCommand
{
    uint32_t requestKey;
    uint32_t target;
    uint32_t size; // bytes
    void *data;    // malloc'ed, owned by the command
    uint32_t usage;
    CEventManager *eventManager; // told of the result; may be null
};

struct SDrawIndexedBuffersCommand
{
    uint32_t primitive;
    const SVertexElement *format;
    uint32_t vertexBuffer;
    uint32_t indexBuffer;
    uint32_t indexCount;
    uint32_t indexOffset;
};

// Frees what a command owns (not the batch of a draw command).
void DeleteOwnedRenderCommandPayload(const SRenderCommand &command);
// A draw of a batch and a texture bind, the commands of every batch, own nothing.
inline void DeleteRenderCommandPayload(const SRenderCommand &command)
{
    if (command.kind != eRenderCommand_DrawBatch && command.kind != eRenderCommand_BindTexture)
        DeleteOwnedRenderCommandPayload(command);
}

enum eRenderResourceRequest : uint32_t
{
    eRenderResourceRequest_LoadTexture = 0,        // std::string name
    eRenderResourceRequest_UnloadTexture = 1,      // std::string name
    eRenderResourceRequest_TextureFromPixels = 2,  // CTexture, not owned by the request
    eRenderResourceRequest_TexturePixelsChanged = 3, // CTexture, not owned by the request
    eRenderResourceRequest_UpdateTextureRegion = 4, // STextureRegionUpdate
    eRenderResourceRequest_CreateFrameBuffer = 5,  // SFrameBufferSetup, handed to the render layer
    eRenderResourceRequest_DeleteFrameBuffer = 6,  // std::string name
};

// A texture or frame-buffer change, executed by the render thread after the
// swap under the texture manager's lock.
struct SRenderResourceRequest
{
    eRenderResourceRequest kind;
    void *payload;
};

struct STextureRegionUpdate
{
    CTexture *texture;
    uint32_t x, y, width, height;
    uint32_t pixelFormat;
    uint32_t pixelType;
    void *pixels; // malloc'ed
    bool freePixels;
};

// Carries out the resource requests for the render queue, which keeps their
// order, merging, retries and payload ownership. Render thread only, under the
// texture manager's lock.
class IRenderResourceHandler
{
public:
    virtual ~IRenderResourceHandler() = default;
    virtual void LoadTexture(const std::string &name) = 0;
    // False while the texture is still loading: the request is retried next frame.
    virtual bool UnloadTexture(const std::string &name) = 0;
    // A texture made from pixels is ready for its GL texture.
    virtual void TextureFromPixels(CTexture *texture) = 0;
    virtual void TexturePixelsChanged(CTexture *texture) = 0;
    virtual void UpdateTextureRegion(const STextureRegionUpdate &update) = 0;
    // Takes ownership of the setup record.
    virtual void CreateFrameBuffer(SFrameBufferSetup *setup) = 0;
    virtual void DeleteFrameBuffer(const std::string &name) = 0;
};

// The node size of the standard library's deque for commands: nodes are
// recycled between the frames (other sizes still work, unrecycled).
constexpr size_t kRenderCommandNodeBytes = 512;
using tRenderQueue = std::deque<SRenderCommand, CRecyclingAllocator<SRenderCommand, kRenderCommandNodeBytes>>;

// The hand-over of a frame's drawing to the render thread. It has two sides:
// while the main thread fills one, the render thread draws the other, and the
// two meet at the frame barrier, after which the render thread swaps them.
// The lists being drawn and filled are never the same, so drawing needs no
// lock; only queueing is locked against the swap, because the view may queue
// a command between frames.
class CRenderQueue
{
public:
    static CRenderQueue &Get();

    CRenderQueue();
    CRenderQueue(const CRenderQueue &) = delete;
    CRenderQueue &operator=(const CRenderQueue &) = delete;
    ~CRenderQueue();

    // Main thread, with no render thread running: frees the commands and requests never drawn or run, so a
    // later render thread never reaches objects of an application that is gone.
    void Clear();

    // Main thread.
    void QueueCommand(const SRenderCommand &command);
    // Main thread: in order, under one lock.
    void QueueCommands(const SRenderCommand *commands, size_t count);
    // Main thread. Loads and unloads of one name within a frame collapse: the
    // last one wins.
    void AddResourceRequest(const SRenderResourceRequest &request);
    // Main thread, during the frame (not locked: the swap never runs then): the
    // frame's n-th call returns the n-th pooled batch, emptied and set up as
    // new; its vertices go to the side's arena, kept from earlier frames.
    IRenderBatch *CreateBatch(const SVertexElement *format, eRenderMode mode, eRenderPrimitive primitive);
    // Main thread, during the frame (not locked): the frame's n-th call returns
    // the n-th pooled batch, emptied; a reused batch keeps its format and primitive.
    CVBORenderBatch *GetVBOBatch(const SVertexElement *format, eRenderPrimitive primitive);

    // Render thread, after the frame's second barrier meeting.
    void Swap();
    // Render thread, after Swap and under the texture manager's lock: runs and
    // removes the requests of the frame just handed over, in order.
    void ExecuteResourceRequests(IRenderResourceHandler &handler);
    // Render thread: the commands of the frame being drawn. The render layer
    // consumes them from the front and frees their payloads.
    tRenderQueue &GetRenderCommands() { return m_commands[m_batchSide]; }

private:
    // Appends to the list being filled unless a request for the name is
    // already there (the newer one wins). Takes the queue lock.
    void RequeueUnload(std::string *name);

    // Guards the write-side lists and the side numbers against the swap.
    std::mutex m_lock;
    tRenderQueue m_commands[2];
    std::vector<SRenderResourceRequest> m_requests[2];
    // The vertices of each side's pooled batches; they outlive the batches.
    CVertexArena m_vertexArenas[2];
    // Kept from frame to frame and reused: the batches of the side the main
    // thread fills were drawn a frame ago.
    std::vector<std::unique_ptr<CVBORenderBatch>> m_vboPools[2];
    std::vector<std::unique_ptr<IRenderBatch>> m_batchPools[2];
    // The command side is filled by the main thread; its batches go to the
    // batch side, which is always the other one.
    uint32_t m_commandSide = 0;
    uint32_t m_batchSide = 1;
    uint32_t m_vboBatchesUsed = 0;
    uint32_t m_batchesUsed = 0;
};
