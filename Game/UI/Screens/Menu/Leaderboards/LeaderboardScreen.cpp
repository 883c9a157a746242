/*
 * Shows the leaderboard tabs: a scrolling list of players, the player's own row below it and,
 * beside it, a column of award bands. A state machine drives it: SetSubState does the entry work
 * of a state, Process moves the slides, and OnTransitionDone chooses what follows. Loading sends
 * up to three requests, for own rank, top scores and bandings; ProcessSubState waits until all are
 * settled, then ShowResult builds the widgets, which ClearResult removes before the next load.
 * Changing tab and leaving share the hiding slide, and m_reload decides which of the two it was.
 */
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardScreen.h"

#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PlayerAvatar.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/AccountSignIn.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/Leaderboards/BadgeInfoScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PlayerStatsScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/SignInPopupData.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/ExplodedTextObject.h"
#include "Graphics/Font/Font.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace LeaderboardScreenParts
{
using NLeaderboard::EType;
namespace View = NLeaderboardView;

constexpr const char *kRowFont = "verodizu_30_black_stroke";
constexpr const char *kTabFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kTitleFont = "verodizu_24";
constexpr const char *kSheet = "lobby_screen";
constexpr const char *kFolder = "Assets/JSON/UILayout/Leaderboards/";
constexpr float kListWidth = 350.0f;
constexpr float kRowHeight = 20.0f;
// The column titles' bottom above the list's top, and the status message's bottom above the titles' top.
constexpr float kTitlesAboveList = 8.0f;
constexpr float kMessageAboveTitles = 4.0f;
// A row's text scale, and the name's cut: 120 text units at that scale, so that it ends before the score at
// w/2 - 100 (the name starts at -w/2 + 152).
constexpr float kRowTextScale = 0.75f;
// In a row of 350 the name runs from -23 to at most 67, and the score starts at 75.
constexpr float kNameWidth = 120.0f * kRowTextScale;
// The score column, from w/2 - 100 to the row's end less a margin: a longer number is drawn smaller to fit.
constexpr float kScoreWidth = 95.0f;
constexpr float kBandWidth = 90.0f;
constexpr float kPopupPriority = -10.0f;
constexpr int kSessionOpen = 1;

// The header's place in the root while it is in view.
float HeaderY() { return -static_cast<float>(GetScreenMetrics()->logicalHeight) / 2.0f + 32.0f; }
float Width() { return static_cast<float>(GetScreenMetrics()->logicalWidth); }
float Height() { return static_cast<float>(GetScreenMetrics()->logicalHeight); }

// Deletes the children first and then the object itself. Null is accepted, so ClearResult can pass
// m_titles before titles were ever made.
void DeleteTree(CBasePositionableObject *object)
{
    if (object == nullptr)
        return;
    object->DeleteChildren();
    delete object;
}

bool SessionOpen() { return static_cast<int>(QXSession::Instance()->GetState()) == kSessionOpen; }

// The states that run on a timer: Process advances m_transition for them and calls
// OnTransitionDone at the end. A new sliding state has to be listed here, in Place, and in
// SlidesIn if it moves into view.
bool Animated(CLeaderboardScreen::eSubState state)
{
    return state == CLeaderboardScreen::eEntering || state == CLeaderboardScreen::eRevealing ||
           state == CLeaderboardScreen::eHiding || state == CLeaderboardScreen::eLeaving ||
           state == CLeaderboardScreen::eReturning || state == CLeaderboardScreen::eHidingForPopup;
}

// Sliding in runs the panels from out of view (1) to in place (0); sliding out the other way.
bool SlidesIn(CLeaderboardScreen::eSubState state)
{
    return state == CLeaderboardScreen::eEntering || state == CLeaderboardScreen::eRevealing ||
           state == CLeaderboardScreen::eReturning;
}

// The game-mode names of the room selection, by index 0 to 5.
const char *ModeName(std::int32_t index)
{
    static constexpr const char *kModes[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
    // An index out of range takes the nearest name: -1 gives "Assault" and 9 gives "Sandbox".
    return kModes[std::clamp(index, 0, 5)];
}

// The award band of a board's entry; null for none or a band the awards do not have (the board's and the
// awards' lists can come from different weeks).
const SWeeklyAwardInfo *BandOf(const CWeeklyAwardsDataList *awards, std::int64_t banding)
{
    // The negative test comes before the cast, which would turn -1 into a huge index. With 8
    // bands, 0 to 7 are valid and 8 gives null.
    if (awards == nullptr || banding < 0 || static_cast<std::uint64_t>(banding) >= awards->GetCount())
        return nullptr;
    return awards->RecordAt(static_cast<std::uint32_t>(banding));
}
} // namespace LeaderboardScreenParts

namespace LSParts = LeaderboardScreenParts;

// ---- Rows ----

namespace LeaderboardScreenParts
{
// Alpha over a part and what it holds: texts and value displays take it whole, sprites and quads by corner.
void SetTreeAlpha(CBasePositionableObject &object, float alpha)
{
    // Texts and value displays end the walk here because they apply the alpha to what they hold;
    // sprites and quads go on to their children below.
    if (auto *text = dynamic_cast<CTextObject *>(&object))
    {
        text->SetAlpha(alpha);
        return;
    }
    if (auto *value = dynamic_cast<CValueDisplay *>(&object))
    {
        value->SetAlpha(alpha);
        return;
    }
    if (auto *sprite = dynamic_cast<CSprite *>(&object))
        sprite->SetAlphaF(alpha, CSprite::kAllCorners);
    else if (auto *quad = dynamic_cast<CColouredQuad *>(&object))
        quad->SetAlphaF(alpha, CSprite::kAllCorners);
    for (CBasePositionableObject &child : object.GetChildren())
        SetTreeAlpha(child, alpha);
}
} // namespace LeaderboardScreenParts

CLeaderboardUIListItem::CLeaderboardUIListItem(CGameSystemPointers *bundle, float width, float height)
    : CUIListItem(width, height), entry(std::string()), pointers(bundle)
{
}

// Fades the row near the list's edges and decides whether it can be tapped. A row that belongs to
// no list stops at the first test too: its button is disabled and no statistics are asked for.
void CLeaderboardUIListItem::UpdateVisibility()
{
    if (m_list == nullptr || !m_list->ItemInListArea(m_index))
    {
        if (button != nullptr)
            button->SetDisabled(true);
        return;
    }
    // In view: the player's public statistics, asked for once.
    if (!statsRequested)
    {
        // Set before the checks, so a row without an id, or one made without a profile, is not
        // tried again on each frame.
        statsRequested = true;
        CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
        if (profile != nullptr && !entry.stats.QXID.empty())
            NPlayerStats::RequestPlayerStats(profile->GetPlayerStatsAccess(), entry.stats.QXID, std::string());
    }
    // The row's centre from the list's top edge: a row at rest in the first or last place shows whole.
    const float y = GetAccumulatedPosition().y - m_list->GetAccumulatedPosition().y;
    const float shown = NLeaderboardView::RowAlpha(y, m_list->GetScaledHeight());
    // The walk over the row's parts runs only when the alpha changed. RefreshRow relies on this
    // test: it sets alpha to -1 to force the value onto parts it has just made.
    if (shown != alpha)
    {
        alpha = shown;
        for (CBasePositionableObject &child : GetChildren())
            LSParts::SetTreeAlpha(child, alpha);
    }
    // A row fading out at the edge stops taking taps below 0.9, before it is out of view.
    if (button != nullptr)
        button->SetDisabled(alpha < 0.9f);
}

// Runs after the base step on each frame, since scrolling moves the row without telling it.
void CLeaderboardUIListItem::Process(const float &dt)
{
    CUIListItem::Process(dt);
    UpdateVisibility();
}

// ---- Screen ----

CLeaderboardScreen::CLeaderboardScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

// The subscriptions end first, so that no event reaches a screen whose widgets are going.
// ClearResult must precede the deletion of the root: it still empties the lists and sets the
// message text, which live in that tree.
CLeaderboardScreen::~CLeaderboardScreen()
{
    CObserver<NLeaderboard::CRanksReceivedEvent>::Subscribe(nullptr);
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(nullptr);
    CObserver<LoginCompleted>::Subscribe(nullptr);
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    CObserver<CFoundUser>::Subscribe(nullptr);
    ClearResult();
    LSParts::DeleteTree(m_root.release());
}

// Empty while nobody is signed in. Code that compares ids has to allow for that, as two empty ids
// are equal.
std::string CLeaderboardScreen::SelfID() const { return QXSession::Instance()->GetUserID().qxapiID; }

// Init makes one entry for each tab, so null means the tab has no entry yet. An entry can still
// hold no bands, which BandOf answers with null.
const CWeeklyAwardsDataList *CLeaderboardScreen::Awards() const
{
    const auto found = m_awards.find(m_tab);
    return found != m_awards.end() ? found->second.get() : nullptr;
}

CTextObject *CLeaderboardScreen::MakeText(const std::string &font, const std::string &text, float scale)
{
    CTextObject *object =
        PopupParts::MakeText(m_pFontManager, font, text, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    object->SetScale(scale, scale);
    return object;
}

// Builds the parts that stay for the screen's whole life; the rows, titles and band column come
// later from ShowResult. Awards and the opener's record are read first, the widgets follow, and
// the first slide starts at the end.
void CLeaderboardScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    NLeaderboard::CancelRequests();
    if (m_pScreenManager != nullptr)
        if (CBaseScreen *reward = m_pScreenManager->FindChildScreen("LeaderboardRewardScreen"))
            MarkForClose(reward);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    for (const NLeaderboard::EType type : NLeaderboardView::kTabs)
    {
        const auto index = static_cast<std::int32_t>(type);
        auto awards = std::make_unique<CWeeklyAwardsDataList>(index);
        // The profile's list is indexed by type number and can be shorter than that number, hence
        // the size test before the access.
        const std::string text = profile != nullptr && static_cast<std::size_t>(index) <
                                                           profile->m_social.CurrentWeeklyRewards.size()
                                     ? profile->m_social.CurrentWeeklyRewards[static_cast<std::size_t>(index)]
                                     : std::string();
        // A text that is present but cannot be read falls back to the shared list in the same way
        // as a missing one.
        if (text.empty() || !awards->LoadFromAwardString(text))
        {
            const CWeeklyAwardsDataList *shared =
                m_pSystemPointers != nullptr ? m_pSystemPointers->m_pWeeklyAwardLists[static_cast<std::size_t>(index)]
                                             : nullptr;
            // Reads the shared text into this screen's own list, so the screen keeps no pointer to
            // the shared one.
            if (shared != nullptr)
                awards->LoadFromAwardString(shared->m_awardText);
        }
        m_awards[type] = std::move(awards);
    }
    // The cast gives null for no data and for other records, leaving the defaults. pTargetData is
    // stored as a bare pointer that Leave may hand on, so the opener must keep it alive until this
    // screen has left.
    if (const auto *record = dynamic_cast<const SLeaderboardScreenData *>(data))
    {
        m_sNextScreenName = record->sTargetScreen;
        m_pGivenTargetData = record->pTargetData;
        m_gameMode = record->iGameMode;
    }
    // The fetch tasks receive a bare pointer to this list, so it has to be there before the first
    // load and stay while they run.
    m_friends = std::make_unique<QXFriendList>();

    for (const char *sheet : {"lobby_screen", "shared_sheet", "reward_badges", "championship_flags"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {LSParts::kRowFont, "verodizu_44", LSParts::kTabFont, "verodizu_20", LSParts::kTitleFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);

    const float W = LSParts::Width();
    const float H = LSParts::Height();
    m_root = std::make_unique<CBasePositionableObject>();
    // The root sits at the screen's centre: children count x from -W/2 to W/2 and y from -H/2 at
    // the top to H/2 at the bottom. On a screen 320 high the header rests at -128.
    m_root->SetPosition(W / 2.0f, H / 2.0f);

    m_content = new CBasePositionableObject();
    m_root->AddChild(m_content);
    // Starts 93 below the top edge and leaves 120 free at the bottom for the own row and the
    // buttons. With H at 320 it spans -67 to 40, and the own row is centred at 80. ShowResult
    // adjusts the height for each result.
    m_list = new CUIList(m_pSystemPointers, 0.0f, -H / 2.0f + 93.0f, LSParts::kListWidth, H - 213.0f);
    m_list->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_list->m_cellWidth = LSParts::kListWidth;
    m_list->m_cellHeight = LSParts::kRowHeight;
    m_list->m_columns = 1;
    m_list->SetClipRect(true, 0.0f, 0.0f, LSParts::kListWidth, H - 213.0f);
    auto scroller = boost::shared_ptr<CUIListController_Scroller>(
        new CUIListController_Scroller(m_pSystemPointers, false, true));
    scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 0.0f, 0.0f);
    m_list->AddController(scroller);
    m_content->AddChild(m_list);
    m_bandList = new CUIList(m_pSystemPointers, -W / 2.0f + 60.0f, -H / 2.0f + 100.0f, LSParts::kBandWidth, H - 170.0f);
    m_bandList->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_bandList->m_cellWidth = LSParts::kBandWidth;
    // An eighth of the column, to match the first 8 bands that SetupBanding shows on the weekly
    // boards.
    m_bandList->m_cellHeight = (H - 170.0f) / 8.0f;
    m_bandList->m_columns = 1;
    m_content->AddChild(m_bandList);

    // The header: frame, title and time, the Prestige information button and the four tabs.
    m_header = new CBasePositionableObject();
    m_root->AddChild(m_header);
    SCompoundSprite *frame =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(LSParts::kFolder, "leaderboard_header.json")
                                     : nullptr;
    auto *headerFrame = new CCompoundSprite(CVec2(), frame, nullptr);
    m_header->AddChild(headerFrame);
    for (const float x : {-200.0f, 200.0f})
    {
        SCompoundSprite *image = m_pTextureManager != nullptr
                                     ? m_pTextureManager->LoadCompound(LSParts::kFolder, "prestige_header_image.json")
                                     : nullptr;
        auto *picture = new CCompoundSprite(CVec2(), image, nullptr);
        picture->SetPosition(x, -3.0f);
        headerFrame->AddChild(picture);
    }
    m_header->SetPosition(0.0f, LSParts::HeaderY());
    m_titleText = MakeText(LSParts::kTabFont, "WEEKLY COMPETITION", 0.8f);
    m_titleText->SetPosition(0.0f, -15.0f);
    m_header->AddChild(m_titleText);
    RegisterText("title", m_titleText);
    m_timeText = MakeText(LSParts::kRowFont, " ", 0.6f);
    m_timeText->SetPosition(0.0f, 2.0f);
    m_header->AddChild(m_timeText);
    RegisterText("time", m_timeText);
    SSpriteInfo *info = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(LSParts::kSheet, "white_info_icon")
                                                     : nullptr;
    m_prestigeInfoButton = new CSpriteButton(m_pInput, "PrestigeLBInfo", info, true, 150.0f, -2.0f);
    m_prestigeInfoButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_header->AddChild(m_prestigeInfoButton);
    AddButton(m_prestigeInfoButton);
    // Hidden from the start; Process shows it while the Prestige tab is chosen and hides it on the
    // others.
    m_prestigeInfoButton->SetInvisibleAndDisabled();
    CPlayerProfileV1 *owner = profile;
    for (std::size_t k = 0; k < NLeaderboardView::kTabs.size(); ++k)
    {
        const NLeaderboardView::STab &tab = NLeaderboardView::TabOf(NLeaderboardView::kTabs[k]);
        SSpriteInfo *normal = m_pTextureManager != nullptr
                                  ? m_pTextureManager->GetSpriteInfoPtr(LSParts::kSheet, "leaderboard_button")
                                  : nullptr;
        SSpriteInfo *pressed = m_pTextureManager != nullptr
                                   ? m_pTextureManager->GetSpriteInfoPtr(LSParts::kSheet, "leaderboard_button_pressed")
                                   : nullptr;
        auto *button = new CSpriteChangeButton(m_pInput, tab.button, normal, pressed, nullptr, "TAP", true, 0.0f, 0.0f);
        const float step = button->GetScaledWidth() + 10.0f;
        // Spreads four buttons evenly around the centre: with a step of 80 they stand at -120,
        // -40, 40 and 120.
        button->SetPosition((static_cast<float>(k) - 1.5f) * step, 27.0f);
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        std::string icon = tab.icon;
        std::string sheet = tab.iconSheet;
        // The regional tab wears the flag of the player's country. The sprite is looked for first,
        // so a country code without a flag keeps the tab's usual icon.
        if (tab.type == NLeaderboard::EType::REGION && owner != nullptr &&
            !owner->m_levels.LeaderboardCountryCode.empty() && m_pTextureManager != nullptr &&
            m_pTextureManager->HasSprite("championship_flags", owner->m_levels.LeaderboardCountryCode))
        {
            icon = owner->m_levels.LeaderboardCountryCode;
            sheet = "championship_flags";
        }
        auto *iconSprite =
            new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, icon) : nullptr);
        iconSprite->SetPosition(-button->GetScaledWidth() / 2.0f + 14.0f, 0.0f);
        iconSprite->SetScale(0.9f, 0.9f);
        button->AddChild(iconSprite);
        CTextObject *label = MakeText(LSParts::kTabFont, tab.label, 0.6f);
        label->SetPosition(11.0f, 0.0f);
        button->AddChild(label);
        // A notification is made only for a tab not yet seen. ChooseTab and IsTabNotified take a
        // missing entry in m_tabBadges to mean that there is nothing to show.
        if (owner != nullptr && !owner->IsNewFeatureSeen(NLeaderboardView::NewFeatureId(tab.type)) &&
            m_pTextureManager != nullptr)
        {
            auto *badge = new CCompoundSprite(
                CVec2(), m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", "notification_animation.json"),
                nullptr);
            badge->SetPosition(-32.0f, 0.0f);
            badge->SetScale(0.85f, 0.85f);
            button->AddChild(badge);
            m_tabBadges[tab.type] = badge;
        }
        m_header->AddChild(button);
        AddButton(button);
        m_tabButtons[tab.type] = button;
    }
    // Must follow the loop above, because it restyles the buttons and hides the notification made
    // there. It does not set m_tab.
    ChooseTab(NLeaderboard::EType::WORLD);

    // The loading group.
    m_loading = new CBasePositionableObject();
    m_root->AddChild(m_loading);
    CTextObject *loadingText = MakeText(LSParts::kRowFont, "Loading leaderboard...", 0.8f);
    loadingText->SetWrapWidth(true, 0.7f * W);
    m_loading->AddChild(loadingText);
    auto *spinner = new CSpinner(m_pTextureManager != nullptr
                                     ? m_pTextureManager->GetSpriteInfoPtr(LSParts::kSheet, "loading_wheel")
                                     : nullptr);
    spinner->SetPosition(0.0f, 50.0f);
    m_loading->AddChild(spinner);

    m_footer = new CBasePositionableObject();
    m_root->AddChild(m_footer);

    // Back at the bottom left, the rewards button at the bottom right.
    m_backHolder = new CBasePositionableObject();
    m_root->AddChild(m_backHolder);
    CTextObject *backLabel = nullptr;
    // The button hangs in a holder of its own, and the holder is what slides; PlaceCornerButtons
    // can then move it without regard to the button's own offset.
    m_backButton = MenuSubScreenParts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, m_backHolder,
                                                  "Back", "BACK", MenuSubScreenParts::kBackButton, true, 0.0f, 0.0f,
                                                  std::string(), backLabel);
    AddButton(m_backButton);
    m_rewardsHolder = new CBasePositionableObject();
    m_root->AddChild(m_rewardsHolder);
    m_rewardsButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, "Assets/JSON/UILayout/",
                                                     "prize_info_icon.json", "Info", this);
    m_rewardsHolder->AddChild(m_rewardsButton);
    m_rewardsText = MakeText(LSParts::kTabFont, "VIEW\nREWARDS", 0.8f);
    PopupParts::CentreCaption(*m_rewardsText, *m_rewardsButton);
    m_rewardsButton->AddChild(m_rewardsText);
    RegisterText("rewards", m_rewardsText);
    AddButton(m_rewardsButton);

    m_messageText = MakeText(LSParts::kRowFont, "", 0.7f);
    m_messageText->SetWrapWidth(true, W / 2.0f / 0.7f);
    m_content->AddChild(m_messageText);
    RegisterText("message", m_messageText);

    m_root->UpdateAllMatrices();
    Place(1.0f);
    SetSubState(eEntering);
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    // The currency overlay and the menu's title and version text give way to the boards.
    if (events != nullptr)
    {
        events->SendEvent(new CShowPlayerStatsOverlay(false, 0, 0));
        events->SendEvent(new CHideTitleEvent());
    }
    // Subscribed after the widgets exist, since the handlers use them. The ranks event is missing
    // here on purpose of order: RequestLeaderboards subscribes to it for each request, and its
    // handler ends the subscription.
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(events);
    CObserver<LoginCompleted>::Subscribe(events);
    CObserver<ScreenResizedEvent>::Subscribe(events);
    CObserver<CFoundUser>::Subscribe(events);
}

