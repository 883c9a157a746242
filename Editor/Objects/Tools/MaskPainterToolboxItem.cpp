/*
 * Paints or erases one kind of map mask through a mask editor, and can follow a path taken from a
 * graph editor. Both brushes end in Mark, which picks the editor's paint or erase method from a
 * table by kind and erase flag. The finger brush marks once for each move event, while the path
 * brush waits for the release and walks the segments of the nearest node. Either editor pointer
 * may be null, in which case the steps that need it are skipped.
 */
#include "Editor/Objects/Tools/MaskPainterToolboxItem.h"

#include "Editor/Objects/Tools/GraphEditor.h"
#include "Editor/Objects/Tools/MapMaskEditor.h"
#include "Platform/Shared/DebugStream.h"

#include <cmath>
#include <optional>
#include <vector>

namespace
{
using tBrushOperation = void (CMapMaskEditor::*)(const CVec2 &, const float &);

// By kind x 2 + erase flag.
constexpr tBrushOperation kBrushOperations[eMapMaskKind_Count * 2] = {
    &CMapMaskEditor::PaintBlockTower, &CMapMaskEditor::EraseBlockTower, &CMapMaskEditor::PaintPathTower,
    &CMapMaskEditor::ErasePathTower,  &CMapMaskEditor::PaintWater,      &CMapMaskEditor::EraseWater,
};
}

CMaskPainterToolboxItem::CMaskPainterToolboxItem(CInput *input, SSpriteInfo *selectedFrame,
                                                 SSpriteInfo *unselectedFrame, CMapMaskEditor *maskEditor,
                                                 CGraphEditor *graphEditor, const unsigned &maskKind,
                                                 const int &brush, const int &erase)
    : CToolboxItem(input, selectedFrame, unselectedFrame), m_maskEditor(maskEditor), m_graphEditor(graphEditor),
      m_maskKind(maskKind), m_brush(brush), m_erase(erase != 0 ? 1 : 0)
{
    // An unknown kind is only logged here and the item is still built, so Mark has to check the
    // kind again.
    if (m_maskKind >= eMapMaskKind_Count)
        QX_PRINT("Mask painter: mask kind %u is not one of the %d kinds; it paints nothing", m_maskKind,
                 static_cast<int>(eMapMaskKind_Count));
}

CMaskPainterToolboxItem::~CMaskPainterToolboxItem() = default;

void CMaskPainterToolboxItem::Mark(const CVec2 &position)
{
    // The kind check keeps the table index in range.
    if (m_maskEditor == nullptr || m_maskKind >= eMapMaskKind_Count)
        return;
    // Kind 1 with the erase flag set gives 1 * 2 + 1 = 3, which is ErasePathTower. The constructor
    // reduces the flag to 0 or 1, so it cannot reach into the next kind's pair.
    const tBrushOperation operation = kBrushOperations[m_maskKind * 2 + static_cast<unsigned>(m_erase)];
    const float radius = m_maskEditor->m_brushRadius;
    (m_maskEditor->*operation)(position, radius);
}

void CMaskPainterToolboxItem::ToolTouchMoved(const CVec2 &position, const bool &)
{
    if (m_brush == eBrush_Finger)
        Mark(position);
}

void CMaskPainterToolboxItem::ToolTouchEnded(const CVec2 &position, const bool &)
{
    if (m_brush != eBrush_Path || m_graphEditor == nullptr)
        return;
    const int nodeIndex = m_graphEditor->FindNearestNode(position, CGraphEditor::kPickRadius * CGraphEditor::Scale());
    if (nodeIndex < 0)
        return;
    const std::vector<CVec2> points = m_graphEditor->GetNodeWorldPoints(nodeIndex);
    // The batch needs a reference to the editor, so it is built only when there is one. Declared
    // outside the loop, it lives until the function returns and spans all the marks.
    std::optional<CMapMaskEditor::CUploadBatch> batch;
    if (m_maskEditor != nullptr)
        batch.emplace(*m_maskEditor);
    // Writing i + 1 < size avoids unsigned wrap on an empty list; a node with a single point has
    // no segment and gets no marks.
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const CVec2 from = points[i];
        const CVec2 step = points[i + 1] - from;
        const float length = step.Length();
        // The step is a fraction of the segment: a length of 10 gives 0.2, so marks fall about 2
        // units apart. A zero length uses 1 to avoid dividing by zero.
        const float increment = length == 0.0f ? 1.0f : kPathStep / length;
        // An infinite length would give a step of 0, and the loop below would never end.
        if (!std::isfinite(increment) || increment <= 0.0f)
            continue;
        for (float t = 0.0f; t <= 1.0f; t += increment)
            Mark(CVec2(from.x + step.x * t, from.y + step.y * t));
    }
}

void CMaskPainterToolboxItem::Select()
{
    CToolboxItem::Select();
    if (m_maskEditor == nullptr)
        return;
    // Every kind's flag is written, so the overlay of a previously selected painter is switched
    // off too.
    for (unsigned kind = 0; kind < eMapMaskKind_Count; ++kind)
        m_maskEditor->m_visible[kind] = kind == m_maskKind;
}
