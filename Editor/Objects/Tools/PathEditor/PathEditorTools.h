#pragma once

#include "Editor/Objects/NewToolboxToolboxItem.h"
#include "Editor/Objects/ToolboxItem.h"
#include "Editor/Objects/Tools/PathEditor/FlagToggleToolboxItem.h"
#include "Math/MathematicTypes/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

class CFont;
class CGraphEditor;
class CTextObject;
class CToolbox;
template <class T>
class CModifyValueToolboxItem;

// The tools that edit a map side's path graph through its CGraphEditor (not owned by any of them). Map touches
// arrive in world units while the tool is selected; picking searches within 25 units times the interface scale.
// Main thread only.
namespace PathEditorTools
{
// The pick radius of every path tool.
float PickRadius();
// The mirror of a world point about the map's centre lines, in the editor's stored coordinates (x -> 240 - x,
// y -> 320 - y), so a pan of the map does not move the result.
CVec2 MirrorWorldPoint(const CGraphEditor &editor, const CVec2 &world, bool mirrorX, bool mirrorY);
// What Generate Curve puts in place of the run's first three points: 11 samples of the quadratic curve.
std::vector<CVec2> CurveSamples(const CVec2 &a, const CVec2 &b, const CVec2 &c);
// The selection's run in path order: min..max of the first two selected indices; empty with fewer than two.
std::vector<int> SelectedRun(const std::vector<int> &selection);
}

// Clears the editor's node, point and link selection.
void ClearPathSelection(CGraphEditor &editor);

// Appends a point to the chosen node where a touch is released; its chooser steps the node 0 .. 29.
class CAddPointToolboxItem : public CNewToolboxToolboxItem
{
public:
    static constexpr int kChooserValues = 30;
    static constexpr int kHighestNode = 100;

    CAddPointToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                         CGraphEditor *editor, SSpriteInfo *chooserFrame, const boost::shared_ptr<CFont> &font);
    ~CAddPointToolboxItem() override;

    void Select() override;
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;

    int GetTargetNode() const { return m_targetNode; }
    void SetTargetNode(int target) { m_targetNode = target; }
    CModifyValueToolboxItem<int> *GetChooser() const { return m_chooser; }

private:
    CGraphEditor *m_editor;
    int m_targetNode = 0;
    CModifyValueToolboxItem<int> *m_chooser = nullptr;
};

class CDeletePointToolboxItem : public CToolboxItem
{
public:
    CDeletePointToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                            CGraphEditor *editor);
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;

private:
    CGraphEditor *m_editor;
};

// Move Point and Move Node: a touch picks, its moves drag the picked points. Moves count only after a began of
// the same touch, so a touch never moves by an earlier one's position.
class CMovePointToolboxItem : public CToolboxItem
{
public:
    CMovePointToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                          CGraphEditor *editor);
    void Select() override;
    void Deselect() override;
    void ToolTouchBegan(const CVec2 &position, const bool &secondTouchDown) override;
    void ToolTouchMoved(const CVec2 &position, const bool &secondTouchDown) override;
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;

protected:
    virtual void Pick(const CVec2 &position);

    CGraphEditor *m_editor;
    CVec2 m_lastTouch;
    bool m_touching = false;
};

class CMoveNodeToolboxItem : public CMovePointToolboxItem
{
public:
    using CMovePointToolboxItem::CMovePointToolboxItem;

protected:
    void Pick(const CVec2 &position) override;
};

// Collects points of one node in the order they are tapped; shows its toolbox of selection tools.
class CSelectPointToolboxItem : public CNewToolboxToolboxItem
{
public:
    CSelectPointToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                            CGraphEditor *editor);
    void Select() override;
    void Deselect() override;
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;

private:
    CGraphEditor *m_editor;
};

// Moves the selected points to the end of the next node (modulo 30) and labels the node.
class CChangePointNodeToolboxItem : public CToolboxItem
{
public:
    static constexpr int kNodeCycle = 30;
    static constexpr float kLabelScale = 0.75f;

    CChangePointNodeToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                                CGraphEditor *editor, const boost::shared_ptr<CFont> &font);
    ~CChangePointNodeToolboxItem() override;
    void Select() override;
    void DrawOverlay() override;

    const std::string &GetLabelText() const { return m_labelText; }