// Ends everything that could call back into the screen. The widgets themselves stay until the
// destructor, so the text names are unregistered here while their objects still exist.
void CLeaderboardScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    if (m_pScreenManager != nullptr)
        if (CBaseScreen *blank = m_pScreenManager->FindChildScreen("BlankScreen"))
            MarkForClose(blank);
    CObserver<NLeaderboard::CRanksReceivedEvent>::Subscribe(nullptr);
    m_ranksSubscribed = false;
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(nullptr);
    CObserver<LoginCompleted>::Subscribe(nullptr);
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    CObserver<CFoundUser>::Subscribe(nullptr);
    // The overlay comes back, but not over the replay browser, which shows its own.
    if (m_sNextScreenName != "ReplaySelectScreen" && m_pSystemPointers != nullptr &&
        m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(true, 0, 0));
    // The tasks hold pointers to the screen's queries, friend list and status, so the requests are
    // cancelled and the tasks dropped while those members are alive.
    NLeaderboard::CancelRequests();
    m_topTask.reset();
    m_bandTask.reset();
    for (const char *name : {"title", "time", "rewards", "message"})
        UnregisterText(name);
}

// The list also holds plain items that fill up empty lines; the cast skips them. The own row below
// the list is not part of the result.
std::vector<CLeaderboardUIListItem *> CLeaderboardScreen::GetRows() const
{
    std::vector<CLeaderboardUIListItem *> rows;
    if (m_list != nullptr)
        for (CUIListItem *item : m_list->GetItems())
            if (auto *row = dynamic_cast<CLeaderboardUIListItem *>(item))
                rows.push_back(row);
    return rows;
}

