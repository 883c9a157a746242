#include "BaseApplication/AppClass.h"
#include "platform/desktop/DesktopPlatform.h"

#include <benchmark/benchmark.h>

namespace
{
class BenchApp : public CApp
{
public:
    std::string GetApplicationName() override { return "bench"; }
};
}

// The engine's fixed cost of one frame: every manager created, an empty screen tree, no render thread, no GL.
static void BM_HeadlessFrame(benchmark::State &state)
{
    BenchApp app;
    app.SetPlatform(std::make_unique<CDesktopPlatform>(false));
    app.PreInit();
    app.Init(false);
    for (auto _ : state)
    {
        app.BeginFrame();
        app.Update();
        app.EndFrame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessFrame);