private:
    void SetLabel(const std::string &text);

    CGraphEditor *m_editor;
    boost::shared_ptr<CFont> m_font;
    std::unique_ptr<CTextObject> m_label;
    std::string m_labelText;
};

class CPointCurveGeneratingToolboxItem : public CToolboxItem
{
public:
    CPointCurveGeneratingToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                                     CGraphEditor *editor);
    void Select() override;

private:
    CGraphEditor *m_editor;
};

class CSplitPointToolboxItem : public CToolboxItem
{
public:
    CSplitPointToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                           CGraphEditor *editor);
    void Select() override;

private:
    CGraphEditor *m_editor;
};

class CAddNodeToolboxItem : public CToolboxItem
{
public:
    CAddNodeToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                        CGraphEditor *editor);
    void Select() override;
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;

private:
    CGraphEditor *m_editor;
};

class CDeleteNodeToolboxItem : public CToolboxItem
{
public:
    CDeleteNodeToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                           CGraphEditor *editor);
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;

private:
    CGraphEditor *m_editor;
};

// Mirrors the touched node about the map's vertical (mirror y false) or horizontal centre line.
class CFlipNodeToolboxItem : public CToolboxItem
{
public:
    CFlipNodeToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                         CGraphEditor *editor, bool mirrorY);
    void Select() override;
    void Deselect() override;
    void ToolTouchBegan(const CVec2 &position, const bool &secondTouchDown) override;

    bool MirrorsX() const { return m_mirrorX; }
    bool MirrorsY() const { return m_mirrorY; }

private:
    CGraphEditor *m_editor;
    bool m_mirrorX;
    bool m_mirrorY;
};

// Copies the touched node as a new last node, offset by 5 units (times the interface scale).
class CDuplicateNodeToolboxItem : public CToolboxItem
{
public:
    static constexpr float kOffset = 5.0f;

    CDuplicateNodeToolboxItem(SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame, CGraphEditor *editor,
                              CInput *input);
    void Select() override;
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;

private:
    CGraphEditor *m_editor;
};

class CAddLinkToolboxItem : public CToolboxItem
{
public:
    CAddLinkToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                        CGraphEditor *editor);
    void Select() override;
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;

private:
    CGraphEditor *m_editor;
};

class CDeleteLinkToolboxItem : public CToolboxItem
{
public:
    CDeleteLinkToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                           CGraphEditor *editor);
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;

private:
    CGraphEditor *m_editor;
};

// Node Flags and Link Flags: a touch picks a node (a link) and shows a toggle per flag bit in its state on the
// toolbar; pressing a toggle sets or clears that bit of the picked one.
class CPathEditorFlagToolboxItem : public CToolboxItem
{
public:
    struct SToggle
    {
        int bit;
        SSpriteInfo *selectedFrame;
        SSpriteInfo *unselectedFrame;
        const char *title;
        const char *description;
    };

    // Node flags when links is false.
    CPathEditorFlagToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                               CGraphEditor *editor, bool links, const std::vector<SToggle> &toggles);
    ~CPathEditorFlagToolboxItem() override;

    void Select() override;
    void Deselect() override;
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;

    CToolbox *GetFlagToolbox() const { return m_toolbox; }
    // The toggles in order; each is a CFlagToggleToolboxItem of its bit.
    const std::vector<CToolboxItem *> &GetToggles() const { return m_toggles; }

private:
    void SetToggleTargets(int *target);
    void TakeToolboxOff();

    CGraphEditor *m_editor;
    bool m_links;
    CToolbox *m_toolbox;
    std::vector<CToolboxItem *> m_toggles;
    std::vector<int> m_bits;
};

class CPathEditorNodeFlagToolboxItem : public CPathEditorFlagToolboxItem
{
public:
    static constexpr int kSpawn = 1;
    // The spawn toggle's frames.
    CPathEditorNodeFlagToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                                   CGraphEditor *editor, SSpriteInfo *spawnSelected, SSpriteInfo *spawnUnselected);
};

class CPathEditorLinkFlagToolboxItem : public CPathEditorFlagToolboxItem
{
public:
    static constexpr int kUnderground = 2;
    static constexpr int kTeleport = 4;
    CPathEditorLinkFlagToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                                   CGraphEditor *editor, SSpriteInfo *undergroundSelected,
                                   SSpriteInfo *undergroundUnselected, SSpriteInfo *teleportSelected,
                                   SSpriteInfo *teleportUnselected);
};