bool CLeaderboardScreen::IsTabNotified(NLeaderboard::EType tab) const
{
    const auto badge = m_tabBadges.find(tab);
    return badge != m_tabBadges.end() && badge->second->IsShown();
}

// Changes the look of the tabs and marks the new one as seen, but leaves m_tab alone: HandleButton
// sets it, and starts the reload, after this call.
void CLeaderboardScreen::ChooseTab(NLeaderboard::EType tab)
{
    for (const auto &[type, button] : m_tabButtons)
    {
        const bool selected = type == tab;
        SSpriteInfo *sprite =
            m_pTextureManager != nullptr
                ? m_pTextureManager->GetSpriteInfoPtr(LSParts::kSheet,
                                                      selected ? "leaderboard_button_selected" : "leaderboard_button")
                : nullptr;
        // Without a sprite the button keeps the one it has.
        if (sprite != nullptr)
            button->SetNormalSprite(sprite);
    }
    // A chosen tab is seen: its notification goes and does not come back.
    const auto badge = m_tabBadges.find(tab);
    if (badge != m_tabBadges.end())
    {
        badge->second->SetShown(false);
        if (CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr)
            profile->MarkFeatureSeen(NLeaderboardView::NewFeatureId(tab));
    }
}

// ---- Sub-states ----

void CLeaderboardScreen::SetSubState(eSubState state)
{
    // The entry work runs before m_subState changes at the end, so whatever is called from here
    // still sees the old state.
    switch (state)
    {
    case eEntering:
    case eReturning:
    case eRevealing:
        // Each slide starts from 0, and the next Process places the panels. Starting a slide
        // during another one therefore begins anew instead of going on from where the panels are.
        m_transition = 0.0f;
        if (state == eRevealing && m_loading != nullptr)
            m_loading->SetShown(false);
        if (state == eRevealing && m_titles != nullptr)
            m_titles->PopIn();
        break;
    case eLoading:
    {
        // Remembered for the way back from a popup: eReturning ends in this state, so a board
        // interrupted while loading loads again, and a finished one is simply shown.
        m_returnState = eLoading;
        // Must come before the requests: it resets the three done flags, the status and the old
        // entries that the new answers fill in.
        ClearResult();
        const NLeaderboard::CCurrentLeaderboardIDEvent current = NLeaderboard::GetCurrentLeaderboardInfo(m_pSystemPointers);
        const bool reachable = m_pSystemPointers != nullptr && m_pSystemPointers->m_pApp != nullptr &&
                               m_pSystemPointers->m_pApp->GetConnectivity() != 0;
        m_status = static_cast<NLeaderboard::EError::Enum>(
            NLeaderboardView::StatusAtLoad(m_status, current.delayed || current.outage, reachable));
        // When the status rules out a request, no task is started and the loading phase ends
        // through the status test in ProcessSubState.
        if (NLeaderboardView::Requests(m_status))
            RequestLeaderboards();
        if (m_loading != nullptr)
            m_loading->SetShown(true);
        break;
    }
    case eReady:
        m_returnState = eReady;
        m_previousTab = m_tab;
        break;
    case eHiding:
    case eLeaving:
    case eHidingForPopup:
        m_transition = 0.0f;
        if (state == eHidingForPopup && m_loading != nullptr)
            m_loading->SetShown(false);
        // A board that was ready passes through eHiding before eLeaving, so its titles have popped
        // out by then and are not told twice.
        if (state != eLeaving && m_titles != nullptr)
            m_titles->PopOut();
        break;
    default:
        break;
    }
    m_subState = state;
}

// v is the part of the way out of view, 0 in place and 1 fully out. Back leaves to the left, the
// rewards button and the content to the right, the header upwards and the footer downwards; on a
// width of 480 a v of 0.25 puts the content at 120. Entering and leaving move the panels,
// revealing and hiding the content, and the popup states move both.
void CLeaderboardScreen::Place(float v)
{
    const float W = LSParts::Width();
    const float H = LSParts::Height();
    const bool panels = m_subState == eEntering || m_subState == eLeaving || m_subState == eReturning ||
                        m_subState == eHidingForPopup;
    const bool content = m_subState == eRevealing || m_subState == eHiding || m_subState == eReturning ||
                         m_subState == eHidingForPopup;
    if (panels)
    {
        // Kept as a member so that a resize in the middle of a slide can place the corner buttons
        // again at the same point of it.
        m_panelsOut = v;
        PlaceCornerButtons();
        m_header->SetPosition(0.0f, -H * v + LSParts::HeaderY());
    }
    if (content)
    {
        m_content->SetPosition(W * v, 0.0f);
        m_footer->SetPosition(0.0f, H * v);
    }
}

void CLeaderboardScreen::PlaceCornerButtons()
{
    const float W = LSParts::Width();
    const float H = LSParts::Height();
    const float v = m_panelsOut;
    if (m_backButton != nullptr)
    {
        // BottomLeft answers in screen coordinates counted from the top left corner; taking off
        // half the screen turns them into the root's centred ones.
        const CVec2 at = MenuSubScreenParts::BottomLeft(*m_backButton, 3.0f).Resolve();
        m_backHolder->SetPosition(-W * v + at.x - W / 2.0f, at.y - H / 2.0f);
    }
    if (m_rewardsButton != nullptr)
        m_rewardsHolder->SetPosition(W * v + W / 2.0f - 45.0f, H / 2.0f - 45.0f);
}

void CLeaderboardScreen::HandleEvent(ScreenResizedEvent *, bool &) { PlaceCornerButtons(); }

