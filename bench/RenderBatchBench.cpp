// Submitting a frame of sprites through the render manager and handing it to
// the render thread, against transforming the same corners by hand; and the
// heap allocations a frame makes once the pools are warm.

#include "PairedTimer.h"

#include "Graphics/Management/Texture.h"
#include "Graphics/Objects/RenderableTextureObject.h"
#include "Graphics/Render/RenderManager.h"
#include "Graphics/Render/RenderQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// Every heap allocation of the process, counted: operator new and the C
// allocator (batch buffers grow with realloc) both go through here.
namespace
{
std::atomic<uint64_t> g_allocations {0};
}

extern "C"
{
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void __libc_free(void *block);

void *malloc(size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *block, size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}

void free(void *block)
{
    __libc_free(block);
}
}

void *operator new(size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *block = __libc_malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void *operator new[](size_t size)
{
    return operator new(size);
}

void operator delete(void *block) noexcept
{
    __libc_free(block);
}

void operator delete[](void *block) noexcept
{
    __libc_free(block);
}

void operator delete(void *block, size_t) noexcept
{
    __libc_free(block);
}

void operator delete[](void *block, size_t) noexcept
{
    __libc_free(block);
}

namespace
{
constexpr int kSprites = 10000;
constexpr int kSheets = 8;
constexpr int kVerticesPerSprite = 6;
constexpr int kWarmUpFrames = 3;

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

using tSprites = std::vector<std::unique_ptr<CBenchSprite>>;

// Sprite i draws from sheet pick(i).
template <typename Pick>
tSprites MakeSprites(CTexture *sheets, Pick pick)
{
    tSprites sprites;
    for (int i = 0; i < kSprites; ++i)
    {
        auto sprite = std::make_unique<CBenchSprite>(&sheets[pick(i)]);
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
    while (!commands.empty())
    {
        const SRenderCommand command = commands.front();
        commands.pop_front();
        draws += command.kind == eRenderCommand_DrawBatch ? 1 : 0;
        DeleteRenderCommandPayload(command);
    }
    return draws;
}

size_t DrawFrame(const tSprites &sprites)
{
    for (const auto &sprite : sprites)
        sprite->Render(false);
    RenderManager::Get().EndFrame();
    return HandOverFrame();
}

// The same corners copied into one ready buffer and transformed by hand,
// without the renderer or the matrix class.
void TransformByHand(const tSprites &sprites, std::vector<STexturedVertex> &buffer)
{
    STexturedVertex *out = buffer.data();
    for (const auto &sprite : sprites)
    {
        std::memcpy(out, sprite->m_vertices, sizeof(sprite->m_vertices));
        const float *m = sprite->GetMatrix().m;
        for (int i = 0; i < kVerticesPerSprite; ++i)
        {
            const float x = out[i].x;
            const float y = out[i].y;
            out[i].x = m[0] * x + m[4] * y + m[12];
            out[i].y = m[1] * x + m[5] * y + m[13];
        }
        out += kVerticesPerSprite;
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
}

// Heap allocations of the measured frames, after the pools have warmed up.
class CAllocationCount
{
public:
    template <typename Work>
    void Count(Work &&work)
    {
        const uint64_t before = g_allocations.load(std::memory_order_relaxed);
        work();
        m_total += g_allocations.load(std::memory_order_relaxed) - before;
    }

    double PerFrame(const benchmark::State &state) const
    {
        return static_cast<double>(m_total) / static_cast<double>(state.iterations());
    }

private:
    uint64_t m_total = 0;
};

void RunSpriteFrames(benchmark::State &state, const tSprites &sprites)
{
    std::vector<STexturedVertex> buffer(static_cast<size_t>(kSprites) * kVerticesPerSprite);
    for (int i = 0; i < kWarmUpFrames; ++i)
        DrawFrame(sprites);
    CPairedTimer timer;
    CAllocationCount allocations;
    size_t draws = 0;
    for (auto _ : state)
    {
        allocations.Count([&] { timer.Measured([&] { draws = DrawFrame(sprites); }); });
        timer.Reference([&] { TransformByHand(sprites, buffer); });
    }
    timer.Report(state, kSprites);
    state.counters["draw_calls"] = static_cast<double>(draws);
    state.counters["allocs_per_frame"] = allocations.PerFrame(state);
}

// One sheet: one draw call; the goal is at most 1.5x the hand-written loop.
void BM_SpritesOneSheet(benchmark::State &state)
{
    CTexture sheet;
    RunSpriteFrames(state, MakeSprites(&sheet, [](int) { return 0; }));
}
BENCHMARK(BM_SpritesOneSheet)->Unit(benchmark::kMicrosecond);

// Eight sheets in runs: eight draw calls.
void BM_SpritesEightSheetsGrouped(benchmark::State &state)
{
    CTexture sheets[kSheets];
    RunSpriteFrames(state, MakeSprites(sheets, [](int i) { return i * kSheets / kSprites; }));
}
BENCHMARK(BM_SpritesEightSheetsGrouped)->Unit(benchmark::kMicrosecond);

// Eight sheets taking turns: every sprite is a draw call. Measured against the
// grouped frame of the same sprites; the goal is at most 2x it, with no
// allocation per frame.
void BM_SpritesEightSheetsInterleaved(benchmark::State &state)
{
    CTexture sheets[kSheets];
    const tSprites interleaved = MakeSprites(sheets, [](int i) { return i % kSheets; });
    const tSprites grouped = MakeSprites(sheets, [](int i) { return i * kSheets / kSprites; });
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        DrawFrame(interleaved);
        DrawFrame(grouped);
    }
    CPairedTimer timer;
    CAllocationCount allocations;
    size_t draws = 0;
    for (auto _ : state)
    {
        allocations.Count([&] { timer.Measured([&] { draws = DrawFrame(interleaved); }); });
        timer.Reference([&] { DrawFrame(grouped); });
    }
    timer.Report(state, kSprites, "vs_grouped");
    state.counters["draw_calls"] = static_cast<double>(draws);
    state.counters["allocs_per_frame"] = allocations.PerFrame(state);
}
BENCHMARK(BM_SpritesEightSheetsInterleaved)->Unit(benchmark::kMicrosecond);
}
