/*
 * Builds the panel that offers a replay for sharing and carries out its presses. Init copies what
 * it needs from the opener's record and lays the widgets out around the panel's centre, with the
 * share buttons deciding the panel's height. A click reaches ButtonPressed, which acts at once or
 * leaves the button in m_pending until its flash ends and Process picks it up; while one is held,
 * further input is ignored. HandleButton chooses the action by the button's name, so renaming the
 * clan button is what turns it from sharing into opening the chat.
 */
#include "Game/UI/Screens/Menu/SharePopup.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"

#include <cmath>

namespace
{
constexpr const char *kShareSheet = "shared_sheet";
constexpr const char *kShareInGameSheet = "in_game_pop_ups";
// The panel is centred on the origin and y grows downwards, so a "drop" is a distance from the top
// edge and becomes drop - h, h being half the height. At height 140, h is 70 and the title sits at
// 10 - 70 = -60, the address at -25 and the share buttons at 15.
constexpr float kShareFrameWidth = 280.0f;
constexpr float kShareFrameHeight = 140.0f;
// The height without share buttons. Half of it is 45, the same as kShareUrlDrop, so the address
// then lies on the panel's middle line.
constexpr float kShareFrameHeightBare = 90.0f;
constexpr float kShareHolderDrop = 85.0f;
constexpr float kShareTitleDrop = 10.0f;
constexpr float kShareUrlDrop = 45.0f;
constexpr float kShareInset = 18.0f;
constexpr float kShareCopyGap = 5.0f;
constexpr float kShareButtonGap = 120.0f;
constexpr float kShareUrlMinScale = 0.5f;
const CVec2 kShareIconOffset(-30.0f, 0.0f);
const CVec2 kShareLabelOffset(15.0f, -4.0f);
const CVec2 kShareBackLabelOffset(20.0f, 5.0f);
const CRGBA kShareWhite(255, 255, 255, 255);
const CRGBA kShareTitleColour(255, 222, 0, 255);
// The analytics group "global" and its back-end flags.
constexpr int kShareAnalyticsGroup = 0;
constexpr unsigned kShareAnalyticsFlags = 2;
constexpr const char *kShareAnalyticsPlatform = "desktop";

// A function-local static, created at first use and outliving the popup, so that opening the same
// match again can still show it as shared. It holds one id: sharing another match replaces it.
std::string &LastSharedMatchId()
{
    static std::string id;
    return id;
}

// No bundle, no profile and no clan all give the empty string, so callers need just one test.
std::string GuildOf(CGameSystemPointers *bundle)
{
    const CPlayerProfileV1 *profile = bundle != nullptr ? bundle->m_pProfile : nullptr;
    return profile != nullptr ? profile->GetGuildID() : std::string();
}
} // namespace

CSharePopup::CSharePopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = kBackdropAlpha;
}

// Repeats part of Uninit for a popup destroyed without it; after an Uninit the button list is
// already empty and the loop does nothing.
CSharePopup::~CSharePopup()
{
    m_pending.Clear();
    ForgetButtons();
}

// Buttons must be added through here, not by AddButton alone, or ForgetButtons will not know to
// remove them.
void CSharePopup::AddShareButton(CBaseButton *button)
{
    AddButton(button);
    m_buttons.push_back(button);
}

// Undoes AddShareButton for the whole list. It drops the registrations and the pointers but
// deletes no button.
void CSharePopup::ForgetButtons()
{
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
}

bool CSharePopup::CanShare(CGameSystemPointers *bundle)
{
    return ReplaySharing::CanShare(bundle);
}

const std::string &CSharePopup::GetLastSharedMatchId()
{
    return LastSharedMatchId();
}

void CSharePopup::ResetLastSharedMatchId()
{
    LastSharedMatchId().clear();
}

void CSharePopup::RequestAssets()
{
    CPopupScreenBase::RequestAssets();
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
}

void CSharePopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // A null record or one of another type gives null here, and Init stops before building a
    // widget. The member pointers then stay null, which is why HandleBackButton tests
    // m_backButton.
    auto *record = dynamic_cast<CSharePopupData *>(data);
    if (!QXAssert(record != nullptr, "Invalid screen data."))
        return;
    m_closeOnShare = record->bCloseOnShare;
    // Copied, because the match id and the JSON are needed at later presses, when the opener's
    // record is no longer consulted.
    m_shareInfo = record->shareInfo;
    m_inGame = record->bInGame;
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kShareSheet);
    if (m_inGame)
        StartUsingAsset(CAssetBag::eAssetType_Texture, kShareInGameSheet);
    if (m_pTextureManager == nullptr)
        return;

    const auto sprite = [this](const char *name) { return m_pTextureManager->GetSpriteInfoPtr(kShareSheet, name); };
    // The panel mirrors its top-left corner and its top and left edges onto the other sides.
    m_frame = new CNineSlice(sprite("popup_top_left"), sprite("popup_top"), sprite("popup_mid_left"),
                             sprite("popup_mid"), true);
    m_frame->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_contentRoot->AddChild(m_frame);

    m_buttonHolder = new CBasePositionableObject();
    m_contentRoot->AddChild(m_buttonHolder);
    // The order matters: the number of buttons picks the frame's height, and w and h, from which
    // the later positions are measured, must be read after SetSize.
    const int shareButtons = BuildShareButtons(m_buttonHolder);
    m_frame->SetSize(kShareFrameWidth, shareButtons > 0 ? kShareFrameHeight : kShareFrameHeightBare);
    const float w = m_frame->GetScaledWidth() * 0.5f;
    const float h = m_frame->GetScaledHeight() * 0.5f;
    m_buttonHolder->SetPosition(0.0f, kShareHolderDrop - h);

    CTextObject *title = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, record->sTitle,
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    title->SetColour(kShareTitleColour);
    title->SetPosition(0.0f, PopupParts::Snap(kShareTitleDrop - h));
    m_contentRoot->AddChild(title);
    RegisterText("title", title);

    // Empty when the address base is refused. The copy button is then left out and the address
    // line has no text.
    const std::string url = ReplaySharing::ShareURL(m_shareInfo.match_id);
    // The right limit for the address text, moved left when there is a copy button. With w = 140
    // it starts at 122; a copy button 20 wide is centred at 140 - 10 - 18 = 112, which leaves 112
    // - 10 - 5 = 97.
    float right = w - kShareInset;
    if (Replays::Settings::sharing_copy_enabled && !url.empty())
    {
        auto *copy = new CSpriteButton(m_pInput, kCopyName, sprite("copy_icon"), true, 0.0f, 0.0f);
        copy->AddDelegate({0xF, eButtonEvent_Clicked, this});
        const float half = copy->GetWidth() * 0.5f * copy->GetScale().x;
        copy->SetPosition(PopupParts::Snap(w - half - kShareInset), PopupParts::Snap(kShareUrlDrop - h));
        m_contentRoot->AddChild(copy);
        AddShareButton(copy);
        right = copy->GetPosition().x - half - kShareCopyGap;
    }
    const float left = -w + kShareInset;
    CTextObject *address = PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont,
                                                ReplaySharing::DisplayURL(url), SPRITE_ALIGNMENT_CENTRE,
                                                SPRITE_ALIGNMENT_CENTRE);
    address->SetColour(kShareWhite);
    // The text gets the space between the limits, 97 - (-122) = 219 in the example above, and is
    // centred between them, not on the panel, so that it stays clear of the copy button.
    address->ShrinkToWidth(right - left, kShareUrlMinScale);
    address->SetPosition(PopupParts::Snap((left + right) * 0.5f), PopupParts::Snap(kShareUrlDrop - h));
    m_contentRoot->AddChild(address);
    RegisterText("url", address);

    m_backButton = PopupParts::MakeFlashingButton(
        m_pInput, m_pTextureManager, m_inGame ? "Assets/JSON/UILayout/In Game Pop Ups/" : "Assets/JSON/UILayout/Lobby Screen/",
        m_inGame ? "ingame_cancel_button.json" : "quit_button_active.json", kBackName, this);
    const float backHalf = m_backButton->GetScaledWidth() * 0.5f;
    // The offset's x pushes the button outwards to the left. With w = 140, a half width of 40 and
    // the default offset of 20, the centre is at -140 + 40 - 20 = -120, so the button's left edge
    // lies 20 outside the frame. The default y of 0 puts it on the frame's lower edge.
    m_backButton->SetPosition(m_frame->GetPosition() + CVec2(PopupParts::Snap(-w + backHalf - record->vBackButtonOffset.x),
                                                             PopupParts::Snap(h + record->vBackButtonOffset.y)));
    const float hitInsets[4] = {0.0f, 0.0f, 10.0f, 15.0f};
    m_backButton->SetHitRect(hitInsets);
    m_contentRoot->AddChild(m_backButton);
    AddShareButton(m_backButton);
    CTextObject *backLabel = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, "CANCEL",
                                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    backLabel->SetColour(kShareTitleColour);
    backLabel->SetPosition(kShareBackLabelOffset);
    // As a child of the button the label moves with it, and its position is relative to the
    // button.
    m_backButton->AddChild(backLabel);
    RegisterText("back", backLabel);
}