// The order within a frame matters: the slide and the sub-state first, as they may build or remove
// rows, then header texts and friends, then the waiting row changes, and last the step over the
// whole tree.
void CLeaderboardScreen::Process(const GameTime &time)
{
    const float dt = static_cast<float>(time.elapsed);
    if (LSParts::Animated(m_subState))
    {
        // Held at 1, so the final step puts the panels exactly at their end position however long
        // the frame was.
        m_transition = std::min(1.0f, m_transition + dt / kSlideSeconds);
        // The timer runs upwards for both directions: at 0.25 a slide into view is placed at 0.75
        // and a slide out at 0.25.
        Place(LSParts::SlidesIn(m_subState) ? 1.0f - m_transition : m_transition);
        if (m_transition >= 1.0f)
            OnTransitionDone(m_subState);
    }
    else if (m_subState == eLoading || m_subState == eReady)
        ProcessSubState(time);

    // Asked for on each frame, which is what makes the remaining time in the header count down.
    const NLeaderboard::CCurrentLeaderboardIDEvent current = NLeaderboard::GetCurrentLeaderboardInfo(m_pSystemPointers);
    std::string timeText = " ";
    std::string title = "WEEKLY COMPETITION";
    if (m_tab == NLeaderboard::EType::LADDER_RATING)
    {
        const NLadder::ActiveSeasonResult season = NLadder::GetActiveSeason();
        const std::int64_t now = NLeaderboard::GetServerTime();
        // The Prestige tab takes its name and time from the ladder season, measured against the
        // server's time. With no running season, or without loc, the general title and a blank
        // time stay.
        if (season.found && now < static_cast<std::int64_t>(season.season.EndTime) && m_pLoc != nullptr)
        {
            // Whole seconds, held to what the duration text takes.
            const auto seconds = static_cast<int>(std::min<std::int64_t>(
                (static_cast<std::int64_t>(season.season.EndTime) - now) / 1000, std::numeric_limits<int>::max()));
            // The difference is in milliseconds and cut to whole seconds: 90500 left gives 90. A
            // missing format falls back to the plain "Ends in" text.
            timeText = NLeaderboard::FormatDisplayText(current.buttonFormat.empty() ? "Ends in %s" : current.buttonFormat,
                                                       m_pLoc->FormatDuration(seconds, true, 2));
            title = season.season.Name;
            // The lambda takes an unsigned char because toupper is undefined for the negative
            // values that a signed char of a non-ASCII name can have.
            std::transform(title.begin(), title.end(), title.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        }
        if (m_prestigeInfoButton != nullptr)
            m_prestigeInfoButton->SetVisibleAndEnabled();
    }
    else
    {
        if (current.success && !current.expired && m_pLoc != nullptr)
            timeText = NLeaderboard::FormatDisplayText(
                current.buttonFormat, m_pLoc->FormatDuration(static_cast<int>(current.displayTime / 1000), true, 2));
        if (m_prestigeInfoButton != nullptr)
            m_prestigeInfoButton->SetInvisibleAndDisabled();
    }
    if (timeText.empty())
        timeText = " ";
    // The text is set only when it differs, so an unchanged second does not cause a new layout on
    // each frame.
    if (m_timeText != nullptr && m_timeText->GetText() != timeText)
        m_timeText->SetText(timeText);
    if (m_titleText != nullptr && m_titleText->GetText() != title)
        m_titleText->SetText(title);
    if (m_friends != nullptr && m_friends->IsInitialised())
        m_friends->Update(time);
    // Applied before the tree's own step, because a refresh adds and deletes children of rows that
    // the step walks over.
    RefreshRows();
    if (m_root)
        m_root->ProcessAll(dt);
}

// Process calls this in eLoading and eReady alone. In eReady it keeps the countdown message
// current; in eLoading it waits for the answers.
void CLeaderboardScreen::ProcessSubState(const GameTime &)
{
    if (m_subState == eReady && m_status == NLeaderboardView::kCountdown && m_messageText != nullptr)
    {
        const NLeaderboard::CCurrentLeaderboardIDEvent current =
            NLeaderboard::GetCurrentLeaderboardInfo(m_pSystemPointers);
        // The message goes on counting while the competition is delayed or out of service.
        if (current.success && (current.delayed || current.outage))
        {
            const std::string text = NLeaderboardView::CountdownText(
                current.screenFormat,
                m_pLoc != nullptr ? m_pLoc->FormatDuration(static_cast<int>(current.displayTime / 1000), true, 2)
                                  : std::string());
            if (text != m_messageText->GetText())
                m_messageText->SetText(text);
        }
        else if (current.success)
        {
            // The competition has opened: load again.
            SetSubState(eLoading);
            // The new load has just been started; its answers are looked at from the next frame
            // on.
            return;
        }
    }
    if (m_subState != eLoading)
        return;
    const bool reachable = m_pSystemPointers != nullptr && m_pSystemPointers->m_pApp != nullptr &&
                           m_pSystemPointers->m_pApp->GetConnectivity() != 0;
    // Lost connectivity replaces the status only while no other one is set, so a more exact reason
    // found earlier is kept.
    if (!reachable && m_status < 1)
        m_status = NLeaderboard::EError::OFFLINE;
    // From this status on no answers are waited for: all three parts count as done, and ShowResult
    // can display the message.
    if (m_status >= NLeaderboardView::kCountdown)
        m_ownRankKnown = m_topDone = m_bandDone = true;
    else
    {
        // Once a task reports that it is done the flag stays set, and the task is not updated
        // again while the other answers are outstanding.
        if (!m_topDone && m_topTask)
            m_topDone = m_topTask->Update();
        if (!m_bandDone && m_bandTask)
            m_bandDone = m_bandTask->Update();
    }
    // List, own row and band column are built together, and the own row needs its rank while the
    // column reads the top scores. So nothing is shown until the last of the three is in.
    if (m_ownRankKnown && m_topDone && m_bandDone)
        ShowResult();
}

// Chooses the next state when a slide has ended. The usual path runs entering, loading, revealing,
// ready; then hiding leads either to loading again or to leaving.
void CLeaderboardScreen::OnTransitionDone(eSubState state)
{
    switch (state)
    {
    case eEntering:
        SetSubState(eLoading);
        break;
    case eRevealing:
        m_previousTab = m_tab;
        m_subState = m_returnState = eReady;
        break;
    case eHiding:
        // Set by a tab change or a sign-in, and used up here. Without it the same slide ends in
        // leaving the screen.
        if (m_reload)
        {
            m_reload = false;
            SetSubState(eLoading);
        }
        else
            SetSubState(eLeaving);
        break;
    case eLeaving:
        Leave();
        break;
    case eReturning:
        // Goes on where the popup interrupted the screen. The touches are reset afterwards, so
        // that the one which closed the popup does not act on a button here.
        SetSubState(m_returnState);
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        break;
    case eHidingForPopup:
    {
        const std::string popup = m_pendingPopup;
        if (popup == "StoreScreen")
        {
            CZorbsBaseScreen *store =
                GetScreenForParadigm(popup, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
            // The store becomes a child of the parent and is given a bare pointer, so its data
            // stays owned by m_pNextScreenData of this screen. If there is no parent to take it,
            // the new screen is deleted.
            if (store != nullptr && GetParent() != nullptr)
                GetParent()->AddScreen(store, m_pNextScreenData.get(), 0, -1.0f);
            else
                delete store;
        }
        else if (popup == CBadgeInfoScreen::kName)
        {
            CZorbsBaseScreen *badges = GetScreenForParadigm(popup, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
            // The record is a local and is gone when this block ends, so the popup has to take
            // what it needs from it during AddScreen.
            SBadgeInfoScreenData record;
            record.type = static_cast<std::int32_t>(m_tab);
            if (badges != nullptr)
                AddScreen(badges, &record, 0, LSParts::kPopupPriority);
        }
        else
            break;
        // Idle beneath the popup: nothing slides, loads or takes input here until Resume is
        // called.
        m_subState = eIdle;
        m_pendingPopup.clear();
        break;
    }
    default:
        break;
    }
}

// Runs once the panels are out of view. With no target it hands control back to the main menu;
// otherwise it opens the target, by way of the menu for the two screens the menu opens itself.
void CLeaderboardScreen::Leave()
{
    // Set first, since Process would otherwise go on treating the slide as running and call this
    // again on the next frame.
    m_subState = eIdle;
    CBaseScreen *top = m_pScreenManager;
    auto *menu = top != nullptr ? dynamic_cast<CMainMenuScreen *>(top->FindChildScreen(CMainMenuScreen::kName))
                                : nullptr;
    const std::string target = m_sNextScreenName;
    if (target.empty())
    {
        // Only a menu that is this screen's parent is told to come back, and its own state decides
        // how: by sliding in anew when this screen took its place, or by returning when this
        // screen lay over it.
        if (menu != nullptr && menu == GetParent())
        {
            if (menu->GetMenuState() == CMainMenuScreen::eSubScreenInPlace)
                menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
            else if (menu->GetMenuState() == CMainMenuScreen::eSubScreenOverMenu)
                menu->ChangeState(CMainMenuScreen::eReturnToMenu);
        }
    }
    else if (target == "RoomSelectScreen" && menu != nullptr)
    {
        // The menu is steered by the name of the button it should act on: mode index 2 gives
        // "ArenaMode".
        menu->m_sPendingButton = std::string(LSParts::ModeName(m_gameMode)) + "Mode";
        menu->ChangeState(CMainMenuScreen::eSwitchToPending);
    }
    else if (target == "ReplaySelectScreen" && menu != nullptr)
    {
        menu->m_sPendingButton = "VornTV";
        // Ownership of the data passes to the menu, because this screen closes before the target
        // is done with it.
        menu->m_pSubScreenData = std::move(m_pNextScreenData);
        menu->ChangeState(CMainMenuScreen::eSwitchToPending);
    }
    else if (!target.empty())
    {
        CZorbsBaseScreen *screen = GetScreenForParadigm(target, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
        // Data handed over through CloseToScreen is preferred; otherwise the pointer from the
        // opener's record is used.
        IScreenData *data = m_pNextScreenData ? m_pNextScreenData.get() : m_pGivenTargetData;
        if (screen != nullptr && GetParent() != nullptr)
            GetParent()->AddScreen(screen, data, 0, -1.0f);
        else
            delete screen;
    }
    // Reached on each path, so the screen also closes when its target could not be opened.
    MarkForClose(this);
}

// ---- Requests and results ----

void CLeaderboardScreen::RequestLeaderboards()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    NLeaderboard::SLeaderboardInfo query(NLeaderboard::EType::WORLD, NLeaderboard::ESession::CURRENT, "", "", false);
    // The constructor's world type is just a start value and is replaced by the chosen tab. The
    // country code goes along for each type.
    query.type = m_tab;
    query.specificCode = profile != nullptr ? profile->m_levels.LeaderboardCountryCode : std::string();
    if (m_tab == NLeaderboard::EType::LADDER_RATING)
    {
        const NLadder::ActiveSeasonResult season = NLadder::GetActiveSeason();
        // A found season is asked for by its id, as a specified session. Without one the query
        // stays on the current session.
        if (season.found)
        {
            query.id = season.season.Id;
            query.session = NLeaderboard::ESession::SPECIFIED;
        }
    }
    m_ownQuery = query;
    // Only the own query names a user. The copies made below for top scores and bandings come from
    // the plain query and stay without one.
    m_ownQuery.AddUser(SelfID());
    // A provisional own entry, so that there is a row to show even if no rank arrives: the weekly
    // medallions the profile knows of, no rank, and not valid. The ranks event fills in the real
    // values. The ladder starts at 0, as weekly medallions are not its score.
    m_ownEntry = NLeaderboard::SEntry(std::string());
    m_ownEntry.score = m_tab == NLeaderboard::EType::LADDER_RATING || profile == nullptr
                           ? 0
                           : static_cast<std::int64_t>(profile->m_levels.MedallionWinsWeekly);
    if (profile != nullptr)
        m_ownEntry.stats = profile->GetPlayerStats(true);
    m_ownEntry.rank = -1;
    m_ownEntry.valid = false;
    if (m_tab != NLeaderboard::EType::FRIENDS)
    {
        // Subscribed before the request goes out, so an answer delivered straight away is not
        // missed.
        CObserver<NLeaderboard::CRanksReceivedEvent>::Subscribe(
            m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr);
        m_ranksSubscribed = true;
        ++m_rankRequests;
        NLeaderboard::FetchRank(m_pSystemPointers, m_ownQuery);
    }
    else
        m_ownRankKnown = true;
    m_topQuery = query;
    // The task is given pointers to the query, the friend list and the status, all members here,
    // and so must not outlive them. The banding task shares the same status, which ProcessSubState
    // reads while both are running.
    m_topTask = std::make_unique<NLeaderboard::CFetchTopScoresTask>(m_pSystemPointers, &m_topQuery, m_friends.get(),
                                                                    &m_status);
    m_topTask->Start();
    m_bandQuery = query;
    m_bandTask = std::make_unique<NLeaderboard::CFetchBandingTask>(m_pSystemPointers, &m_bandQuery, m_friends.get(),
                                                                   &m_status);
    m_bandTask->Start();
}

// Takes the own rank out of an answer that may cover several boards and users. Answers for another
// board, such as that of a tab just left, have a different key and are passed over, as are answers
// without the player.
void CLeaderboardScreen::HandleEvent(NLeaderboard::CRanksReceivedEvent *event, bool &)
{
    if (event == nullptr || m_ownRankKnown)
        return;
    const auto found = event->leaderboards.find(NLeaderboard::GetLeaderboardKey(m_pSystemPointers, m_ownQuery));
    if (found == event->leaderboards.end())
        return;
    const std::string self = SelfID();
    const NLeaderboard::SEntry *mine = nullptr;
    // Signed out, the query names the empty id.
    for (const NLeaderboard::SEntry &entry : found->second.entries)
        if (entry.stats.QXID == self)
            mine = &entry;
    if (mine == nullptr)
        return;
    // A score of -1 means that the board has no entry for the player, which is treated like a
    // failed answer.
    if (event->success && mine->score != -1)
    {
        m_ownEntry.score = mine->score;
        m_ownEntry.rank = mine->rank;
        m_ownEntry.banding = mine->banding;
        m_ownEntry.extraText = mine->extraText;
        if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr)
            m_ownEntry.stats = m_pSystemPointers->m_pProfile->GetPlayerStats(true);
        m_ownEntry.valid = true;
    }
    else if (m_status <= 4)
        m_status = NLeaderboard::EError::NO_ENTRY;
    // Set on failure too, or loading would wait for ever. A status above 4 that was already there
    // is kept instead of being replaced by NO_ENTRY.
    m_ownRankKnown = true;
    CObserver<NLeaderboard::CRanksReceivedEvent>::Subscribe(nullptr);
    m_ranksSubscribed = false;
}

void CLeaderboardScreen::HandleEvent(LoginCompleted *event, bool &)
{
    if (event == nullptr)
        return;
    if (event->m_State == 1 || event->m_State == 2)
    {
        // On a board that is ready this hides the content and, through the flag, loads it again
        // for the user now signed in.
        m_reload = true;
        TransitionOut();
    }
    else if (event->m_State == 4 || event->m_State == 5)
    {
        // Another account: back to the menu. A menu already open stays and takes the board's leaving; without
        // one the game opens it.
        m_reload = false;
        // With the target cleared, Leave goes back to the menu rather than on to a screen chosen
        // under the previous account.
        m_sNextScreenName.clear();
        if (m_subState != eIdle && m_subState != eLeaving)
            TransitionOut();
        if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp))
            game->ReturnToMainMenu();
    }
}

