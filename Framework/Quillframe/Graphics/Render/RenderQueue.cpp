/*
 * Carries a frame's commands and resource requests from the main thread to the render thread
 * through pairs of lists, indexed by two side numbers that always differ. The main thread appends
 * to the command side and takes pooled batches from the batch side. Swap flips both numbers, after
 * which the render thread runs the requests and reads the commands just handed over. Payloads
 * travel as untyped pointers, so the kind stored beside each one decides how it is cast, run and
 * freed.
 */
#include "Graphics/Render/RenderQueue.h"

#include "Graphics/Render/VBORenderBatch.h"

#include <algorithm>
#include <cstdlib>

// The cast must name the type the payload was allocated as, so that delete runs the destructors of
// members such as std::string; malloc'ed blocks need free instead. There is no default case: a new
// kind that owns memory needs its own case here, or its payload is never freed.
void DeleteOwnedRenderCommandPayload(const SRenderCommand &command)
{
    void *payload = command.payload;
    switch (command.kind)
    {
    case eRenderCommand_DrawBatch:
    case eRenderCommand_BindTexture:
    case eRenderCommand_PopScissorRect:
    case eRenderCommand_RecreateBuffers:
    case eRenderCommand_PushProjection:
    case eRenderCommand_PopProjection:
        break;
    case eRenderCommand_PlatformHook5:
    case eRenderCommand_PlatformHook6:
        std::free(payload);
        break;
    case eRenderCommand_PushScissorRect:
        delete static_cast<SScissorRectCommand *>(payload);
        break;
    case eRenderCommand_RenderState:
        delete static_cast<SRenderStateCommand *>(payload);
        break;
    case eRenderCommand_AddShader:
        delete static_cast<SAddShaderCommand *>(payload);
        break;
    case eRenderCommand_UseShader:
        tShaderIdBlocks::Give(payload);
        break;
    case eRenderCommand_ShaderParameter:
    {
        auto *parameter = static_cast<SShaderParameterCommand *>(payload);
        // Deleting the record leaves its raw data pointer alone, so the block is freed first,
        // while the record can still be read. The null check covers that read; deleting null does
        // nothing.
        if (parameter != nullptr)
            std::free(parameter->data);
        delete parameter;
        break;
    }
    case eRenderCommand_SetCamera2D:
        delete static_cast<SCamera2DCommand *>(payload);
        break;
    case eRenderCommand_LoadProjection:
        delete static_cast<CMatrix44 *>(payload);
        break;
    case eRenderCommand_SetRenderTarget:
        delete static_cast<SRenderTargetCommand *>(payload);
        break;
    case eRenderCommand_RegenerateBuffer:
        delete static_cast<SRegenerateBufferCommand *>(payload);
        break;
    case eRenderCommand_BindBuffer:
        delete static_cast<SBindBufferCommand *>(payload);
        break;
    case eRenderCommand_FillBuffer:
    case eRenderCommand_CreateAndFillBuffer:
    {
        auto *fill = static_cast<SFillBufferCommand *>(payload);
        if (fill != nullptr)
            std::free(fill->data);
        delete fill;
        break;
    }
    case eRenderCommand_DrawIndexedBuffers:
        delete static_cast<SDrawIndexedBuffersCommand *>(payload);
        break;
    }
}

namespace
{
// Picks out the two kinds that merge by texture name. It is tested before RequestName, because
// other kinds may carry a texture or a record where that cast expects a string.
bool IsTextureByName(eRenderResourceRequest kind)
{
    return kind == eRenderResourceRequest_LoadTexture || kind == eRenderResourceRequest_UnloadTexture;
}

const std::string &RequestName(const SRenderResourceRequest &request)
{
    return *static_cast<const std::string *>(request.payload);
}
}

// The language runs the initialisation once, even if two threads make the first call together.
CRenderQueue &CRenderQueue::Get()
{
    // Never destroyed: the render thread may still touch it while the process exits.
    static CRenderQueue *instance = new CRenderQueue();
    return *instance;
}

