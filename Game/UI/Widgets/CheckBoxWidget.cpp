/*
 * Builds a check box item from a box sprite, a popping tick, a label and an unseen button over all
 * of them. Input goes from HandleInput through the button pass to ButtonPressed, which flips the
 * state through SetTicked. The flag changes at once, while the tick's pop only follows it.
 */
#include "Game/UI/Widgets/CheckBoxWidget.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"

#include <algorithm>

namespace
{
constexpr float kCheckBoxTickSeconds = 0.05f;
// Stands in for the box's width and height when its sprite is missing, so the tick and label keep
// their places.
constexpr float kCheckBoxFallbackSide = 33.0f;
} // namespace

CCheckBoxWidget::CCheckBoxWidget(const std::string &label, const std::string &id, bool ticked,
                                 const boost::shared_ptr<CFont> &font, CTextureManager *textures,
                                 CGameSystemPointers *pointers)
    : CUIListItem(0.0f, 0.0f), m_id(id), m_ticked(ticked)
{
    SSpriteInfo *box = textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "checkbox") : nullptr;
    SSpriteInfo *tick = textures != nullptr ? textures->GetSpriteInfoPtr("shared_sheet", "on_icon_shared") : nullptr;
    float boxWidth = kCheckBoxFallbackSide;
    float boxHeight = kCheckBoxFallbackSide;
    if (box != nullptr)
    {
        m_box = new CSprite(box);
        boxWidth = m_box->GetScaledWidth();
        boxHeight = m_box->GetScaledHeight();
    }
    m_label = new CTextObject(font, label);
    m_label->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    // The vertices are updated before the label's size is read for the layout below.
    m_label->UpdateVerts();
    const float width = boxWidth + kLabelGap + m_label->GetScaledWidth();
    const float height = std::max(boxHeight, m_label->GetScaledHeight());
    // With a box 33 wide and a label 100 wide the item is 33 + 8 + 100 = 141 wide. The box is
    // centred at -54 and the label runs from -29.5 to 70.5.
    SetSize(width, height);

    // Laid out from the item's left edge, centred on its middle line.
    const float boxCentre = -0.5f * width + 0.5f * boxWidth;
    if (m_box != nullptr)
    {
        m_box->SetPosition(boxCentre, 0.0f);
        AddChild(m_box);
    }
    // Starts directly in the state that matches the flag, so no pop plays at creation. The object
    // is made even without a tick sprite, because SetTicked uses it unchecked.
    m_tick = new CPoppingObject(pointers, ticked ? ePoppingState_Shown : ePoppingState_Hidden, eTransition_BackOut,
                                eTransition_QuadOut, kCheckBoxTickSeconds);
    m_tick->SetPosition(boxCentre, 0.0f);
    if (tick != nullptr)
        m_tick->AddChild(new CSprite(tick));
    AddChild(m_tick);
    m_label->SetPosition(-0.5f * width + boxWidth + kLabelGap, 0.0f);
    AddChild(m_label);

    m_button = new CColouredButton(pointers != nullptr ? pointers->m_pInput : nullptr, id, false, 0.0f, 0.0f, width,
                                   height);
    m_button->SetAlpha(0, CColouredQuad::kAllCorners);
    AddChild(m_button);
    m_button->AddDelegate({0xF, eButtonEvent_Clicked, this});
}

CCheckBoxWidget::~CCheckBoxWidget() { DeleteChildren(); }

void CCheckBoxWidget::HandleInput() { ProcessButtons(this); }

void CCheckBoxWidget::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button != m_button || info.event != eButtonEvent_Clicked)
        return;
    SetTicked(!m_ticked);
}

void CCheckBoxWidget::SetTicked(bool ticked)
{
    // Setting the present state again does nothing, so the pop doesn't replay.
    if (ticked == m_ticked)
        return;
    m_ticked = ticked;
    if (ticked)
        m_tick->PopIn();
    else
        m_tick->PopOut();
}
