/*
 * Turns clicks on a grid of items into selections, following the group's mode. HandleInput
 * processes the items, whose clicks come back through ButtonPressed, and that calls Select and
 * Deselect on them. The resulting selection decides which items receive the forwarded touches.
 * Loops that call into items' input or selection code run over a copy of the list, since such a
 * call may change it.
 */
#include "Editor/Objects/Toolbox.h"

#include "Editor/Objects/ToolboxItem.h"
#include "Graphics/Buttons/BaseButton.h"

CToolbox::CToolbox() = default;

CToolbox::~CToolbox()
{
    std::vector<CToolboxItem *> items;
    // The list is emptied first, so code run by an item's destructor finds no half-deleted items
    // here. The toolbox itself is still alive, which a sub-menu item needs to reach the toolbar.
    items.swap(m_items);
    for (CToolboxItem *item : items)
        delete item;
}

void CToolbox::SetColumns(const int &columns)
{
    m_columns = columns == 0 ? 1 : columns;
    Layout();
}

void CToolbox::SetSelectionMode(const int &mode)
{
    m_selectionMode = mode;
    DeselectAll();
}

void CToolbox::AddItem(CToolboxItem *item)
{
    if (item == nullptr)
        return;
    m_items.push_back(item);
    item->SetOwnerToolbox(this);
    item->AddDelegate({1, eButtonEvent_Clicked, this});
    // Gives the item its unselected look before Layout measures it. The owner is already set, as
    // an override of Deselect may ask for the toolbar.
    item->Deselect();
    AddChild(item);
    item->SetOwnedByTree(false);
    item->SetScale(kItemScale, kItemScale);
    Layout();
}

void CToolbox::Layout()
{
    if (m_items.empty())
    {
        SetSize(0.0f, 0.0f);
        return;
    }
    // The first item sets the cell size for the whole grid. Five items in two columns need 5 / 2 +
    // 1 = 3 rows. At toolbox scale 1, cells 30 wide make a box of 60 with column centres at -15
    // and 15, measured from the box's centre.
    const float cellWidth = m_items.front()->GetScaledWidth();
    const float cellHeight = m_items.front()->GetScaledHeight();
    // SetColumns replaces only 0, so a negative count is caught here.
    const int columns = m_columns < 1 ? 1 : m_columns;
    const int count = static_cast<int>(m_items.size());
    const int rows = count / columns + (count % columns != 0 ? 1 : 0);
    SetSize(cellWidth * static_cast<float>(columns), cellHeight * static_cast<float>(rows));
    for (int i = 0; i < count; ++i)
    {
        const float x = (static_cast<float>(i % columns) + 0.5f) * cellWidth - 0.5f * GetScaledWidth();
        const float y = (static_cast<float>(i / columns) + 0.5f) * cellHeight - 0.5f * GetScaledHeight();
        m_items[static_cast<size_t>(i)]->SetPosition(x, y);
    }
}

void CToolbox::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    m_handled = true;
    auto *pressed = dynamic_cast<CToolboxItem *>(button);
    if (pressed == nullptr)
        return;
    switch (m_selectionMode)
    {
    case eSelectionMode_Momentary:
        // The item acts in Select and is back to its unselected look at once, so it never stays an
        // active tool.
        pressed->Select();
        pressed->Deselect();
        break;
    case eSelectionMode_Radio:
        // The others are deselected first, so a sub-menu of the old choice is closed before the
        // new one opens. Pressing the item already chosen leaves it selected and doesn't run
        // Select again.
        for (CToolboxItem *item : std::vector<CToolboxItem *>(m_items))
        {
            if (item != pressed)
                item->Deselect();
        }
        if (!pressed->IsSelected())
        {
            pressed->Deselect();
            pressed->Select();
        }
        break;
    default:
        if (pressed->IsSelected())
            pressed->Deselect();
        else
            pressed->Select();
        break;
    }
}

void CToolbox::SelectFirstIfRadio()
{
    if (m_selectionMode != eSelectionMode_Radio || m_items.empty())
        return;
    SButtonCB none;
    // Goes through the normal press, so the other items are deselected too and an already selected
    // first item is left alone.
    ButtonPressed(m_items.front(), none);
}

void CToolbox::DeselectAll()
{
    // Unselected items get the call as well, so overrides of Deselect must cope with repeats.
    for (CToolboxItem *item : std::vector<CToolboxItem *>(m_items))
        item->Deselect();
}

bool CToolbox::HandleInput(const float &time)
{
    m_handled = false;
    for (CToolboxItem *item : std::vector<CToolboxItem *>(m_items))
    {
        // The timed step must run first: it stores the frame time that the item's tooltip timer
        // adds up in the second call.
        static_cast<CSprite *>(item)->Process(time);
        item->Process(static_cast<IButtonDelegate *>(this));
    }
    return m_handled;
}

bool CToolbox::DrawItems()
{
    UpdateAllMatrices();
    if (!IsShownInHierarchy())
        return true;
    for (CToolboxItem *item : m_items)
    {
        item->BindSpriteTexture();
        item->Draw();
    }
    return true;
}

bool CToolbox::DrawOverlays()
{
    UpdateAllMatrices();
    if (!IsShownInHierarchy())
        return true;
    for (CToolboxItem *item : m_items)
    {
        item->DrawTitle();
        item->DrawOverlay();
    }
    return true;
}

// Selection is tested when each item's turn comes, so a tool that deselects a later one during the
// pass also keeps the touch from it.
template <class Call>
void CToolbox::ForEachSelected(Call call)
{
    for (CToolboxItem *item : std::vector<CToolboxItem *>(m_items))
    {
        if (item->IsSelected())
            call(*item);
    }
}

void CToolbox::ForwardToolTouchBegan(const CVec2 &position, bool secondTouchDown)
{
    ForEachSelected([&](CToolboxItem &item) { item.ToolTouchBegan(position, secondTouchDown); });
}

void CToolbox::ForwardToolTouchMoved(const CVec2 &position, bool secondTouchDown)
{
    ForEachSelected([&](CToolboxItem &item) { item.ToolTouchMoved(position, secondTouchDown); });
}

void CToolbox::ForwardToolTouchEnded(const CVec2 &position, bool secondTouchDown)
{
    ForEachSelected([&](CToolboxItem &item) { item.ToolTouchEnded(position, secondTouchDown); });
}