// Makes one share button at x in its row, with the picture and label as its children. It registers
// the button and the label's text, but the caller must still add the button to the tree.
CSpriteChangeButton *CSharePopup::MakeShareButton(const std::string &name, const char *icon, float iconScale,
                                                  const char *label, float x)
{
    const auto sprite = [this](const char *frame) { return m_pTextureManager->GetSpriteInfoPtr(kShareSheet, frame); };
    auto *button = new CSpriteChangeButton(m_pInput, name, sprite("leaderboard_button"),
                                           sprite("leaderboard_button_pressed"), nullptr, PopupParts::kClickSound,
                                           false, x, 0.0f);
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    auto *picture = new CSprite(sprite(icon));
    picture->SetPosition(kShareIconOffset);
    picture->SetScale(iconScale, iconScale);
    button->AddChild(picture);
    CTextObject *text = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, label, SPRITE_ALIGNMENT_CENTRE,
                                             SPRITE_ALIGNMENT_CENTRE);
    text->SetColour(kShareWhite);
    text->SetPosition(kShareLabelOffset);
    button->AddChild(text);
    // The text stays registered under this first name even after MarkClanShared renames the
    // button, so Uninit unregisters kClanName and not kGoToClanName.
    RegisterText(name, text);
    AddShareButton(button);
    // Kept for MarkClanShared, which BuildShareButtons may call as soon as this returns.
    if (name == kClanName)
        m_clanLabel = text;
    return button;
}

// Builds the buttons for the channels open now and returns how many there are, from 0 to 2. They
// are placed from x = 0 rightwards in an inner node, which is then shifted to centre the row.
int CSharePopup::BuildShareButtons(CBasePositionableObject *holder)
{
    auto *inner = new CBasePositionableObject();
    holder->AddChild(inner);
    int count = 0;
    if (Replays::Settings::sharing_clan_enabled && !GuildOf(m_pSystemPointers).empty())
    {
        m_clanButton = MakeShareButton(kClanName, "clans_icon", 0.6f, "CLAN", 0.0f);
        inner->AddChild(m_clanButton);
        ++count;
        // The emptiness test keeps a replay without a match id from matching the empty "nothing
        // shared yet" value and showing as shared.
        if (!LastSharedMatchId().empty() && LastSharedMatchId() == m_shareInfo.match_id)
            MarkClanShared(m_clanButton);
    }
    if (Replays::Settings::sharing_select_enabled && CCore::IsShareSheetAvailable() &&
        !ReplaySharing::ShareURL(m_shareInfo.match_id).empty())
    {
        // Takes the second place in the row if there is a clan button, otherwise the first.
        inner->AddChild(MakeShareButton(kSystemName, "share_icon_ios", 0.7f, "SHARE",
                                        m_clanButton != nullptr ? kShareButtonGap : 0.0f));
        ++count;
    }
    // Two buttons at 0 and 120 are shifted by -60 to -60 and 60; a single one stays at 0. With
    // none the shift is 60, on a node that has nothing to show.
    inner->SetX(-static_cast<float>(count - 1) * kShareButtonGap * 0.5f);
    return count;
}

// Switches the clan button to its shared look and meaning. It runs while the popup is being built,
// if this match was the last one shared, or after a press on the clan button. The new name keeps
// later presses out of that branch, so the mark is added once.
void CSharePopup::MarkClanShared(CSpriteChangeButton *button)
{
    if (button != nullptr && m_pTextureManager != nullptr)
    {
        auto *mark = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kShareSheet, "on_icon_shared"));
        // The same offset and scale as the clan icon, so the mark lies over it; the icon itself
        // stays in place.
        mark->SetPosition(kShareIconOffset);
        mark->SetScale(0.6f, 0.6f);
        button->AddChild(mark);
        button->SetName(kGoToClanName);
    }
    if (m_clanLabel != nullptr)
    {
        m_clanLabel->SetText("GO TO\nCLAN");
        m_clanLabel->SetScale(0.8f, 0.8f);
    }
}

