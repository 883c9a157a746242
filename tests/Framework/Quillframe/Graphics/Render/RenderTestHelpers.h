#pragma once

#include "Console/Console.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Objects/RenderableTextureObject.h"
#include "Graphics/Render/RenderBatch.h"
#include "Graphics/Render/RenderManager.h"
#include "Graphics/Render/RenderQueue.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Support/LogCapture.h"

#include <set>
#include <string>
#include <vector>

namespace render_test
{
struct SColouredVertex
{
    float x;
    float y;
    CRGBA colour;
};
static_assert(sizeof(SColouredVertex) == 12, "the coloured vertex format is 12 bytes");

// A textured quad drawn the way sprites submit: copy into the batch, then move
// the copies to screen space.
class CTestSprite : public CRenderableTextureObject
{
public:
    explicit CTestSprite(CTexture *texture, eBaseObjectType type = eBaseObjectType_Textured)
    {
        SetTexture(texture);
        m_objectType = type;
        SetSize(2.0f, 2.0f);
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
        for (int i = 0; i < 6; ++i)
            m_vertices[i] = {corners[i][0], corners[i][1], CRGBA(255, 255, 255, 255), 0.0f, 0.0f};
    }

    void Render(bool withChildren) override
    {
        if (!m_shown)
            return;
        UpdateWorldMatrix(false);
        IRenderBatch *batch = RenderManager::Get().GetBatchFor(*this);
        STexturedVertex *copies = batch->AddVertices(m_vertices, 6);
        for (int i = 0; i < 6; ++i)
        {
            CVec2 p(copies[i].x, copies[i].y);
            m_worldMatrix.TransformPointInto(p, p);
            copies[i].x = p.x;
            copies[i].y = p.y;
        }
        if (withChildren)
            RenderChildren();
    }

    STexturedVertex m_vertices[6];
};

// Untextured geometry of any object type: `count` coloured vertices.
class CTestShape : public CBasePositionableObject
{
public:
    CTestShape(eBaseObjectType type, uint32_t count) : m_count(count) { m_objectType = type; }

    void Render(bool withChildren) override
    {
        if (!m_shown)
            return;
        IRenderBatch *batch = RenderManager::Get().GetBatchFor(*this);
        std::vector<SColouredVertex> vertices(m_count, SColouredVertex{0.0f, 0.0f, CRGBA(1, 2, 3, 4)});
        batch->AddVertices(vertices.data(), m_count);
        if (withChildren)
            RenderChildren();
    }

    uint32_t m_count;
};

// Records what the render thread's resource pass is asked to do.
class CRecordingResourceHandler : public IRenderResourceHandler
{
public:
    void LoadTexture(const std::string &name) override { calls.push_back("load " + name); }
    bool UnloadTexture(const std::string &name) override
    {
        calls.push_back("unload " + name);
        return stillLoading.count(name) == 0;
    }
    void TextureFromPixels(CTexture *texture) override { calls.push_back("pixels " + texture->m_name); }
    void TexturePixelsChanged(CTexture *texture) override { calls.push_back("changed " + texture->m_name); }
    void UpdateTextureRegion(const STextureRegionUpdate &update) override
    {
        calls.push_back("region " + std::to_string(update.width) + "x" + std::to_string(update.height));
    }
    void CreateFrameBuffer(SFrameBufferSetup *setup) override
    {
        (void)setup;
        calls.push_back("create framebuffer");
    }
    void DeleteFrameBuffer(const std::string &name) override { calls.push_back("delete framebuffer " + name); }

    std::vector<std::string> calls;
    std::set<std::string> stillLoading;
};

// The commands of one frame as the render thread receives them. Owns their
// payloads; the batches they point at live until the frame after next.
struct SCapturedFrame
{
    SCapturedFrame() = default;
    SCapturedFrame(const SCapturedFrame &) = delete;
    SCapturedFrame &operator=(const SCapturedFrame &) = delete;
    SCapturedFrame(SCapturedFrame &&other) noexcept : commands(std::move(other.commands)) { other.commands.clear(); }
    ~SCapturedFrame()
    {
        for (const SRenderCommand &command : commands)
            DeleteRenderCommandPayload(command);
    }

    // One word per command: "draw6" (vertex count), "tex", "shader", "state5=1", "kind4"...
    std::vector<std::string> Describe() const
    {
        std::vector<std::string> words;
        for (const SRenderCommand &command : commands)
        {
            switch (command.kind)
            {
            case eRenderCommand_DrawBatch:
                words.push_back("draw" + std::to_string(static_cast<IRenderBatch *>(command.payload)->m_vertexCount));
                break;
            case eRenderCommand_BindTexture:
                words.push_back("tex");
                break;
            case eRenderCommand_UseShader:
                words.push_back("shader");
                break;
            case eRenderCommand_RenderState:
            {
                auto *state = static_cast<SRenderStateCommand *>(command.payload);
                words.push_back("state" + std::to_string(state->state) + "=" + std::to_string(state->value));
                break;
            }
            default:
                words.push_back("kind" + std::to_string(static_cast<int>(command.kind)));
                break;
            }
        }
        return words;
    }

    size_t CountDraws() const
    {
        size_t draws = 0;
        for (const SRenderCommand &command : commands)
            draws += command.kind == eRenderCommand_DrawBatch ? 1 : 0;
        return draws;
    }

    std::vector<SRenderCommand> commands;
};

// Ends the main thread's frame and plays the render thread's part: swap, then
// take the commands and run the resource requests.
inline SCapturedFrame FinishFrame(CRecordingResourceHandler &handler)
{
    RenderManager::Get().EndFrame();
    CRenderQueue &queue = CRenderQueue::Get();
    queue.Swap();
    SCapturedFrame frame;
    tRenderQueue &commands = queue.GetRenderCommands();
    frame.commands.assign(commands.begin(), commands.end());
    commands.clear();
    queue.ExecuteResourceRequests(handler);
    return frame;
}

inline SCapturedFrame FinishFrame()
{
    CRecordingResourceHandler handler;
    return FinishFrame(handler);
}

// Leaves the process-wide queue and manager as at start-up: nothing queued on
// either side, no open batch, nothing recorded.
inline void ResetRenderState()
{
    g_RenderNoBatch.Set("0");
    FinishFrame();
    FinishFrame();
}

}