CRenderQueue::CRenderQueue() = default;

CRenderQueue::~CRenderQueue()
{
    Clear();
}

// Empties both sides, not just the one being filled. The batch pools and side numbers stay as they
// are, so the queue can be filled again afterwards.
void CRenderQueue::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (tRenderQueue &commands : m_commands)
    {
        for (const SRenderCommand &command : commands)
            DeleteRenderCommandPayload(command);
        commands.clear();
    }
    for (std::vector<SRenderResourceRequest> &requests : m_requests)
    {
        for (const SRenderResourceRequest &request : requests)
        {
            switch (request.kind)
            {
            case eRenderResourceRequest_LoadTexture:
            case eRenderResourceRequest_UnloadTexture:
            case eRenderResourceRequest_DeleteFrameBuffer:
                delete static_cast<std::string *>(request.payload);
                break;
            case eRenderResourceRequest_UpdateTextureRegion:
            {
                auto *update = static_cast<STextureRegionUpdate *>(request.payload);
                if (update->freePixels)
                    std::free(update->pixels);
                delete update;
                break;
            }
            case eRenderResourceRequest_TextureFromPixels:
            case eRenderResourceRequest_TexturePixelsChanged:
            case eRenderResourceRequest_CreateFrameBuffer:
                // Textures belong to their makers; frame-buffer setups only to the render layer.
                break;
            }
        }
        requests.clear();
    }
}

void CRenderQueue::QueueCommand(const SRenderCommand &command)
{
    QueueCommands(&command, 1);
}

// Copies the records but not their payloads: the caller's array can be reused at once, while owned
// payloads now belong to the list. The side number is read under the lock because Swap changes it.
void CRenderQueue::QueueCommands(const SRenderCommand *commands, size_t count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_commands[m_commandSide].insert(m_commands[m_commandSide].end(), commands, commands + count);
}

// Keeps at most one load or unload per texture name in the list being filled. After a load and
// then an unload of one name, the load is erased and the unload appended at the end; a second
// unload is dropped and its string freed. Other kinds are appended unmerged.
void CRenderQueue::AddResourceRequest(const SRenderResourceRequest &request)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<SRenderResourceRequest> &requests = m_requests[m_commandSide];
    if (IsTextureByName(request.kind))
    {
        const std::string &name = RequestName(request);
        for (auto it = requests.begin(); it != requests.end(); ++it)
        {
            if (!IsTextureByName(it->kind) || RequestName(*it) != name)
                continue;
            if (it->kind == request.kind)
            {
                delete static_cast<std::string *>(request.payload);
                return;
            }
            // The string goes before the erase, which drops the list's pointer to it. Erasing also
            // invalidates the iterator, so the loop must stop here.
            delete static_cast<std::string *>(it->payload);
            requests.erase(it);
            break;
        }
    }
    requests.push_back(request);
}

// Takes over the name string, which ends up either back in the list or deleted. A load or unload
// of that name queued since the swap makes the retry obsolete: appending the old unload behind a
// newer load would undo that load.
void CRenderQueue::RequeueUnload(std::string *name)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<SRenderResourceRequest> &requests = m_requests[m_commandSide];
    const bool newerRequest = std::any_of(requests.begin(), requests.end(), [name](const SRenderResourceRequest &r) {
        return IsTextureByName(r.kind) && RequestName(r) == *name;
    });
    if (newerRequest)
        delete name;
    else
        requests.push_back({eRenderResourceRequest_UnloadTexture, name});
}

// Batches are separate heap objects, so pointers already handed out stay valid when the vector
// grows. If a side has used three batches so far, its next frame reuses those three and constructs
// another only on the fourth call. Pool and arena share one side number, so a reused batch already
// holds the right arena.
IRenderBatch *CRenderQueue::CreateBatch(const SVertexElement *format, eRenderMode mode, eRenderPrimitive primitive)
{
    std::vector<std::unique_ptr<IRenderBatch>> &pool = m_batchPools[m_batchSide];
    if (m_batchesUsed == pool.size())
    {
        pool.push_back(std::make_unique<IRenderBatch>(format, mode, primitive, &m_vertexArenas[m_batchSide]));
        return pool[m_batchesUsed++].get();
    }
    IRenderBatch *batch = pool[m_batchesUsed++].get();
    batch->Reuse(format, mode, primitive);
    return batch;
}

