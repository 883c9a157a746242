#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Utilities/Misc/TimerTracker.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <memory>
#include <string>

class CDebugLines;
class CFont;

// Draws timings as scrolling stacked bars: one graph per timing name, one bar
// column per report, one coloured segment per child timing, 50 units per second
// growing downwards from 0. Main thread only.
class CTimerTrackerGraph : public CBasePositionableObject, public ITimerTrackerListener
{
public:
    // Height in units that the tallest bar of a graph is scaled to.
    static constexpr float kGraphHeight = 50.0f;

    explicit CTimerTrackerGraph(const boost::shared_ptr<CFont> &font);
    ~CTimerTrackerGraph() override;

    void OnTimings(const TimingMap &timings, float samplePeriod) override;

    // Starts graphing a timing; its node (returned) is a child of the graph, for
    // the caller to place. Bars older than width in sample periods are reused.
    CBasePositionableObject *AddGraph(const std::string &name, float width);
    // The bar columns of a graph, oldest first; null for a name without a graph.
    const std::list<std::unique_ptr<CDebugLines>> *GetColumns(const std::string &name) const;
    const boost::shared_ptr<CFont> &GetFont() const { return m_font; }

private:
    struct SGraph
    {
        std::unique_ptr<CBasePositionableObject> node;
        float width = 0.0f;
        float maximum = 0.0f;
        std::list<std::unique_ptr<CDebugLines>> columns;
        float largestOver50 = 0.0f;
        float maximumOver50 = 0.0f;
    };

    CRGBA ColourFor(const std::string &childName);

    std::map<std::string, SGraph> m_graphs;
    std::map<std::string, CRGBA> m_colours;
    boost::shared_ptr<CFont> m_font;
};
