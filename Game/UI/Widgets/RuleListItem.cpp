/*
 * Builds a selectable rule entry and keeps its lock, selection and layout consistent. The
 * constructor creates the parts as children, places them through Layout and lays a transparent
 * button over the item. A click only reaches the delegate; the selection changes when
 * ToggleSelected is called, which also drives the tick's animation. SetLayout stores a new
 * arrangement and runs Layout again.
 */
#include "Game/UI/Widgets/RuleListItem.h"

#include "Game/Definitions/Data/GameValues.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/SaturationShader.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Sprites/Sprite.h"


namespace
{
constexpr float kTickPopSeconds = 0.05f;
constexpr float kDefaultBoxSide = 21.0f;

struct SRuleLayoutRow
{
    CVec2 iconPosition;
    SPRITE_ALIGNMENT iconHorizontal;
    SPRITE_ALIGNMENT iconVertical;
    CVec2 boxPosition;
    SPRITE_ALIGNMENT boxHorizontal;
    SPRITE_ALIGNMENT boxVertical;
};

// Indexed by the layout mode, so the rows must stay in the order of kLayoutStacked (0) and
// kLayoutSideBySide (1).
const SRuleLayoutRow kRuleLayouts[] = {
    {CVec2(0.0f, -1.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, CVec2(0.0f, 1.0f), SPRITE_ALIGNMENT_CENTRE,
     SPRITE_ALIGNMENT_TOP},
    {CVec2(-2.0f, 0.0f), SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE, CVec2(2.0f, 0.0f), SPRITE_ALIGNMENT_LEFT,
     SPRITE_ALIGNMENT_CENTRE},
};
} // namespace

CRuleListItem::CRuleListItem(const CVec2 &size, const std::string &ruleName, SSpriteInfo *icon, SSpriteInfo *tick,
                             SSpriteInfo *box, CGameSystemPointers *pointers, IButtonDelegate *delegate)
    : CUIListItem(size.x, size.y), m_icon(new CSprite(icon)), m_ruleName(ruleName)
{
    m_icon->SetShaderId(g_SaturationDefaultAlphaShaderId);
    AddChild(m_icon);
    if (box != nullptr)
    {
        m_box = new CSprite(box);
        AddChild(m_box);
    }
    m_tick = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                kTickPopSeconds);
    AddChild(m_tick);
    m_tick->AddChild(new CSprite(tick));
    // Layout uses the icon and tick without a null test, so it can run only once both exist.
    Layout();
    m_button = new CColouredButton(pointers != nullptr ? pointers->m_pInput : nullptr, "Rules_" + ruleName, false,
                                   0.0f, 0.0f, size.x, size.y);
    m_button->SetAlpha(0, CColouredQuad::kAllCorners);
    AddChild(m_button);
    m_button->AddDelegate({0xF, eButtonEvent_Clicked, delegate});
}

// Frees the icon, box, tick and button, which were all made with new and added as children.
CRuleListItem::~CRuleListItem() { DeleteChildren(); }

void CRuleListItem::Render(bool withChildren)
{
    // The value belongs to the shader, not to this icon, so an unlocked item must queue 1 as well;
    // otherwise it could be drawn with the 0 of a locked item before it.
    QueueSaturation(m_locked ? 0.0f : 1.0f);
    CUIListItem::Render(withChildren);
}

void CRuleListItem::ToggleSelected()
{
    if (m_locked)
        return;
    m_selected = !m_selected;
    if (m_selected)
        m_tick->PopIn();
    else
        m_tick->PopOut();
}

void CRuleListItem::SetLocked(bool locked)
{
    // Together with the test in ToggleSelected this keeps an item from ever being both selected
    // and locked. A selected item must be deselected before it can be locked.
    if (!m_selected)
        m_locked = locked;
}

void CRuleListItem::SetLayout(std::int32_t mode, const CVec2 &iconOffset)
{
    if (mode == m_layoutMode && iconOffset == m_iconOffset)
        return;
    m_layoutMode = mode;
    m_iconOffset = iconOffset;
    Layout();
}

void CRuleListItem::Layout()
{
    // Also guards the table index below. An unknown mode is kept in m_layoutMode, but the parts
    // stay where they were.
    if (m_layoutMode != kLayoutStacked && m_layoutMode != kLayoutSideBySide)
        return;
    const SRuleLayoutRow &row = kRuleLayouts[m_layoutMode];
    m_icon->SetPosition(row.iconPosition + m_iconOffset);
    m_icon->SetAlignment(row.iconHorizontal, row.iconVertical);
    CVec2 boxSize(kDefaultBoxSide, kDefaultBoxSide);
    if (m_box != nullptr)
    {
        m_box->SetPosition(row.boxPosition);
        m_box->SetAlignment(row.boxHorizontal, row.boxVertical);
        boxSize = m_box->GetScaledSize();
    }
    // Without a box sprite the tick sits as if a box of the table's place and alignment were there.
    const CVec2 boxPosition = m_box != nullptr ? m_box->GetPosition() : row.boxPosition;
    const SPRITE_ALIGNMENT horizontal = m_box != nullptr ? m_box->GetHorizontalAlignment() : row.boxHorizontal;
    const SPRITE_ALIGNMENT vertical = m_box != nullptr ? m_box->GetVerticalAlignment() : row.boxVertical;
    float x = boxPosition.x;
    if (horizontal == SPRITE_ALIGNMENT_RIGHT)
        x = -0.5f * boxSize.x;
    else if (horizontal == SPRITE_ALIGNMENT_LEFT)
        x = 0.5f * boxSize.x;
    // A top-aligned box extends from its position towards larger y, so half its height leads to
    // its middle. Stacked without a box sprite this gives y = 1 + 0.5 * 21 = 11.5.
    float y = boxPosition.y;
    if (vertical == SPRITE_ALIGNMENT_TOP)
        y = boxPosition.y + 0.5f * boxSize.y;
    else if (vertical == SPRITE_ALIGNMENT_BOTTOM)
        y = boxPosition.y - 0.5f * boxSize.y;
    m_tick->SetPosition(x, y);
    m_tick->SetAlignment(horizontal, vertical);
}
