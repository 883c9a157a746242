/*
 * Opens a set of owned toolboxes on the toolbar when the item is selected and takes them off again
 * when it is deselected or destroyed. Select hands over the set as AddToolbox has filled it by
 * then.
 */
#include "Editor/Objects/NewToolboxToolboxItem.h"

#include "Editor/Objects/Toolbar.h"
#include "Editor/Objects/Toolbox.h"

#include <algorithm>

CNewToolboxToolboxItem::CNewToolboxToolboxItem(CInput *input, SSpriteInfo *selectedFrame,
                                               SSpriteInfo *unselectedFrame)
    : CToolboxItem(input, selectedFrame, unselectedFrame)
{
}

CNewToolboxToolboxItem::~CNewToolboxToolboxItem()
{
    // Must come before the deletes, or the toolbar would keep pointers to freed toolboxes.
    HideToolboxes();
    std::vector<CToolbox *> toolboxes;
    toolboxes.swap(m_toolboxes);
    for (CToolbox *toolbox : toolboxes)
        delete toolbox;
}

void CNewToolboxToolboxItem::AddToolbox(CToolbox *toolbox)
{
    if (toolbox == nullptr || std::find(m_toolboxes.begin(), m_toolboxes.end(), toolbox) != m_toolboxes.end())
        return;
    // Makes the toolbar's destructor leave this toolbox to the item, so it is deleted only once.
    toolbox->SetOwnedByItem(true);
    m_toolboxes.push_back(toolbox);
}

void CNewToolboxToolboxItem::Select()
{
    CToolboxItem::Select();
    if (CToolbar *toolbar = GetToolbar())
    {
        for (CToolbox *toolbox : m_toolboxes)
            toolbar->AddToolbox(toolbox);
    }
}

void CNewToolboxToolboxItem::Deselect()
{
    CToolboxItem::Deselect();
    HideToolboxes();
}

void CNewToolboxToolboxItem::HideToolboxes()
{
    // Their items may have opened deeper toolboxes; deselecting closes those too.
    for (CToolbox *toolbox : m_toolboxes)
        toolbox->DeselectAll();
    if (CToolbar *toolbar = GetToolbar())
    {
        for (CToolbox *toolbox : m_toolboxes)
            toolbar->RemoveToolbox(toolbox);
    }
}