void CLeaderboardScreen::HandleEvent(CFoundUser *event, bool &)
{
    if (event != nullptr)
        NLeaderboardView::ReportAccountMismatch(SelfID(), event->userID, event->force);
}

// Removes whatever ShowResult built and resets what the next load fills in. It can be called with
// nothing shown, before the first load for example. Widgets made for a result have to be noted in
// m_resultObjects or m_resultButtons to be found here.
void CLeaderboardScreen::ClearResult()
{
    m_ownRankKnown = m_topDone = m_bandDone = false;
    m_status = NLeaderboard::EError::NONE;
    m_topQuery.entries.clear();
    m_bandQuery.entries.clear();
    // The buttons are taken out of the screen's list before their rows are deleted, else that list
    // would keep pointers to freed objects.
    for (CBaseButton *button : m_resultButtons)
        RemoveButton(button);
    m_resultButtons.clear();
    if (m_list != nullptr)
        m_list->ClearItems(true);
    if (m_bandList != nullptr)
        m_bandList->ClearItems(true);
    // Covers the own row, the flags in the header, the sign-in button, the bar and the connector's
    // lines.
    for (CBasePositionableObject *object : m_resultObjects)
        LSParts::DeleteTree(object);
    m_resultObjects.clear();
    m_ownRow = nullptr;
    for (const char *name : kOwnRowTexts)
        UnregisterText(name);
    m_bandingRows = 0;
    // The lines in it were deleted with m_resultObjects, so these pointers are dropped without
    // deleting them again.
    m_connector.clear();
    m_statsAnswers.clear();
    LSParts::DeleteTree(m_titles);
    // Must become null, because SetSubState tests it to decide whether titles can pop in or out.
    m_titles = nullptr;
    if (m_messageText != nullptr)
        m_messageText->SetText("");
}

// Turns the answers into widgets. The final status is settled first; it decides on a message, on
// whether lists are shown at all, and on how much room they get.
void CLeaderboardScreen::ShowResult()
{
    const NLeaderboard::EType tab = m_tab;
    m_status = static_cast<NLeaderboard::EError::Enum>(NLeaderboardView::StatusWhenLoaded(
        m_status, m_ownEntry.score, NLeaderboardView::Threshold(tab), LSParts::SessionOpen()));
    const float W = LSParts::Width();
    const float H = LSParts::Height();
    float listHeight = H - 210.0f;
    const NLeaderboardView::SStatusLook &look = NLeaderboardView::StatusLook(m_status);
    if (m_status != 0)
    {
        std::string text = look.text != nullptr ? look.text : "";
        if (m_status == NLeaderboard::EError::NO_SESSION)
            text = NLeaderboardView::SignInMessage(m_ownEntry.score);
        else if (m_status == NLeaderboard::EError::NO_ENTRY)
            text = NLeaderboardView::ScoreMessage(m_ownEntry.score, tab);
        else if (m_status == NLeaderboardView::kCountdown)
        {
            const NLeaderboard::CCurrentLeaderboardIDEvent current =
                NLeaderboard::GetCurrentLeaderboardInfo(m_pSystemPointers);
            text = NLeaderboardView::CountdownText(
                current.screenFormat,
                m_pLoc != nullptr ? m_pLoc->FormatDuration(static_cast<int>(current.displayTime / 1000), true, 2)
                                  : std::string());
        }
        m_messageText->SetText(text);
        m_messageText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_messageText->SetPosition(0.0f, m_status == 8 ? -40.0f : 0.0f);
        // Some statuses have a message and no lists. The message is then revealed alone, in the
        // middle, and no rows or titles are made.
        if (!look.lists)
        {
            SetSubState(eRevealing);
            return;
        }
        // Gives up 40 to the message: on a screen 320 high the list shrinks from 110 to 70, that
        // is from 5 whole rows to 3.
        listHeight -= 40.0f;
    }
    const CWeeklyAwardsDataList *awards = Awards();
    if (awards == nullptr)
    {
        QX_PRINT("Bad awards data");
        return;
    }
    // Bands are matched to the entries before any row is made, because CreateRow and
    // SetupConnector look up prizes and the player's place by them.
    NLeaderboard::AssignBandings(m_topQuery, awards);
    NLeaderboard::AssignBanding(m_ownEntry, awards);
    m_list->SetHeight(listHeight);
    m_list->SetClipRect(true, 0.0f, 0.0f, LSParts::kListWidth, listHeight);
    // The shorter layout starts 40 lower, which matches the height taken off for the message: at H
    // 320 the list ends at 43 with either layout.
    if (look.shorter)
        m_list->SetY(-H / 2.0f + 133.0f);
    else
        m_list->SetY(-H / 2.0f + 93.0f);
    // Needs the list's final height and y, set just above; the titles are placed from them and
    // leave m_titlesTop for the message below.
    SetupLeaderboards(listHeight);
    // Over the lists the message ends just above the column titles; bottom-aligned, its leading line breaks
    // count in its height and push its lines up, not down over the titles.
    if (m_status != 0)
    {
        m_messageText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        m_messageText->SetPosition(0.0f, m_titlesTop - LSParts::kMessageAboveTitles);
    }
    if (m_status == NLeaderboard::EError::NO_SESSION)
    {
        // The sign-in button in the footer.
        SSpriteInfo *sprite =
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "velo_button") : nullptr;
        auto *signIn = new CSpriteButton(m_pInput, "CloudConnect", sprite, true, 0.0f, H / 2.0f - 30.0f);
        signIn->AddDelegate({0xF, eButtonEvent_Clicked, this});
        CTextObject *label = MakeText("verodizu_30_grey_stroke",
                                      m_ownEntry.score < NLeaderboard::GetMinimumScore() ? "SIGN IN" : "SUBMIT SCORE",
                                      0.8f);
        signIn->AddChild(label);
        m_footer->AddChild(signIn);
        // Noted both as an object and, below, as a button, so that ClearResult first unregisters
        // and then deletes it.
        m_resultObjects.push_back(signIn);
        AddButton(signIn);
        m_resultButtons.push_back(signIn);
        // Has to be called before the change to eRevealing, since the popup is opened in eLoading
        // or eReady only.
        ShowSignInPopup();
    }
    (void)W;
    SetSubState(eRevealing);
}

// Makes the badge of a band in the asked size, for a row as well as for the band column. Null is a
// normal answer, given for a band without a badge, and callers have to test for it.
CBasePositionableObject *CLeaderboardScreen::MakeBadge(const SWeeklyAwardInfo &band, std::uint32_t displayType)
{
    if (band.badge.empty())
        return nullptr;
    SBadgeWinData badge;
    badge.id = band.badge;
    badge.type = NLeaderboard::GetTypeName(static_cast<int>(m_tab));
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    return NBadges::GetBadgeDisplayObj(badge, m_pSystemPointers, NHudText::Font(m_pFontManager, "verodizu_20"),
                                       displayType, 0,
                                       profile != nullptr ? profile->m_levels.LeaderboardCountryCode : std::string(),
                                       false);
}

// Used for a new row and again when fresh statistics arrive. An existing flag just changes its
// sprite; a country without a flag leaves the row as it was.
void CLeaderboardScreen::MakeFlag(CLeaderboardUIListItem &row)
{
    SSpriteInfo *sprite = NPlayerStats::GetCountryFlagSprite(row.entry.stats.CountryCode, m_pTextureManager);
    if (sprite == nullptr)
        return;
    if (row.flag != nullptr)
    {
        row.flag->SetSpriteInfo(sprite, true);
        return;
    }
    row.flag = new CSprite(sprite);
    row.flag->SetPosition(-row.GetScaledWidth() / 2.0f + 125.0f, 0.0f);
    row.flag->SetScale(0.9f, 0.9f);
    row.content->AddChild(row.flag);
}

// Unlike the flag, an avatar is built anew each time and the old one deleted first. It takes the
// same place as the flag, 125 from the row's left end, as the two belong to different tabs.
void CLeaderboardScreen::MakeAvatar(CLeaderboardUIListItem &row)
{
    if (row.avatar != nullptr)
        LSParts::DeleteTree(row.avatar);
    CAssetBag *bag = GetAssetBag().get();
    row.avatar = NPlayerStats::CreateAvatar(row.entry.stats, &bag, m_pSystemPointers, false);
    if (row.avatar == nullptr)
        return;
    row.avatar->SetPosition(-row.GetScaledWidth() / 2.0f + 125.0f, 0.0f);
    row.avatar->SetScale(0.35f, 0.35f);
    row.content->AddChild(row.avatar);
}

