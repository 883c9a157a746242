#include "Graphics/Debug/TimerTrackerGraph.h"

#include "Graphics/Objects/DebugLines.h"

#include <algorithm>
#include <cmath>

namespace
{
// Red, yellow, magenta, blue, green, cyan; later names start over.
constexpr uint32_t kPalette[] = {0xFF0000FF, 0xFF00FFFF, 0xFFFF00FF, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00};
constexpr size_t kPaletteSize = sizeof(kPalette) / sizeof(kPalette[0]);
constexpr float kNoMaximum = -1000000.0f;
constexpr uint32_t kColumnColour = 0xFFFFFFFF;
}

CTimerTrackerGraph::CTimerTrackerGraph(const boost::shared_ptr<CFont> &font) : m_font(font)
{
}

// Each graph's columns go before its node (declaration order), the nodes before this object.
CTimerTrackerGraph::~CTimerTrackerGraph() = default;

CBasePositionableObject *CTimerTrackerGraph::AddGraph(const std::string &name, float width)
{
    SGraph &graph = m_graphs[name];
    if (!graph.node)
    {
        graph.node = std::make_unique<CBasePositionableObject>();
        AddChild(graph.node.get());
        graph.maximum = kNoMaximum;
    }
    graph.width = width;
    return graph.node.get();
}

const std::list<std::unique_ptr<CDebugLines>> *CTimerTrackerGraph::GetColumns(const std::string &name) const
{
    const auto found = m_graphs.find(name);
    return found == m_graphs.end() ? nullptr : &found->second.columns;
}

CRGBA CTimerTrackerGraph::ColourFor(const std::string &childName)
{
    const auto found = m_colours.find(childName);
    if (found != m_colours.end())
        return found->second;
    const CRGBA colour(kPalette[m_colours.size() % kPaletteSize]);
    m_colours.emplace(childName, colour);
    return colour;
}

void CTimerTrackerGraph::OnTimings(const TimingMap &timings, float samplePeriod)
{
    for (auto &entry : m_graphs)
    {
        SGraph &graph = entry.second;
        float maximum = graph.maximum;
        for (auto &column : graph.columns)
        {
            column->SetX(column->GetPosition().x + 1.0f);
            if (column->GetPoints().empty())
                continue;
            const float value = std::fabs(column->GetPoints().back().y);
            maximum = std::max(maximum, value);
            graph.largestOver50 = std::max(graph.largestOver50, value / kGraphHeight);
        }
        graph.maximumOver50 = maximum / kGraphHeight;
        graph.maximum = kNoMaximum;
        // An empty graph has no height to scale to.
        graph.node->SetScaleY(maximum > 0.0f ? kGraphHeight / maximum : 0.0f);
    }

    for (const auto &timing : timings)
    {
        const auto found = m_graphs.find(timing.first);
        if (found == m_graphs.end())
            continue;
        SGraph &graph = found->second;
        CDebugLines *column = nullptr;
        // Without a sample period no column ever scrolls out.
        if (samplePeriod > 0.0f)
        {
            const float oldest = graph.width / samplePeriod;
            for (auto &candidate : graph.columns)
            {
                if (candidate->GetPosition().x > oldest)
                {
                    column = candidate.get();
                    break;
                }
            }
        }
        if (column)
        {
            column->Clear();
            column->SetX(0.0f);
        }
        else
        {
            graph.columns.push_back(std::make_unique<CDebugLines>(CVec2(), CRGBA(kColumnColour)));
            column = graph.columns.back().get();
            graph.node->AddChild(column);
        }
        float stacked = 0.0f;
        for (const auto &child : timing.second->children)
        {
            const float seconds = static_cast<float>(child.second->total);
            const CRGBA colour = ColourFor(child.first);
            column->AddPoint(CVec2(0.0f, stacked * kGraphHeight), colour);
            column->AddPoint(CVec2(0.0f, (stacked - seconds) * kGraphHeight), colour);
            stacked -= seconds;
        }
    }
}
