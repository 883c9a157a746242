#include "Graphics/Debug/DebugGridOverlay.h"

#include "Graphics/Objects/DebugLines.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>

namespace
{
constexpr uint32_t kGridColour = 0x80FFFFFF;
}

CDebugGridOverlay::CDebugGridOverlay() : m_grid(std::make_unique<CDebugLines>(CVec2(), CRGBA(kGridColour)))
{
    AddChild(m_grid.get());
    for (auto &marker : m_markers)
    {
        marker = std::make_unique<CBasePositionableObject>();
        AddChild(marker.get());
    }
}

CDebugGridOverlay::~CDebugGridOverlay() = default;

void CDebugGridOverlay::BuildDebugGrid()
{
    SetPosition(0.0f, 0.0f);
    m_grid->Clear();
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float height = static_cast<float>(metrics->logicalHeight);
    const float extent = std::max(height * metrics->widescreenAspect, static_cast<float>(metrics->fullLogicalWidth));
    // Each pair of points is one segment.
    for (int step = 0; static_cast<float>(step) * kGridStep < extent; ++step)
    {
        const float x = static_cast<float>(step) * kGridStep;
        m_grid->AddPoint(CVec2(x, 0.0f));
        m_grid->AddPoint(CVec2(x, height));
    }
    if (height > 0.0f)
    {
        for (int step = 0; static_cast<float>(step) * kGridStep < height; ++step)
        {
            const float y = static_cast<float>(step) * kGridStep;
            m_grid->AddPoint(CVec2(0.0f, y));
            m_grid->AddPoint(CVec2(extent, y));
        }
    }
    for (auto &marker : m_markers)
        marker->SetShown(false);
}
