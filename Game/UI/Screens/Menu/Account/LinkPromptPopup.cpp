/*
 * Builds a panel with a fixed sign-up offer, records in the profile that it was shown, and routes
 * its two buttons by name. Init takes the handler from the record, requests the fonts and the
 * texture, builds the panel and places its contents, and saves the profile last. ButtonPressed
 * starts the close before handing the press on, through a different forwarding call for each
 * button.
 */
#include "Game/UI/Screens/Menu/Account/LinkPromptPopup.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/DebugStream.h"

#include <typeinfo>

namespace
{
constexpr float kLinkPromptBackdropAlpha = 230.0f;
constexpr const char *kOfferFont = "verodizu_36";
}

LinkPromptPopup::LinkPromptPopup(CGameSystemPointers *bundle) : CAccountPanelPopup(kName, bundle, kLinkPromptBackdropAlpha) {}

LinkPromptPopup::~LinkPromptPopup() = default;

void LinkPromptPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // Null data passes silently, while a record of another type is printed. The null test also
    // guards typeid, which throws when it is given a dereferenced null pointer of a polymorphic
    // type. In both cases m_handler is left as it was.
    if (const auto *record = dynamic_cast<const SLinkPromptPopupData *>(data))
        m_handler = record->pHandler;
    else if (data != nullptr)
        QX_PRINT("The link prompt takes an SLinkPromptPopupData, not a %s: no handler", typeid(*data).name());
    for (const char *font : {PopupParts::kTitleFont, kOfferFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "main_menu");

    BuildPanel();
    const float h2 = m_height * 0.5f;
    m_cloudButton = AddPanelButton(kCloudName, "leaderboard_button", "leaderboard_button_pressed", "SIGN UP", 58.0f,
                                   h2 - 30.0f);
    m_backButton = AddPanelButton(kBackName, "leaderboard_button", "leaderboard_button_pressed", "LATER", -58.0f,
                                  h2 - 30.0f);
    m_backButton->SetScale(1.1f, 1.0f);
    for (CSpriteChangeButton *button : {m_cloudButton, m_backButton})
        if (CTextObject *label = FindText(button->GetName()))
            label->SetScale(0.918f, 1.0f);
    // The sheet was requested above, before this lookup. A missing texture manager gives the
    // sprite null info instead of being dereferenced.
    auto *medallions = new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("main_menu", "medallions") : nullptr);
    medallions->SetPosition(0.0f, -70.0f);
    m_contentRoot->AddChild(medallions);
    const CVec2 panelAt = m_panel->GetPosition();
    CTextObject *text = AddPanelText("text", kOfferFont, kOfferText, SPRITE_ALIGNMENT_CENTRE, panelAt.x, panelAt.y + 18.0f);
    text->SetColour(CRGBA(255, 255, 255, 255));
    text->SetWrapWidth(true, m_width);
    text->SetScale(0.8f, 0.8f);

    // This runs while the popup is built, not on a press, so the offer counts as seen even if
    // neither button is ever pressed. Without system pointers or a profile the step is skipped and
    // the popup still opens.
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr)
    {
        profile->m_social.HasSeenLinkNag = true;
        profile->MarkDirty();
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
    }
}

void LinkPromptPopup::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    // Sign-up goes out through ForwardCloud and the other button through plain Forward. A button
    // with neither name does nothing and the popup stays open.
    if (button->GetName() == kCloudName)
    {
        SetPopupState(ePopup_Closing);
        ForwardCloud(button, info);
        return;
    }
    if (button->GetName() == kBackName)
    {
        SetPopupState(ePopup_Closing);
        Forward(button, info);
    }
}
