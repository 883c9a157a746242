#pragma once

#include "Editor/Objects/NewToolboxToolboxItem.h"
#include "Editor/Objects/ToolboxItem.h"
#include "Editor/Objects/Tools/PathEditor/FlagToggleToolboxItem.h"
#include "Math/MathematicTypes/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <utility>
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

// A path tool: an item of the Base kind over the editor, clearing the editor's selection when it is selected
// and, if asked, when it is deselected.
template <class Base>
class CPathTool : public Base
{
public:
    enum eClear : int
    {
        eClear_Never = 0,
        eClear_OnSelect = 1,
        eClear_Both = 3,
    };
    template <class... tArgs>
    CPathTool(CGraphEditor *editor, int clear, tArgs &&...args)
        : Base(std::forward<tArgs>(args)...), m_editor(editor), m_clear(clear)
    {
    }
    void Select() override
    {
        Base::Select();
        if ((m_clear & eClear_OnSelect) != 0 && m_editor != nullptr)
            ClearPathSelection(*m_editor);
    }
    void Deselect() override
    {
        Base::Deselect();
        if (m_clear == eClear_Both && m_editor != nullptr)
            ClearPathSelection(*m_editor);
    }

protected:
    CGraphEditor *m_editor;

private:
    int m_clear;
};

// Appends a point to the chosen node where a touch is released; its chooser steps the node 0 .. 29.
class CAddPointToolboxItem : public CPathTool<CNewToolboxToolboxItem>
{
public:
    static constexpr int kChooserValues = 30;
    static constexpr int kHighestNode = 100;

    CAddPointToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                         CGraphEditor *editor, SSpriteInfo *chooserFrame, const boost::shared_ptr<CFont> &font);
    ~CAddPointToolboxItem() override;

    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;

    int GetTargetNode() const { return m_targetNode; }
    void SetTargetNode(int target) { m_targetNode = target; }
    CModifyValueToolboxItem<int> *GetChooser() const { return m_chooser; }

private:
    int m_targetNode = 0;
    CModifyValueToolboxItem<int> *m_chooser = nullptr;
};

class CDeletePointToolboxItem : public CPathTool<CToolboxItem>
{
public:
    CDeletePointToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                            CGraphEditor *editor);
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;
};

// Move Point and Move Node: a touch picks, its moves drag the picked points. Moves count only after a began of
// the same touch, so a touch never moves by an earlier one's position.
class CMovePointToolboxItem : public CPathTool<CToolboxItem>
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
class CSelectPointToolboxItem : public CPathTool<CNewToolboxToolboxItem>
{
public:
    CSelectPointToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                            CGraphEditor *editor);
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;
};

// Moves the selected points to the end of the next node (modulo 30) and labels the node.
class CChangePointNodeToolboxItem : public CPathTool<CToolboxItem>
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

    boost::shared_ptr<CFont> m_font;
    std::unique_ptr<CTextObject> m_label;
    std::string m_labelText;
};

class CPointCurveGeneratingToolboxItem : public CPathTool<CToolboxItem>
{
public:
    CPointCurveGeneratingToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                                     CGraphEditor *editor);
    void Select() override;
};

class CSplitPointToolboxItem : public CPathTool<CToolboxItem>
{
public:
    CSplitPointToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                           CGraphEditor *editor);
    void Select() override;
};

class CAddNodeToolboxItem : public CPathTool<CToolboxItem>
{
public:
    CAddNodeToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                        CGraphEditor *editor);
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;
};

class CDeleteNodeToolboxItem : public CPathTool<CToolboxItem>
{
public:
    CDeleteNodeToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                           CGraphEditor *editor);
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;
};

// Mirrors the touched node about the map's vertical (mirror y false) or horizontal centre line.
class CFlipNodeToolboxItem : public CPathTool<CToolboxItem>
{
public:
    CFlipNodeToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                         CGraphEditor *editor, bool mirrorY);
    void ToolTouchBegan(const CVec2 &position, const bool &secondTouchDown) override;

    bool MirrorsX() const { return m_mirrorX; }
    bool MirrorsY() const { return m_mirrorY; }

private:
    bool m_mirrorX;
    bool m_mirrorY;
};

// Copies the touched node as a new last node, offset by 5 units (times the interface scale).
class CDuplicateNodeToolboxItem : public CPathTool<CToolboxItem>
{
public:
    static constexpr float kOffset = 5.0f;

    CDuplicateNodeToolboxItem(SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame, CGraphEditor *editor,
                              CInput *input);
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;
};

class CAddLinkToolboxItem : public CPathTool<CToolboxItem>
{
public:
    CAddLinkToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                        CGraphEditor *editor);
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;
};

class CDeleteLinkToolboxItem : public CPathTool<CToolboxItem>
{
public:
    CDeleteLinkToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                           CGraphEditor *editor);
    void ToolTouchEnded(const CVec2 &position, const bool &secondTouchDown) override;
};

// Node Flags and Link Flags: a touch picks a node (a link) and shows a toggle per flag bit in its state on the
// toolbar; pressing a toggle sets or clears that bit of the picked one.
class CPathEditorFlagToolboxItem : public CPathTool<CToolboxItem>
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
