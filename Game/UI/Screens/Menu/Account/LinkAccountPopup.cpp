/*
 * Builds a two-button question panel from the strings of a record and reports the answer to the
 * opener. Init copies the record and calls BuildPanel before placing anything, because the texts
 * and buttons take their positions from the finished panel. ButtonPressed then tells the two
 * buttons apart by name, starts the close and forwards the press.
 */
#include "Game/UI/Screens/Menu/Account/LinkAccountPopup.h"

#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"

namespace
{
constexpr float kLinkAccountBackdropAlpha = 200.0f;
}

CLinkAccountPopup::CLinkAccountPopup(CGameSystemPointers *bundle)
    : CAccountPanelPopup(kName, bundle, kLinkAccountBackdropAlpha)
{
}

CLinkAccountPopup::~CLinkAccountPopup() = default;

void CLinkAccountPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    SLinkAccountPopupData record;
    // The cast gives null for null data and for another type. The default record then stands, so
    // the popup is still built, with a null handler and empty texts.
    if (const auto *given = dynamic_cast<const SLinkAccountPopupData *>(data))
        record = *given;
    m_handler = record.pHandler;
    m_source = record.sSource;
    for (const char *font : {PopupParts::kTitleFont, PopupParts::kBodyFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);

    BuildPanel();
    const float h2 = m_height * 0.5f;
    // Offsets count from the panel's middle: with m_height 200, h2 is 100, the title lands at y
    // -95 and the buttons at y 76.
    AddPanelText("title", PopupParts::kTitleFont, record.sTitle, SPRITE_ALIGNMENT_TOP, 0.0f, 5.0f - h2);
    const CVec2 panelAt = m_panel->GetPosition();
    CTextObject *text = AddPanelText("text", PopupParts::kBodyFont, record.sText, SPRITE_ALIGNMENT_CENTRE, panelAt.x,
                                     panelAt.y - 12.0f);
    text->SetColour(CRGBA(255, 255, 255, 255));
    text->SetScale(0.9f, 0.9f);
    text->SetWrapWidth(true, m_width);
    m_cloudButton = AddPanelButton(kAcceptName, "unlock_button_lobby", "unlock_button_lobby_pressed",
                                   record.sAcceptLabel, 55.0f, h2 - 24.0f);
    m_backButton = AddPanelButton(kDeclineName, "unlock_button_lobby", "unlock_button_lobby_pressed",
                                  record.sDeclineLabel, -55.0f, h2 - 24.0f);
    for (CSpriteChangeButton *button : {m_cloudButton, m_backButton})
    {
        button->SetScale(0.75f, 0.75f);
        if (CTextObject *label = FindText(button->GetName()))
            label->SetScale(1.2f, 1.2f);
    }
}

void CLinkAccountPopup::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    // The origin is noted before Forward, so it is already in place when the handler hears the
    // accept. A button with neither name returns here and leaves the popup open.
    if (button->GetName() == kAcceptName)
        AccountPopupParts::NoteSignInOrigin(kName, m_source);
    else if (button->GetName() != kDeclineName)
        return;
    SetPopupState(ePopup_Closing);
    Forward(button, info);
}
