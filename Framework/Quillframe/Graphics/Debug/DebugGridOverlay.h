#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <memory>

class CDebugLines;

// A developer overlay that draws lines every 10 units over the usable screen, with
// two markers that the game places. Main thread only.
class CDebugGridOverlay : public CBasePositionableObject
{
public:
    static constexpr float kGridStep = 10.0f;

    CDebugGridOverlay();
    ~CDebugGridOverlay() override;

    // Rebuilds the grid from the screen metrics and hides the markers.
    void BuildDebugGrid();

    CDebugLines *GetGrid() const { return m_grid.get(); }
    CBasePositionableObject *GetMarker(int index) const { return m_markers[index].get(); }

private:
    std::unique_ptr<CDebugLines> m_grid;
    std::unique_ptr<CBasePositionableObject> m_markers[2];
};
