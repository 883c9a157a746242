#pragma once

#include "Editor/Objects/ToolboxItem.h"

class CGraphEditor;
class CMapMaskEditor;

// The tool that paints or erases one mask kind: under the finger every frame the touch is held (the finger
// brush), or along the path node nearest the touch when it is released (the path brush). Selecting it shows
// only its own kind's overlay.
class CMaskPainterToolboxItem : public CToolboxItem
{
public:
    enum eBrush : int
    {
        eBrush_Finger = 0,
        eBrush_Path = 1,
    };
    // Path brush marks are this many screen units apart along a segment.
    static constexpr float kPathStep = 2.0f;

    // Neither editor is owned.
    CMaskPainterToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                            CMapMaskEditor *maskEditor, CGraphEditor *graphEditor, const unsigned &maskKind,
                            const int &brush, const int &erase);
    ~CMaskPainterToolboxItem() override;

    void ToolTouchMoved(const CVec2 &position, const bool &secondTouchDown) override;
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;
    void Select() override;

    unsigned GetMaskKind() const { return m_maskKind; }
    int GetBrush() const { return m_brush; }
    bool IsErasing() const { return m_erase != 0; }

private:
    void Mark(const CVec2 &position);

    CMapMaskEditor *m_maskEditor;
    CGraphEditor *m_graphEditor;
    unsigned m_maskKind;
    int m_brush;
    int m_erase;
};