// Builds one row from back to front: the player's frame, the coloured button over the full row,
// and then a holder with the texts and pictures. The caller puts the row into a tree, while the
// button is already registered here. Setting own marks the row as the player's even without an id
// to compare.
CLeaderboardUIListItem *CLeaderboardScreen::CreateRow(const NLeaderboard::SEntry &entry, const CRGBA &colour, bool own)
{
    auto *row = new CLeaderboardUIListItem(m_pSystemPointers, LSParts::kListWidth, LSParts::kRowHeight);
    row->entry = entry;
    const float w = LSParts::kListWidth;
    const float h = LSParts::kRowHeight;
    CRGBA fill = colour;
    const std::string self = SelfID();
    // While signed out the own id is empty and would match an entry that has no id, hence the test
    // for empty.
    if (own || (!self.empty() && entry.stats.QXID == self))
    {
        // Two larger than the row in both directions, which leaves a border of 1 around it and
        // laps over the rows above and below.
        row->frame = new CColouredQuad(0.0f, 0.0f, w + 2.0f, h + 2.0f);
        row->frame->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        row->AddChild(row->frame);
        fill = NLeaderboardView::ColoursOf(m_tab).own;
    }
    row->button = new CColouredButton(m_pInput, "Stats", true, 0.0f, 0.0f, w, h);
    row->button->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    row->button->SetColour(fill, CSprite::kAllCorners);
    row->button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    row->AddChild(row->button);
    AddButton(row->button);
    m_resultButtons.push_back(row->button);
    row->content = new CBasePositionableObject();
    row->AddChild(row->content);
    const auto leftText = [&](const std::string &text, float x) {
        CTextObject *object =
            PopupParts::MakeText(m_pFontManager, LSParts::kRowFont, text, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        object->SetScale(LSParts::kRowTextScale, LSParts::kRowTextScale);
        object->SetPosition(x, 0.0f);
        row->content->AddChild(object);
        return object;
    };
    if (entry.rank != -1)
        row->rankText = leftText(NLeaderboardView::RankText(entry.rank), -w / 2.0f + 5.0f);
    // The prize of the row's band: its badge and, but on Prestige, its medallions.
    const CWeeklyAwardsDataList *awards = Awards();
    const bool prestige = m_tab == NLeaderboard::EType::LADDER_RATING;
    // A score below the tab's threshold shows no prize, even if a band was assigned to it.
    if (entry.score >= NLeaderboardView::Threshold(m_tab))
        if (const SWeeklyAwardInfo *band = LSParts::BandOf(awards, entry.banding))
        {
            row->badge = MakeBadge(*band, BADGE_DISPLAY_TINY);
            if (row->badge != nullptr)
            {
                // Without medallions beside it the Prestige badge moves toward the middle of the
                // prize column: it stands at -88 instead of -110.
                row->badge->SetPosition(-w / 2.0f + (prestige ? 87.0f : 65.0f), 0.0f);
                row->content->AddChild(row->badge);
            }
            // The medallions as a white grouped number without icon.
            if (!prestige)
            {
                row->medallions = new CValueDisplay(band->medallions, NHudText::Font(m_pFontManager, LSParts::kRowFont),
                                                    m_pSystemPointers, CValueDisplay::kAlignLeft,
                                                    CValueDisplay::kIconLeft, eValueDisplayType_WhiteGrouped, "",
                                                    "", false);
                // The number starts further left when there is no badge, to use the free space.
                row->medallions->SetPosition(-w / 2.0f + (row->badge != nullptr ? 75.0f : 67.0f), 0.0f);
                row->medallions->SetScale(LSParts::kRowTextScale, LSParts::kRowTextScale);
                row->content->AddChild(row->medallions);
            }
        }
    if (m_tab == NLeaderboard::EType::WORLD)
        MakeFlag(*row);
    if (m_tab == NLeaderboard::EType::FRIENDS)
        MakeAvatar(*row);
    row->nameText = leftText(entry.stats.Name, -w / 2.0f + 152.0f);
    // Cut at the width, inside a word too: a name without spaces must not run into the score.
    row->nameText->TruncateWithSuffix(std::string(), LSParts::kNameWidth);
    // A score of -1 stands for none and its short text begins 15 further right, at 90 instead of
    // 75.
    row->scoreText = leftText(NLeaderboardView::ScoreText(entry.score, m_tab),
                              entry.score == -1 ? w / 2.0f - 85.0f : w / 2.0f - 100.0f);
    // Every digit stays: a score as long as 2^63 - 1 shrinks instead of running into the banding column.
    row->scoreText->ShrinkToWidth(LSParts::kScoreWidth, 0.0f);
    return row;
}

// Takes over name, country and avatar from fresh statistics. Rank, score and band stay as the
// leaderboard gave them.
void CLeaderboardScreen::RefreshRow(CLeaderboardUIListItem &row, const SPlayerStats &stats)
{
    row.entry.stats = stats;
    if (m_tab == NLeaderboard::EType::WORLD)
        MakeFlag(row);
    if (m_tab == NLeaderboard::EType::FRIENDS)
        MakeAvatar(row);
    if (row.nameText != nullptr)
        row.nameText->SetText(stats.Name);
    else
    {
        row.nameText = PopupParts::MakeText(m_pFontManager, LSParts::kRowFont, stats.Name, SPRITE_ALIGNMENT_LEFT,
                                            SPRITE_ALIGNMENT_CENTRE);
        row.nameText->SetScale(LSParts::kRowTextScale, LSParts::kRowTextScale);
        row.nameText->SetPosition(-row.GetScaledWidth() / 2.0f + 152.0f, 0.0f);
        row.content->AddChild(row.nameText);
    }
    // The new text is the full name again, so it has to be cut again to stay clear of the score.
    row.nameText->TruncateWithSuffix(std::string(), LSParts::kNameWidth);
    // New parts take the row's alpha on the next frame.
    row.alpha = -1.0f;
}

void CLeaderboardScreen::HandleEvent(CPlayerStatsReceivedEvent *event, bool &)
{
    // A failed answer carries an empty record: the row keeps what the leaderboard gave it.
    if (event == nullptr || !event->Success || event->Stats.QXID.empty())
        return;
    // The entries are updated at once, so that OpenPlayerStats hands out the new statistics even
    // before the row has changed.
    for (NLeaderboard::SEntry &entry : m_topQuery.entries)
        if (entry.stats.QXID == event->Stats.QXID)
            entry.stats = event->Stats;
    // The row changes its parts on the next frame, outside the walk over the display tree (an answer may come
    // from a row's own step).
    m_statsAnswers.push_back(event->Stats);
}

// Applies the answers collected since the last frame. An id that has no row in the list is passed
// over.
void CLeaderboardScreen::RefreshRows()
{
    std::vector<SPlayerStats> answers;
    // The swap empties the queue before the work starts, so an answer that comes in during a
    // refresh waits for the next frame instead of changing the vector being walked.
    answers.swap(m_statsAnswers);
    for (const SPlayerStats &stats : answers)
        for (CLeaderboardUIListItem *row : GetRows())
            if (row->entry.stats.QXID == stats.QXID)
            {
                RefreshRow(*row, stats);
                break;
            }
}

// Needs the list's final position. Besides the titles it leaves m_titlesTop, the y in the root
// above which ShowResult ends its message.
void CLeaderboardScreen::SetupTitles(float listOffset)
{
    // The titles pop in letter by letter with the lists; they sit 8 above the list's top, in the header, each
    // over its column (the rank, the prize's badge, the name, the score).
    m_titles = new CExplodedPoppingObject(m_pSystemPointers, 0, 0, static_cast<TRANSITION_TYPE>(6),
                                          static_cast<TRANSITION_TYPE>(0), 0.2f, 0.05f);
    m_header->AddChild(m_titles);
    // The list's y counts from the root and the titles hang in the header, so the header's resting
    // place is taken off: a list at -67 and a header at -128 give 53.
    m_titles->SetPosition(0.0f, m_list->GetPosition().y - LSParts::kTitlesAboveList - LSParts::HeaderY());
    const float l = m_list->GetScaledWidth();
    const CRGBA colour(61, 149, 220, 255);
    // The offsets for rank, name and score repeat those of CreateRow. A column moved there has to
    // be moved here as well.
    const std::pair<const char *, float> titles[] = {{"RANK", -l / 2.0f + 5.0f},
                                                     {"PRIZE", -l / 2.0f + 55.0f},
                                                     {"NAME", -l / 2.0f + 152.0f},
                                                     {"MEDALLIONS", l / 2.0f - 100.0f}};
    const boost::shared_ptr<CFont> font = NHudText::Font(m_pFontManager, LSParts::kTitleFont);
    constexpr float kTitleScale = 0.9f;
    for (const auto &[title, x] : titles)
    {
        auto *text = new CExplodedTextObject(font, title);
        text->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        text->SetScale(kTitleScale, kTitleScale);
        // The list may stand off centre to leave room for the band column, while the header does
        // not, so the list's offset is added here.
        text->SetPosition(listOffset + x, 0.0f);
        text->SetColour(colour);
        m_titles->AddChild(text);
        m_titles->AddExplodedText(text);
    }
    // The titles are one line each, laid out only when first drawn: their height is the font's line.
    m_titlesTop = m_list->GetPosition().y - LSParts::kTitlesAboveList -
                  (font ? font->GetLineHeight() * kTitleScale : 0.0f);
}

// Fills the list, the own row and the band column from the answers. The titles come first, as soon
// as the list has its x.
void CLeaderboardScreen::SetupLeaderboards(float listHeight)
{
    const float W = LSParts::Width();
    const float H = LSParts::Height();
    const float offset = NLeaderboardView::ListOffset(m_tab, W, m_bandList->GetScaledWidth());
    m_list->SetX(offset);
    SetupTitles(offset);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (m_tab == NLeaderboard::EType::REGION && profile != nullptr)
        if (SSpriteInfo *flag = NPlayerStats::GetCountryFlagSprite(profile->m_levels.LeaderboardCountryCode,
                                                                   m_pTextureManager))
            for (const float x : {-110.0f, 110.0f})
            {
                auto *sprite = new CSprite(flag);
                sprite->SetPosition(x, -2.0f);
                m_header->AddChild(sprite);
                m_resultObjects.push_back(sprite);
            }
    const SPlayerStats selfStats = profile != nullptr ? profile->GetPlayerStats(true) : SPlayerStats();
    const std::vector<NLeaderboardView::SRow> rows =
        NLeaderboardView::BuildRows(m_topQuery.entries, m_ownEntry, SelfID(), m_tab, selfStats);
    std::vector<CLeaderboardUIListItem *> players;
    for (const NLeaderboardView::SRow &row : rows)
    {
        CLeaderboardUIListItem *item = CreateRow(row.entry, row.colour, false);
        m_list->AddItem(item);
        // Noted for the drawing order below. An empty id is left out, or rows without an id would
        // count as the player's.
        if (!selfStats.QXID.empty() && row.entry.stats.QXID == selfStats.QXID)
            players.push_back(item);
    }
    // Tops the list up with blank items to the number of whole rows that fit: a height of 110
    // takes 5, so a board of 3 players gets 2 blanks.
    const int fit = static_cast<int>(std::floor(listHeight / LSParts::kRowHeight));
    while (m_list->GetItemCount() < fit)
        m_list->AddItem(new CUIListItem(LSParts::kListWidth, LSParts::kRowHeight));
    m_list->Relayout();
    // The player's rows are drawn last: their frame overlaps the neighbours.
    for (CLeaderboardUIListItem *item : players)
    {
        // Taking the row out and adding it again changes the order of drawing only; its place in
        // the list was set by Relayout just before.
        m_list->RemoveChild(item);
        m_list->AddChild(item);
    }

    const NLeaderboardView::SColours colours = NLeaderboardView::ColoursOf(m_tab);
    // Made in addition to the list, so a player who is also among the top scores appears twice. It
    // stands still below the list while the list scrolls.
    m_ownRow = CreateRow(m_ownEntry, colours.odd, true);
    m_ownRow->SetPosition(offset, H / 2.0f - 80.0f);
    m_content->AddChild(m_ownRow);
    m_resultObjects.push_back(m_ownRow);
    // The own row's rank and name, read by name (a row without a rank has no rank text).
    if (m_ownRow->rankText != nullptr)
        RegisterText(kOwnRowTexts[0], m_ownRow->rankText);
    if (m_ownRow->nameText != nullptr)
        RegisterText(kOwnRowTexts[1], m_ownRow->nameText);

    // The friends board has no bands, so its column and connector are left out.
    if (m_tab != NLeaderboard::EType::FRIENDS)
        SetupBanding();
}

CUIListItem *CLeaderboardScreen::CreateBandingItem(const NLeaderboard::SEntry &entry)
{
    const float w = m_bandList->m_cellWidth;
    auto *item = new CUIListItem(w, m_bandList->m_cellHeight);
    const CWeeklyAwardsDataList *awards = Awards();
    const SWeeklyAwardInfo *band = LSParts::BandOf(awards, entry.banding);
    if (band != nullptr && !band->badge.empty())
    {
        // Stands at the same x as the upright bar that SetupBanding draws, so it reads as a mark
        // on that bar.
        auto *tick = new CColouredQuad(-w / 2.0f + 16.0f, 0.0f, 6.0f, 2.0f);
        tick->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        tick->SetColour(NLeaderboardView::ColoursOf(m_tab).bar, CSprite::kAllCorners);
        item->AddChild(tick);
        // Right of the value, clear of the list beside the column.
        if (CBasePositionableObject *badge = MakeBadge(*band, BADGE_DISPLAY_SMALL))
        {
            badge->SetScale(0.8f, 0.8f);
            badge->SetPosition(w / 2.0f - 25.0f, 0.0f);
            item->AddChild(badge);
        }
    }
    // A missing or invalid score counts as 0. One below the shown minimum is raised to it on
    // Prestige and becomes 0 elsewhere, and 0 is displayed as a dash.
    std::int64_t value = entry.score == -1 || !entry.valid ? 0 : NLeaderboardView::DisplayScore(entry.score, m_tab);
    const bool prestige = m_tab == NLeaderboard::EType::LADDER_RATING;
    if (value < NLeaderboardView::ShownMinimum(m_tab))
        value = prestige ? NLeaderboardView::ShownMinimum(m_tab) : 0;
    auto *shown = new CValueDisplay(value, NHudText::Font(m_pFontManager, LSParts::kRowFont), m_pSystemPointers,
                                    CValueDisplay::kAlignLeft, CValueDisplay::kIconLeft, eValueDisplayType_Plain, "", "",
                                    prestige);
    shown->SetZeroText(true, "-", true);
    shown->SetPosition(-w / 2.0f + 25.0f, 0.0f);
    shown->SetScale(0.65f, 0.65f);
    item->AddChild(shown);
    return item;
}

void CLeaderboardScreen::SetupBanding()
{
    // The column: the first 8 bands (all on Prestige), each with the score that reaches it.
    const CWeeklyAwardsDataList *awards = Awards();
    // Also handles an answer with fewer bands than the column could show, since it starts from the
    // number received.
    const std::size_t taken = NLeaderboardView::BandingRowsTaken(m_bandQuery.entries.size(), m_tab);
    std::vector<std::int64_t> rowScores;
    std::vector<std::int64_t> rowBands;
    for (std::size_t i = 0; i < taken; ++i)
    {
        // A copy, because the score may be replaced below and the query's own entry should keep
        // the one it was sent with.
        NLeaderboard::SEntry entry = m_bandQuery.entries[i];
        const SWeeklyAwardInfo *band = LSParts::BandOf(awards, entry.banding);
        if (band == nullptr)
            continue;
        // The band's maximum serves as an index into the top scores: with a maximum of 9 the score
        // of entry 9, the tenth place, is what reaches the band. If the list is shorter or that
        // entry is not valid, the score from the banding answer stays.
        if (band->maximum >= 0 && static_cast<std::size_t>(band->maximum) < m_topQuery.entries.size() &&
            m_topQuery.entries[static_cast<std::size_t>(band->maximum)].valid)
            entry.score = m_topQuery.entries[static_cast<std::size_t>(band->maximum)].score;
        m_bandList->AddItem(CreateBandingItem(entry));
        // Scores, bands and list items are added in step, so the same index means the same band in
        // all of them. A band without an award is skipped in all three.
        rowScores.push_back(entry.score);
        rowBands.push_back(entry.banding);
        ++m_bandingRows;
    }
    m_bandList->Relayout();
    // The better bands close together at the top, the lower ones spread out.
    const float cell = m_bandList->m_cellHeight;
    const bool tablet = GetScreenMetrics()->deviceClass != SScreenMetrics::kDevicePhone;
    const std::vector<float> offsets =
        NLeaderboardView::BandingOffsets(m_bandingRows, m_bandList->GetScaledHeight(), tablet, m_tab);
    std::vector<float> rowY;
    for (std::size_t i = 0; i < offsets.size(); ++i)
    {
        // Items count y from the list's top, while rowY holds the same heights in the content's
        // coordinates, which the connector needs because it is drawn there.
        m_bandList->GetItem(static_cast<int>(i))->SetY(cell / 2.0f + offsets[i]);
        rowY.push_back(m_bandList->GetPosition().y + cell / 2.0f + offsets[i]);
    }
    const NLeaderboardView::SColours colours = NLeaderboardView::ColoursOf(m_tab);
    const float last = offsets.empty() ? 0.0f : cell / 2.0f + offsets.back();
    // Begins 1 above the column and is 20 longer than the way to the last band, so it ends 19
    // below that band. SetupConnector works with the same 19 and the same x.
    auto *bar = new CColouredQuad(m_bandList->GetPosition().x - m_bandList->m_cellWidth / 2.0f + 16.0f,
                                  m_bandList->GetPosition().y - 1.0f, 2.0f, last + 20.0f);
    bar->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    bar->SetColour(colours.bar, CSprite::kAllCorners);
    m_content->AddChildAtFront(bar);
    m_resultObjects.push_back(bar);
    // The connector is drawn for a player with a score and an entry. At least one band is required
    // too, because SetupConnector reads the last element of rowY.
    if (m_ownEntry.score >= 1 && m_status != NLeaderboard::EError::NO_ENTRY && !rowY.empty())
        SetupConnector(rowY, rowScores, rowBands);
}

// Draws the line that leads from the bar, at the height of the player's standing, to the own row
// under the list. It needs m_ownRow in place and the three vectors in step.
void CLeaderboardScreen::SetupConnector(const std::vector<float> &rowY, const std::vector<std::int64_t> &rowScores,
                                        const std::vector<std::int64_t> &rowBands)
{
    std::int32_t ownRow = -1;
    // The row stays -1 when the player has no band or one that the column does not show;
    // ConnectorY is given the score and the bar's end for placing the line then.
    for (std::size_t i = 0; i < rowBands.size(); ++i)
        if (m_ownEntry.banding >= 0 && rowBands[i] == m_ownEntry.banding)
            ownRow = static_cast<std::int32_t>(i);
    const float barX = m_bandList->GetPosition().x - m_bandList->m_cellWidth / 2.0f + 16.0f;
    // The bar's lower end.
    const float barEnd = rowY.back() + 19.0f;
    const float y = NLeaderboardView::ConnectorY(rowY, rowScores, ownRow, m_ownEntry.score, barEnd);
    const float rowLeft = m_ownRow->GetPosition().x - m_ownRow->GetScaledWidth() / 2.0f;
    const float rowY0 = m_ownRow->GetPosition().y;
    // Half way between the bar and the row, but at least 8 from the bar: from -209 to a row
    // starting at -175 the gap is 34 and the bend lies at -192, while a gap of 10 would still give
    // 8.
    const float middle = barX + std::max(8.0f, (rowLeft - barX) / 2.0f);
    const CRGBA colour = NLeaderboardView::ColoursOf(m_tab).bar;
    // From the bar toward the list, down to the own row, and along to it.
    const std::array<std::array<float, 4>, 3> lines = {{
        {barX, y - 1.0f, middle - barX + 1.0f, 2.0f},
        {middle - 1.0f, std::min(y, rowY0) - 1.0f, 2.0f, std::abs(rowY0 - y) + 2.0f},
        {middle - 1.0f, rowY0 - 1.0f, rowLeft - middle + 1.0f, 2.0f},
    }};
    for (const auto &line : lines)
    {
        // The width can come out negative when the own row begins left of the bend, and is then
        // drawn as nothing. The upright part uses the smaller y and the absolute distance, so it
        // works whether the own row is below or above.
        auto *quad = new CColouredQuad(line[0], line[1], std::max(0.0f, line[2]), line[3]);
        quad->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        quad->SetColour(colour, CSprite::kAllCorners);
        m_content->AddChildAtFront(quad);
        m_resultObjects.push_back(quad);
        // A second reference for looking the lines up; m_resultObjects is the list they are
        // deleted from.
        m_connector.push_back(quad);
    }
    // The column is drawn above the lines.
    m_content->RemoveChild(m_bandList);
    m_content->AddChild(m_bandList);
}

// ---- Input ----

void CLeaderboardScreen::HandleInput(const GameTime &time)
{
    // During slides, and while a popup lies over the screen, input is ignored, so a moving button
    // cannot be pressed.
    if (m_subState != eLoading && m_subState != eReady)
        return;
    // A pressed flashing button plays its flash to the end before it acts, and meanwhile neither
    // the list nor another button reacts.
    if (m_pending.IsHolding())
    {
        if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        {
            // Released before the action, so that the code it calls no longer finds a button held;
            // ShowSignInPopup, for one, refuses while there is one.
            m_pending.Clear();
            HandleButton(finished);
        }
        return;
    }
    if (m_list != nullptr)
        m_list->Update(time, true);
    ProcessButtons(this);
}

void CLeaderboardScreen::Draw()
{
    if (m_root)
        m_root->Render(true);
}

// A flashing button is only noted here and acts from HandleInput once its flash is over; other
// buttons act at once.
void CLeaderboardScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        m_pending.Hold(flashing);
        return;
    }
    HandleButton(button);
}