// The arguments are used only when the pool grows. Nothing is emptied here, because Swap has
// already reset the counts of this side's batches.
CVBORenderBatch *CRenderQueue::GetVBOBatch(const SVertexElement *format, eRenderPrimitive primitive)
{
    std::vector<std::unique_ptr<CVBORenderBatch>> &pool = m_vboPools[m_batchSide];
    if (m_vboBatchesUsed == pool.size())
        pool.push_back(std::make_unique<CVBORenderBatch>(format, primitive));
    return pool[m_vboBatchesUsed++].get();
}

// With command side 0 and batch side 1, the main thread has filled list 0 with batches from pool
// 1. After the flip the render thread draws list 0, still reading pool 1, while the main thread
// fills list 1 from pool 0.
void CRenderQueue::Swap()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_commandSide = 1 - m_commandSide;
    m_batchSide = 1 - m_batchSide;
    m_vboBatchesUsed = 0;
    m_batchesUsed = 0;
    // Must follow the flip: the batch side now names the arena whose vertices were drawn a frame
    // ago. Before the flip this would reset the vertices about to be drawn.
    m_vertexArenas[m_batchSide].Reset();
    // The side the main thread fills next holds the batches just drawn.
    for (const std::unique_ptr<CVBORenderBatch> &batch : m_vboPools[m_batchSide])
        batch->ResetCounts();
}

void CRenderQueue::ExecuteResourceRequests(IRenderResourceHandler &handler)
{
    // Taken out whole: retries go to the list the main thread fills now.
    std::vector<SRenderResourceRequest> requests;
    {
        // Held for the exchange only. RequeueUnload locks the same mutex, which is not recursive,
        // so the requests must run with it released.
        std::lock_guard<std::mutex> lock(m_lock);
        requests.swap(m_requests[m_batchSide]);
    }
    for (const SRenderResourceRequest &request : requests)
    {
        switch (request.kind)
        {
        case eRenderResourceRequest_LoadTexture:
        {
            auto *name = static_cast<std::string *>(request.payload);
            handler.LoadTexture(*name);
            delete name;
            break;
        }
        case eRenderResourceRequest_UnloadTexture:
        {
            auto *name = static_cast<std::string *>(request.payload);
            // A refused unload keeps its string and moves to the list being filled, so it is tried
            // again after the next swap.
            if (handler.UnloadTexture(*name))
                delete name;
            else
                RequeueUnload(name);
            break;
        }
        // The request only borrows the texture, which must therefore still exist when this runs.
        case eRenderResourceRequest_TextureFromPixels:
            handler.TextureFromPixels(static_cast<CTexture *>(request.payload));
            break;
        case eRenderResourceRequest_TexturePixelsChanged:
            handler.TexturePixelsChanged(static_cast<CTexture *>(request.payload));
            break;
        case eRenderResourceRequest_UpdateTextureRegion:
        {
            auto *update = static_cast<STextureRegionUpdate *>(request.payload);
            handler.UpdateTextureRegion(*update);
            // Freed only after the handler has read the pixels; with the flag unset they stay with
            // whoever supplied them.
            if (update->freePixels)
                std::free(update->pixels);
            delete update;
            break;
        }
        case eRenderResourceRequest_CreateFrameBuffer:
            handler.CreateFrameBuffer(static_cast<SFrameBufferSetup *>(request.payload));
            break;
        case eRenderResourceRequest_DeleteFrameBuffer:
        {
            auto *name = static_cast<std::string *>(request.payload);
            handler.DeleteFrameBuffer(*name);
            delete name;
            break;
        }
        }
    }
}