void CSharePopup::Uninit()
{
    // Cleared first, so that a press still waiting for its flash is dropped and not acted on after
    // the widgets are let go.
    m_pending.Clear();
    // The clan and system names are listed whether or not their buttons were built this time.
    for (const char *name : {"title", "url", "back", kClanName, kSystemName})
        UnregisterText(name);
    ForgetButtons();
    m_frame = nullptr;
    m_buttonHolder = nullptr;
    m_backButton = nullptr;
    m_clanButton = nullptr;
    m_clanLabel = nullptr;
    CPopupScreenBase::Uninit();
}

void CSharePopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // Checked after the tree has been stepped for this frame. This is where a press held by
    // ButtonPressed finally takes effect.
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        HandleButton(finished);
}

// Buttons get input only while the popup is fully open, so taps during its slides are ignored, as
// are taps while an earlier press is waiting for its flash.
void CSharePopup::HandleInput(const GameTime &)
{
    if (GetPopupState() == ePopup_Open && !m_pending.IsHolding())
        ProcessButtons(this);
}

// Goes straight to HandleButton without waiting for a flash. It returns true even when the press
// is ignored, so the device back is reported as handled while this popup has it.
bool CSharePopup::HandleBackButton()
{
    if (m_backButton != nullptr && !m_pending.IsHolding())
        HandleButton(m_backButton);
    return true;
}

void CSharePopup::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (info.event != eButtonEvent_Clicked || m_pending.IsHolding())
        return;
    // A true result means that the button now waits in m_pending and Process will act on it;
    // acting here as well would run the action twice.
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        HandleButton(button);
}

void CSharePopup::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    // Starts the closing before the action, whichever button it was; the action below still runs
    // in the same call.
    if (m_closeOnShare)
        SetPopupState(ePopup_Closing);
    // The name is copied before the branches, since the clan branch renames the button. One press
    // therefore shares or opens the chat, not both; the new name counts from the next press.
    const std::string name = button->GetName();
    const std::string url = ReplaySharing::ShareURL(m_shareInfo.match_id);
    if (name == kBackName)
        SetPopupState(ePopup_Closing);
    else if (name == kCopyName)
    {
        CCore::CopyToClipboard(url);
        SendShareAnalytics("clipboard");
    }
    else if (name == kClanName)
    {
        SendShareAnalytics("clan");
        ShareToClan();
        MarkClanShared(m_clanButton);
        // Lets BuildShareButtons offer "GO TO\nCLAN" straight away the next time a popup opens for
        // this match.
        LastSharedMatchId() = m_shareInfo.match_id;
    }
    else if (name == kGoToClanName)
    {
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new COpenClanChatEvent());
    }
    else if (name == kSystemName)
    {
        CCore::Share(Replays::Settings::sharing_text, url);
        SendShareAnalytics("system");
    }
    else
        QX_PRINT("Unhandled button: '%s'", name.c_str());
}

// Posts the replay to the clan chat as a message of the replay kind with the JSON as its text. The
// clan is read again here, not remembered from Init, so a player who has left it since then posts
// nothing.
void CSharePopup::ShareToClan()
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CChatSystemManager *chat = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pChatSystemManager : nullptr;
    if (profile == nullptr || chat == nullptr || profile->GetGuildID().empty())
        return;
    // ToJSON writes an invalid player name as "Player".
    CChatMessage message(CChatMessage::eReplay, profile->GetDisplayName(), m_shareInfo.ToJSON(), -1);
    std::string messageID;
    if (!chat->SendMessage(messageID, message))
        QX_PRINT("The clan chat is not connected; the replay was not shared");
}

// The type names the channel used: "clipboard", "clan" or "system". The clan id is sent for each
// of them and is empty for a player without a clan.
void CSharePopup::SendShareAnalytics(const std::string &type) const
{
    QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder("shareVTVReplay")
                                          .AddAnalyticsString("type", type)
                                          .AddAnalyticsString("platform", kShareAnalyticsPlatform)
                                          .AddAnalyticsString("matchId", m_shareInfo.match_id)
                                          .AddAnalyticsString("clanId", GuildOf(m_pSystemPointers)),
                                      true, kShareAnalyticsGroup, kShareAnalyticsFlags);
}