// Carries out a press by the button's name. The names must match those given in Init, CreateRow
// and ShowResult, and the tab names those of the view's table.
void CLeaderboardScreen::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (name == "Back")
        TransitionOut();
    else if (name == "Info")
    {
        // The popup is just noted here; OnTransitionDone opens it when the panels have slid out.
        m_pendingPopup = CBadgeInfoScreen::kName;
        SetSubState(eHidingForPopup);
    }
    else if (name == "Stats")
    {
        C_GameSFXManager::GetInstance()->Play(C_GameSFXManager::GetSoundIndex("TAP"));
        auto *object = dynamic_cast<CBasePositionableObject *>(button);
        // The row buttons all share one name, so the player is found by climbing from the button
        // to the row that holds it.
        for (CBasePositionableObject *at = object != nullptr ? object->GetParent() : nullptr; at != nullptr;
             at = at->GetParent())
            if (auto *row = dynamic_cast<CLeaderboardUIListItem *>(at))
            {
                OpenPlayerStats(row->entry.stats.QXID);
                break;
            }
    }
    else if (name == "PrestigeLBInfo")
    {
        if (profile != nullptr)
            profile->MarkFeatureSeen("PRESTIGE_LB");
        ShowAlert("PRESTIGE LEADERBOARD", m_pLoc != nullptr ? m_pLoc->GetText(111u) : std::string(), 0);
    }
    else if (name == "CloudConnect")
        AccountSignIn::StartFromMenuScreen(m_pSystemPointers, dynamic_cast<CBasePositionableObject *>(button),
                                           "Leaderboard");
    else if (name.find("Type_") != std::string::npos)
    {
        // A tab can be changed only on a board that is ready. In eLoading TransitionOut would
        // choose eLeaving, and the press would close the screen instead of changing the tab.
        if (m_subState != eReady)
            return;
        // Starts as the current tab, so a name that is not recognised, or Prestige without a
        // season, ends at the comparison below without a change.
        NLeaderboard::EType tab = m_tab;
        if (name == "Type_Prestige")
        {
            if (profile != nullptr && !profile->m_social.CurrentSeason.Id.empty())
            {
                tab = NLeaderboard::EType::LADDER_RATING;
                // The explanation comes up by itself on the first visit; afterwards the
                // information button shows the same text.
                if (!profile->IsNewFeatureSeen("PRESTIGE_LB"))
                {
                    profile->MarkFeatureSeen("PRESTIGE_LB");
                    ShowAlert("PRESTIGE LEADERBOARD", m_pLoc != nullptr ? m_pLoc->GetText(111u) : std::string(), 0);
                }
            }
            else
                ShowAlert("NO ACTIVE PRESTIGE LEADERBOARD!",
                          "Unable to find an active Prestige Leaderboard. Please try again later.", 0);
        }
        else
            NLeaderboardView::TabOfButton(name, tab);
        // Pressing the tab already shown does nothing, so it does not load the board again.
        if (tab == m_tab)
            return;
        ChooseTab(tab);
        m_previousTab = m_tab;
        m_tab = tab;
        // Together with eReady, tested above, this makes the hiding slide end in a load of the new
        // tab. The old rows stay until that load clears them, while the header follows the new tab
        // at once.
        m_reload = true;
        TransitionOut();
        if (m_rewardsText != nullptr)
            m_rewardsText->SetText(NLeaderboardView::TabOf(tab).rewards);
    }
}

