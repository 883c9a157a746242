/*
 * Fills an account panel from a sign-in record and passes its two buttons on to the opener's
 * handler. Init copies the record, takes the fonts into use, builds the panel and then places
 * buttons, texts and optional badges from the panel's width and height. What is needed after Init
 * (handler, close rule, source) is kept in members; the rest of the record is dropped.
 * ButtonPressed sets the closing state first and forwards the click last.
 */
#include "Game/UI/Screens/Menu/Account/SignInPopup.h"

#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

namespace
{
constexpr float kSignInBackdropAlpha = 200.0f;
constexpr const char *kBadgeFont = "verodizu_20";
// The "global" list's place among the weekly-award lists.
constexpr std::size_t kGlobalAwardList = 2;
}

CSignInPopup::CSignInPopup(CGameSystemPointers *bundle) : CAccountPanelPopup(kName, bundle, kSignInBackdropAlpha) {}

CSignInPopup::~CSignInPopup() = default;

void CSignInPopup::RequestAssets()
{
    CPopupScreenBase::RequestAssets();
    // Asked for in every case, because whether badges are shown is known only once Init has the
    // record.
    StartUsingAsset(CAssetBag::eAssetType_Texture, NBadges::GetBadgeSheetName(BADGE_DISPLAY_NORMAL));
}

void CSignInPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // A null or foreign record leaves the defaults, so the popup still builds.
    SSignInPopupData record;
    if (const auto *given = dynamic_cast<const SSignInPopupData *>(data))
        record = *given;
    m_handler = record.pCloudButtonDelegate;
    m_closeOnCloud = record.bCloseOnCloudButton;
    m_source = record.sOrigin;
    for (const char *font : {PopupParts::kTitleFont, PopupParts::kBodyFont, kBadgeFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);

    BuildPanel();
    // Heights count from the panel's middle: with a height of 200 the buttons sit at 76, 24 above
    // the bottom edge, and the title at -95, 5 below the top edge.
    const float h2 = m_height * 0.5f;
    m_cloudButton = AddPanelButton(kCloudName, "unlock_button_lobby", "unlock_button_lobby_pressed",
                                   record.sButtonText.empty() ? std::string("SIGN IN") : record.sButtonText, 55.0f,
                                   h2 - 24.0f);
    m_backButton = AddPanelButton(kBackName, "unlock_button_lobby", "unlock_button_lobby_pressed", "LATER", -55.0f,
                                  h2 - 24.0f);
    for (CSpriteChangeButton *button : {m_cloudButton, m_backButton})
    {
        button->SetScale(0.75f, 0.75f);
        // A label is found under the name of its button.
        if (CTextObject *label = FindText(button->GetName()))
            label->SetScale(1.2f, 1.2f);
    }
    AddPanelText("title", PopupParts::kTitleFont, record.sTitle, SPRITE_ALIGNMENT_TOP, 0.0f, 5.0f - h2);
    const CVec2 panelAt = m_panel->GetPosition();
    CTextObject *text = AddPanelText("text", PopupParts::kBodyFont, record.sText, SPRITE_ALIGNMENT_CENTRE,
                                     panelAt.x, panelAt.y + 8.0f);
    text->SetColour(CRGBA(255, 255, 255, 255));
    // With badges the text hangs from 40 below the top edge, which leaves the middle of the panel
    // to the badges; without them it is centred slightly above the middle and may use the full
    // width. Both branches replace the y given above.
    if (record.bShowWeeklyBadges)
    {
        text->SetWrapWidth(true, 0.9f * m_width);
        text->SetVerticalAlignment(SPRITE_ALIGNMENT_TOP);
        text->SetY(40.0f - h2);
        auto *holder = new CBasePositionableObject();
        m_panel->AddChild(holder);
        AddBadges(*holder);
    }
    else
    {
        text->SetScale(0.9f, 0.9f);
        text->SetWrapWidth(true, m_width);
        text->SetY(panelAt.y - 12.0f);
    }
}

// Places up to kBadgeCount badges from right to left, at x = 50, -5 and -60 when all can be made.
// The holder takes them into the tree; m_badges keeps plain pointers and deletes nothing.
void CSignInPopup::AddBadges(CBasePositionableObject &holder)
{
    CWeeklyAwardsDataList *list =
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pWeeklyAwardLists[kGlobalAwardList] : nullptr;
    const std::string country = m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr
                                    ? m_pSystemPointers->m_pProfile->m_levels.LeaderboardCountryCode
                                    : std::string();
    const boost::shared_ptr<CFont> font =
        m_pFontManager != nullptr ? m_pFontManager->GetFont(kBadgeFont) : boost::shared_ptr<CFont>();
    float x = 50.0f;
    for (std::uint32_t i = 0; i < kBadgeCount; ++i)
    {
        SBadgeWinData badge;
        // No list, a short list or an empty record gives an empty id, and a display is still asked
        // for.
        badge.id = list != nullptr && i < list->GetCount() && list->RecordAt(i) != nullptr ? list->RecordAt(i)->badge
                                                                                          : std::string();
        badge.type = "WORLD";
        CBasePositionableObject *display = NBadges::GetBadgeDisplayObj(badge, m_pSystemPointers, font, 0, 0, country, false);
        if (display == nullptr)
        {
            QXAssert(false, StringHelper::Format("Failed to load badge display for %s", badge.id.c_str()).c_str());
            // Skips the step to the left as well, so the next badge takes this place and no gap
            // appears. m_badges then holds fewer than kBadgeCount.
            continue;
        }
        display->SetPosition(x, 30.0f);
        holder.AddChild(display);
        m_badges.push_back(display);
        x -= 55.0f;
    }
}

void CSignInPopup::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    // Other button events, such as a press without a click, do nothing.
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    if (button->GetName() == kCloudName)
    {
        // Noted before the handler runs, so the origin is already in place if the handler starts
        // the login.
        AccountPopupParts::NoteSignInOrigin(kName, m_source);
        // When the record keeps the popup open, the click is forwarded all the same.
        if (m_closeOnCloud)
            SetPopupState(ePopup_Closing);
        ForwardCloud(button, info);
        return;
    }
    if (button->GetName() == kBackName)
    {
        // This button closes the popup whatever the record says about the cloud button.
        SetPopupState(ePopup_Closing);
        Forward(button, info);
    }
}
