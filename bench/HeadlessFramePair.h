#pragma once

// Runs one frame of the UI driver's application against one frame of a bare headless application per
// iteration and reports their ratio ("ratio_to_headless_frame").
#include "PairedTimer.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/AppClass.h"
#include "platform/desktop/DesktopPlatform.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

namespace NHeadlessFramePair
{
class CBareApp : public CApp
{
public:
    std::string GetApplicationName() override { return "bench"; }
};

// beforeFrame (when set) runs before each measured frame, inside the measured time (input for the frame).
inline void MeasureAgainstHeadlessFrame(benchmark::State &state, CUIDriver &driver,
                                        const std::function<void()> &beforeFrame = {})
{
    CBareApp app;
    app.SetPlatform(std::make_unique<CDesktopPlatform>(false));
    app.PreInit();
    app.Init(false);
    CPairedTimer timer;
    for (auto _ : state)
    {
        timer.Measured([&driver, &beforeFrame] {
            if (beforeFrame)
                beforeFrame();
            driver.RunFrames(1);
        });
        timer.Reference([&app] {
            app.BeginFrame();
            app.Update();
            app.EndFrame();
        });
    }
    timer.Report(state, 1.0, "ratio_to_headless_frame");
    state.SetItemsProcessed(state.iterations());
}
} // namespace NHeadlessFramePair
