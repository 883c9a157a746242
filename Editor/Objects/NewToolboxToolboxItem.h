#pragma once

#include "Editor/Objects/ToolboxItem.h"

#include <vector>

// An item whose selection opens further toolboxes on its toolbar (a sub-menu): they are on the toolbar exactly
// while the item is selected and its own toolbox is on a toolbar. Owns its toolboxes.
class CNewToolboxToolboxItem : public CToolboxItem
{
public:
    CNewToolboxToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame);
    ~CNewToolboxToolboxItem() override;

    void Select() override;
    // Deselects the items of its toolboxes (closing nested ones) and takes them off the toolbar.
    void Deselect() override;

    // Takes ownership; the same toolbox twice keeps one entry.
    void AddToolbox(CToolbox *toolbox);
    const std::vector<CToolbox *> &GetToolboxes() const { return m_toolboxes; }

private:
    void HideToolboxes();

    std::vector<CToolbox *> m_toolboxes;
};
