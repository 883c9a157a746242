/*
 * Keeps a group of buttons in which choosing one clears the others. AddOption makes each button
 * and registers the group as its click delegate, so a press comes back to ButtonPressed, which
 * updates every option and then passes the press to the owner. SetSelectedID makes the same change
 * from code, without calling the owner. The selection is stored only in the buttons themselves,
 * and GetSelectedID searches them for it.
 */
#include "Game/UI/Widgets/RadioButtons/RadioButtons.h"

#include "Game/UI/Widgets/StatefulButton.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/DebugStream.h"

CRadioButtons::CRadioButtons(CInput *input, SSpriteInfo *optionSprite, SSpriteInfo *fillSprite, bool fillOverlay,
                             IButtonDelegate *owner)
    : m_input(input), m_fillOverlay(fillOverlay), m_optionSprite(optionSprite), m_fillSprite(fillSprite)
{
    m_owner = owner;
}

CRadioButtons::~CRadioButtons() = default;

void CRadioButtons::SetSpacing(const CVec2 &spacing)
{
    // Kept for options added later, which AddOption places at spacing times the current count:
    // with (40, 0) the third lands at (80, 0).
    m_spacing = spacing;
    for (size_t i = 0; i < m_options.size(); ++i)
        m_options[i]->SetPosition(spacing * static_cast<float>(i));
}

CStatefulButton *CRadioButtons::AddOption(const std::string &id)
{
    for (const CStatefulButton *option : m_options)
    {
        if (option->GetName() == id)
            return nullptr;
    }
    // With the overlay the selected frames are left null here, and a fill sprite is hung in both
    // selected layers below, one per layer.
    SSpriteInfo *selected = m_fillOverlay ? nullptr : m_fillSprite;
    auto *option = new CStatefulButton(m_input, id, m_spacing * static_cast<float>(m_options.size()), m_optionSprite,
                                       m_optionSprite, selected, selected);
    if (m_fillOverlay)
    {
        for (std::int32_t state : {CStatefulButton::eState_Selected, CStatefulButton::eState_SelectedPressed})
            option->GetStateLayer(state)->AddChild(new CSprite(m_fillSprite, false, 0.0f, 0.0f));
    }
    AddChild(option);
    option->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_options.push_back(option);
    if (m_options.size() == 1)
        option->SetSelected(true);
    return option;
}

bool CRadioButtons::SetSelectedID(const std::string &id)
{
    bool found = false;
    for (CStatefulButton *option : m_options)
    {
        const bool match = option->GetName() == id;
        // Runs for every option even after a match, so the previous choice is cleared; an unknown
        // id clears them all.
        option->SetSelected(match);
        found = found || match;
    }
    if (found)
        return true;
    std::string ids;
    for (const CStatefulButton *option : m_options)
        ids += option->GetName() + ", ";
    QX_PRINT("Could not find option with id '%s', valid ids: [%s].", id.c_str(), ids.c_str());
    return false;
}

std::string CRadioButtons::GetSelectedID() const
{
    for (const CStatefulButton *option : m_options)
    {
        if (option->IsSelected())
            return option->GetName();
    }
    return {};
}

void CRadioButtons::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    bool ours = false;
    for (CStatefulButton *option : m_options)
    {
        option->SetSelected(option == button);
        ours = ours || option == button;
    }
    // Last, since the owner may delete the group.
    if (ours && m_owner)
        m_owner->ButtonPressed(button, info);
}