// With one of these screens open the key is not taken here and false is returned; the board must
// not leave from beneath them.
bool CLeaderboardScreen::HandleBackButton()
{
    CBaseScreen *top = m_pScreenManager;
    for (const char *name :
         {"BadgeInfoScreen", "SignInPopup", "PlayerStatsScreen", "StoreScreen", "QXLoginInputBlockingScreen"})
        if (top != nullptr && top->FindChildScreen(name) != nullptr)
            return false;
    TransitionOut();
    return true;
}

// ---- Popups ----

void CLeaderboardScreen::ShowAlert(const std::string &title, const std::string &text, std::int32_t alignment)
{
    // A local record: the alert has to copy its texts while AddScreen runs.
    SAlertScreenData alert;
    alert.sTitle = title;
    alert.sText = text;
    alert.eTextAlignment = alignment;
    alert.fTextWidth = 0.9f;
    CZorbsBaseScreen *screen = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    // Added to the parent, not to this screen. Without a parent the new alert is deleted again,
    // which is harmless for null.
    if (screen != nullptr && GetParent() != nullptr)
        GetParent()->AddScreen(screen, &alert, 0, LSParts::kPopupPriority);
    else
        delete screen;
}

// Asks for a sign-in once: the profile remembers that the prompt was shown, and this is noted only
// if the popup did open, so a failed attempt is repeated on a later load.
void CLeaderboardScreen::ShowSignInPopup()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || profile->m_bLeaderboardSignInPromptShown ||
        (m_subState != eLoading && m_subState != eReady) || m_pending.IsHolding())
        return;
    SSignInPopupData record;
    record.sTitle = "SIGN IN";
    record.sButtonText = "SIGN IN";
    // The popup reports its button to this screen, which therefore has to stay alive as long as
    // the popup can call it.
    record.pCloudButtonDelegate = this;
    record.sOrigin = "LeaderboardPopup";
    record.sText = NLeaderboardView::PromptText(m_ownEntry.score, m_ownEntry.banding);
    if (AccountSignIn::OpenSignInPopup(m_pSystemPointers, m_signInData, record))
        profile->m_bLeaderboardSignInPromptShown = true;
}

// Finds the statistics for an id: the own entry for the player, otherwise the loaded top scores.
// An id found in neither opens nothing.
void CLeaderboardScreen::OpenPlayerStats(const std::string &userID)
{
    auto data = std::make_unique<SPlayerStatsScreenData>();
    // Only the replay row: the player's own statistics here come without the profile actions and the avatar choice.
    data->showReplays = true;
    // The first comparison also matches while signed out, when the id can be empty on both sides;
    // the second needs an id.
    if (userID == m_ownEntry.stats.QXID || (!userID.empty() && userID == SelfID()))
        data->stats = m_ownEntry.stats;
    else
    {
        const NLeaderboard::SEntry *match = nullptr;
        for (const NLeaderboard::SEntry &entry : m_topQuery.entries)
            if (entry.stats.QXID == userID)
                match = &entry;
        if (match == nullptr)
            return;
        data->stats = match->stats;
    }
    CZorbsBaseScreen *screen = GetScreenForParadigm("PlayerStatsScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (screen == nullptr)
        return;
    // Kept in a member because the popup is handed a bare pointer. It is replaced only after the
    // new screen exists, which frees the record of the previous popup.
    m_statsData = std::move(data);
    AddScreen(screen, m_statsData.get(), 0, LSParts::kPopupPriority);
}

// ---- Main-menu operations ----

void CLeaderboardScreen::TransitionOut()
{
    // A ready board first hides its content and then leaves or reloads. In other states the
    // content is not fully in view, and the panels go at once.
    SetSubState(m_subState == eReady ? eHiding : eLeaving);
}

// Unlike the Back button, which still goes on to the target the opener named, this forgets the
// target and returns to the menu. Clearing it after the slide has begun is early enough, since
// Leave reads it at the end.
void CLeaderboardScreen::GoBack()
{
    TransitionOut();
    m_sNextScreenName.clear();
}

// Answers a request to go to another screen. True means that it is being dealt with; for a name it
// does not know it returns false and leaves the data with the caller.
bool CLeaderboardScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    if (screenName == "StoreScreen")
    {
        // When not idle the screen hides itself and opens the store over it, keeping the data in a
        // member until the slide is over.
        if (m_subState != eIdle)
        {
            m_pNextScreenData = std::move(data);
            m_pendingPopup = "StoreScreen";
            SetSubState(eHidingForPopup);
            return true;
        }
        // When idle there is a popup over the screen, so the request is passed on to the badge
        // information, if that is the one open. The data is not touched here otherwise.
        auto *badges =
            m_pScreenManager != nullptr ? dynamic_cast<CMainMenuSubScreen *>(FindChildScreen(CBadgeInfoScreen::kName))
                                        : nullptr;
        return badges != nullptr && badges->CloseToScreen("StoreScreen", data);
    }
    if (screenName == "ReplaySelectScreen")
    {
        // The data is taken (true), as the sub-screen contract asks of a screen that leaves with it.
        m_pendingPopup.clear();
        m_sNextScreenName = screenName;
        m_pNextScreenData = std::move(data);
        // A reload still waiting from a tab change would turn the end of the hiding slide into a
        // new load, and the replay browser would not open.
        m_reload = false;
        SetSubState(m_subState == eReady ? eHiding : eLeaving);
        return true;
    }
    QX_PRINT("Unhandled target screen: '%s'.", screenName.c_str());
    return false;
}

// Called when the popup above has gone. The panels slide back in and the screen goes on in
// m_returnState, whichever popup it was.
bool CLeaderboardScreen::Resume(const std::string &)
{
    SetSubState(eReturning);
    return true;
}
