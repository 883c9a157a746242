// Submitting a frame of sprites from one sheet through the render manager,
// against copying the same vertices by hand.

#include "Graphics/Management/Texture.h"
#include "Graphics/Objects/RenderableTextureObject.h"
#include "Graphics/Render/RenderManager.h"
#include "Graphics/Render/RenderQueue.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kSprites = 10000;
constexpr int kVerticesPerSprite = 6;

// Submits the way sprites do: copy into the batch, move the copies to screen space.
class CBenchSprite : public CRenderableTextureObject
{
public:
    explicit CBenchSprite(CTexture *texture)
    {
        SetTexture(texture);
        const float corners[kVerticesPerSprite][2] = {{-8, -8}, {8, -8}, {8, 8}, {8, 8}, {-8, 8}, {-8, -8}};
        for (int i = 0; i < kVerticesPerSprite; ++i)
            m_vertices[i] = {corners[i][0], corners[i][1], CRGBA(255, 255, 255, 255), 0.0f, 1.0f};
    }

    void Render(bool withChildren) override
    {
        if (!m_shown)
            return;
        UpdateWorldMatrix(false);
        IRenderBatch *batch = RenderManager::Get().GetBatchFor(*this);
        STexturedVertex *copies = batch->AddVertices(m_vertices, kVerticesPerSprite);
        for (int i = 0; i < kVerticesPerSprite; ++i)
            Transform(m_worldMatrix, copies[i]);
        if (withChildren)
            RenderChildren();
    }

    static void Transform(const CMatrix44 &m, STexturedVertex &v)
    {
        CVec2 p(v.x, v.y);
        m.TransformPointInto(p, p);
        v.x = p.x;
        v.y = p.y;
    }

    STexturedVertex m_vertices[kVerticesPerSprite];
};

std::vector<std::unique_ptr<CBenchSprite>> MakeSprites(CTexture &sheet)
{
    std::vector<std::unique_ptr<CBenchSprite>> sprites;
    for (int i = 0; i < kSprites; ++i)
    {
        auto sprite = std::make_unique<CBenchSprite>(&sheet);
        sprite->SetPosition(static_cast<float>(i % 100) * 10.0f, static_cast<float>(i / 100) * 10.0f);
        sprite->SetAngle(static_cast<float>(i % 360));
        sprite->UpdateWorldMatrix(false);
        sprites.push_back(std::move(sprite));
    }
    return sprites;
}

// The render thread's half of a frame: swap and consume the commands.
size_t HandOverFrame()
{
    CRenderQueue &queue = CRenderQueue::Get();
    queue.Swap();
    size_t draws = 0;
    tRenderQueue &commands = queue.GetRenderCommands();
    for (const SRenderCommand &command : commands)
    {
        draws += command.kind == eRenderCommand_DrawBatch ? 1 : 0;
        DeleteRenderCommandPayload(command);
    }
    commands.clear();
    return draws;
}

void BM_SubmitSpritesOfOneSheet(benchmark::State &state)
{
    CTexture sheet;
    std::vector<std::unique_ptr<CBenchSprite>> sprites = MakeSprites(sheet);
    size_t draws = 0;
    for (auto _ : state)
    {
        for (const auto &sprite : sprites)
            sprite->Render(false);
        RenderManager::Get().EndFrame();
        draws = HandOverFrame();
    }
    state.counters["draw_calls"] = static_cast<double>(draws);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SubmitSpritesOfOneSheet)->Unit(benchmark::kMicrosecond);

// The same vertices copied into one ready buffer, without the render manager.
void BM_PlainCopy(benchmark::State &state)
{
    CTexture sheet;
    std::vector<std::unique_ptr<CBenchSprite>> sprites = MakeSprites(sheet);
    std::vector<STexturedVertex> buffer(static_cast<size_t>(kSprites) * kVerticesPerSprite);
    for (auto _ : state)
    {
        STexturedVertex *out = buffer.data();
        for (const auto &sprite : sprites)
        {
            std::memcpy(out, sprite->m_vertices, sizeof(sprite->m_vertices));
            out += kVerticesPerSprite;
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond);

// Copy plus the same transform to screen space, still without the render manager.
void BM_PlainCopyAndTransform(benchmark::State &state)
{
    CTexture sheet;
    std::vector<std::unique_ptr<CBenchSprite>> sprites = MakeSprites(sheet);
    std::vector<STexturedVertex> buffer(static_cast<size_t>(kSprites) * kVerticesPerSprite);
    for (auto _ : state)
    {
        STexturedVertex *out = buffer.data();
        for (const auto &sprite : sprites)
        {
            std::memcpy(out, sprite->m_vertices, sizeof(sprite->m_vertices));
            for (int i = 0; i < kVerticesPerSprite; ++i)
                CBenchSprite::Transform(sprite->GetMatrix(), out[i]);
            out += kVerticesPerSprite;
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_PlainCopyAndTransform)->Unit(benchmark::kMicrosecond);
}
