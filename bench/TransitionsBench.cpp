#include "Math/Transitions/Transitions.h"

#include <benchmark/benchmark.h>

// One frame step of a pool with many live transitions (screens with animated
// lists and particles keep hundreds alive).
static void BM_TransitionsFrameStep(benchmark::State &state)
{
    CTransitions pool;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        const TRANS_ID id = pool.AddTransition(i % eTransition_Count, 0, true, 0.0f, 1.0f, 1.0f);
        pool.AddKey(id, (i + 7) % eTransition_Count, 1.0f, 0.0f, 1.0f);
    }
    for (auto _ : state)
    {
        pool.Update(1.0f / 60.0f);
        pool.RestartByTag(1); // no such tag: the walk without work
        benchmark::DoNotOptimize(pool.GetValue(1));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TransitionsFrameStep)->Arg(100)->Arg(1000);

// Creating and deleting reuses slots: the table must not grow in steady animation.
static void BM_TransitionsCreateDelete(benchmark::State &state)
{
    CTransitions pool;
    for (auto _ : state)
    {
        const TRANS_ID id = pool.AddTransition(eTransition_QuadOut, 0, false, 0.0f, 1.0f, 0.3f);
        pool.DeleteTransition(id);
    }
    if (pool.GetSlotCount() != CTransitions::kInitialSlots)
        state.SkipWithError("slot table grew while reusing one slot");
}
BENCHMARK(BM_TransitionsCreateDelete);
