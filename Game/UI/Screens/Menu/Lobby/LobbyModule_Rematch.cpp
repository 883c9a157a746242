#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Rematch.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Game/UI/Widgets/CannedChat/CannedChatMessageDisplay.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PlayerCard/PlayerCard.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Game/UI/Screens/Menu/Lobby/RematchRules.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/SharePopup.h"
#include "Game/Definitions/Settings/PowersSession.h"
#include "Game/Definitions/Settings/PowersSettings.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <random>

namespace
{
constexpr const char *kRematchSheet = "lobby_screen";
constexpr float kDefaultGraceSeconds = 5.0f;
constexpr const char *kYesFirst[] = {"Lets go!", "Again?", "I'll play"};
constexpr const char *kYesSecond[] = {"OK", "Yep", "Me too"};
constexpr const char *kNoPhrases[] = {"Gotta go", "Maybe later", "Can't now!"};
// The phrases offered after a match, and where the chat sits from the centre group's place.
constexpr std::uint32_t kRematchChatLocation = 4;
constexpr float kChatBubbleOffsetX = 100.0f;
constexpr float kChatPickerOffsetY = -35.0f;
constexpr const char *kDisconnectedTitle = "DISCONNECTED";
constexpr const char *kDisconnectedText =
    "Your connection to the game has been lost. Please ensure you have a strong internet connection.";

struct SCategoryLabel
{
    Powers::category_t category;
    const char *label;
};
constexpr SCategoryLabel kXPLabels[] = {{2, "Track: "}, {3, "Tower: "}, {4, "Zorb: "}, {5, "Sabotage: "}, {6, "Eco: "}};

float ScreenHeight()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    return metrics != nullptr ? static_cast<float>(metrics->fullLogicalHeight) : 320.0f;
}

float ReadGraceSeconds()
{
    const json_spirit::mValue settings = QXSKUSettings::Instance().GetSetting("network", false);
    if (settings.type() != json_spirit::obj_type)
        return kDefaultGraceSeconds;
    const auto found = settings.get_obj().find("rematch_grace_timer");
    if (found == settings.get_obj().end())
        return kDefaultGraceSeconds;
    const json_spirit::mValue &value = found->second;
    const double seconds = value.type() == json_spirit::int_type    ? static_cast<double>(value.get_int())
                           : value.type() == json_spirit::real_type ? value.get_real()
                                                                    : -1.0;
    // A setting out of range keeps the default.
    return seconds >= 0.0 && seconds <= 600.0 ? static_cast<float>(seconds) : kDefaultGraceSeconds;
}

// The row's match XP split into its base and bonus; XP granted afterwards (an advert's) joins the bonus.
std::string XPRow(const char *label, std::uint64_t amount, float multiplier, std::uint64_t granted = 0)
{
    const auto xp = static_cast<std::int64_t>(std::min<std::uint64_t>(amount, INT64_MAX));
    const RematchRules::SXPSplit split = RematchRules::SplitXP(xp, multiplier);
    const auto extra = static_cast<std::int64_t>(std::min<std::uint64_t>(granted, INT64_MAX - split.bonus));
    return std::string(label) + std::to_string(split.base) + " + " + std::to_string(split.bonus + extra);
}
} // namespace

CLobbyModule_Rematch::CLobbyModule_Rematch(eLobbyState lobbyState, eLobbyState nextLobbyState,
                                           const SLobbyModuleData &data)
      : CLobbyModule(lobbyState, nextLobbyState, data)
{
    m_graceDuration = ReadGraceSeconds();
    BuildWidgets();
    BuildXPRows();
    BuildChat();
    CEventManager *events = m_data.pointers != nullptr ? m_data.pointers->m_pEventManager : nullptr;
    if (events != nullptr)
    {
        CObserver<CAdRewardEvent>::Subscribe(events);
        CObserver<CAdEndedEvent>::Subscribe(events);
        CObserver<CAdWillNotShow>::Subscribe(events);
        CObserver<CBonusXpFromAdEvent>::Subscribe(events);
        CObserver<ScreenResizedEvent>::Subscribe(events);
        if (m_shareButton != nullptr)
            CObserver<COpenClanChatEvent>::Subscribe(events);
    }
}

CLobbyModule_Rematch::~CLobbyModule_Rematch()
{
    CObserver<CAdRewardEvent>::Subscribe(nullptr);
    CObserver<CAdEndedEvent>::Subscribe(nullptr);
    CObserver<CAdWillNotShow>::Subscribe(nullptr);
    CObserver<CBonusXpFromAdEvent>::Subscribe(nullptr);
    CObserver<COpenClanChatEvent>::Subscribe(nullptr);
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CRematchReadyEvent>::Subscribe(nullptr);
    if (m_data.lobbyScreen != nullptr)
        for (CBaseButton *button : m_buttons)
            m_data.lobbyScreen->RemoveModuleButton(button);
    m_quit.Destroy(m_data);
    LobbyModuleParts::DeleteWidget(m_chatPicker);
    for (CCannedChatMessageDisplay *bubble : m_chatBubbles)
        LobbyModuleParts::DeleteWidget(bubble);
    LobbyModuleParts::DeleteWidget(m_root);
}

std::int32_t CLobbyModule_Rematch::LocalIndex() const
{
    return m_data.lobbyData != nullptr ? m_data.lobbyData->LocalIndex() : 0;
}

std::int32_t CLobbyModule_Rematch::OpponentIndex() const
{
    return 1 - LocalIndex();
}

bool CLobbyModule_Rematch::HasLiveOpponent() const
{
    return m_data.lobbyRules == nullptr || m_data.lobbyRules->m_values.hasLiveOpponent;
}

bool CLobbyModule_Rematch::OpponentGone() const
{
    const SLobbyData *lobby = m_data.lobbyData;
    return lobby != nullptr && lobby->opponentWasConnected && !lobby->opponentConnected;
}

bool CLobbyModule_Rematch::LocalDisconnected() const
{
    return m_data.lobbyData != nullptr && !m_data.lobbyData->connected;
}

bool CLobbyModule_Rematch::CannotAffordEntry() const
{
    const CPlayerProfileV1 *profile = m_data.pointers != nullptr ? m_data.pointers->m_pProfile : nullptr;
    const std::int64_t cost = m_data.room != nullptr ? m_data.room->entryCost : 0;
    return profile != nullptr && static_cast<std::int64_t>(profile->m_levels.Medallions) < cost;
}

bool CLobbyModule_Rematch::ShowsClubOffer() const
{
    const CPlayerProfileV1 *profile = m_data.pointers != nullptr ? m_data.pointers->m_pProfile : nullptr;
    if (m_data.room == nullptr || profile == nullptr)
        return false;
    return RematchRules::ShowsClubOffer(m_data.room->IsClubRoom(), profile->HasClubRoomEntryPremium(),
                                        profile->IsFreeClubEntryAvailable());
}

void CLobbyModule_Rematch::DropClubPanelWhenJoined()
{
    const CPlayerProfileV1 *profile = m_data.pointers != nullptr ? m_data.pointers->m_pProfile : nullptr;
    if (m_clubPanel == nullptr || profile == nullptr || !profile->HasClubRoomEntryPremium())
        return;
    for (auto found = m_buttons.begin(); found != m_buttons.end();)
    {
        if ((*found)->GetName() != kJoinClubName)
        {
            ++found;
            continue;
        }
        if (m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->RemoveModuleButton(*found);
        found = m_buttons.erase(found);
    }
    LobbyModuleParts::DeleteWidget(m_clubPanel);
    m_clubPanel = nullptr;
    if (m_title != nullptr)
        m_title->SetShown(true);
    if (m_rematchButton != nullptr)
        m_rematchButton->SetShown(true);
    if (m_note != nullptr)
        m_note->SetShown(true);
}

void CLobbyModule_Rematch::ShowClanKeys()
{
    const SLobbyData *lobby = m_data.lobbyData;
    const CPlayerProfileV1 *profile = m_data.pointers != nullptr ? m_data.pointers->m_pProfile : nullptr;
    if (lobby == nullptr || profile == nullptr || (lobby->winnerIndex != 0 && lobby->winnerIndex != 1))
        return;
    const SPlayerMatchInfo &opponent = lobby->players[OpponentIndex()];
    const bool localWon = lobby->winnerIndex == LocalIndex();
    if (!RematchRules::ShowsClanKeys(profile->GetGuildID(), opponent.stats.GuildID, localWon,
                                     opponent.rematchCounters[0] + opponent.rematchCounters[1], lobby->isPrivate,
                                     lobby->extraReward))
        return;
    if (auto *card = dynamic_cast<CPlayerCard *>(m_data.playerCards[lobby->winnerIndex]))
        card->ShowKeys(lobby->extraReward);
}

void CLobbyModule_Rematch::HideClanKeys()
{
    for (CBasePositionableObject *object : m_data.playerCards)
        if (auto *card = dynamic_cast<CPlayerCard *>(object))
            card->HideKeys();
}

void CLobbyModule_Rematch::BuildChat()
{
    CGameSystemPointers *pointers = m_data.pointers;
    if (pointers == nullptr || m_data.topLayer == nullptr || m_root == nullptr)
        return;
    const CVec2 centre = m_root->GetPosition();
    for (std::size_t player = 0; player < m_chatBubbles.size(); ++player)
    {
        auto *bubble = new CCannedChatMessageDisplay(pointers, player == 1, false);
        bubble->SetPosition(centre.x + (player == 0 ? -kChatBubbleOffsetX : kChatBubbleOffsetX), centre.y);
        bubble->SetEnabled(false);
        m_data.topLayer->AddChild(bubble);
        m_chatBubbles[player] = bubble;
    }
    m_chatPicker = new CCannedChatChoices(pointers, kRematchChatLocation, false, false);
    m_chatPicker->SetPosition(centre.x, centre.y + kChatPickerOffsetY);
    m_data.topLayer->AddChild(m_chatPicker);
}

void CLobbyModule_Rematch::SetChatBubblesEnabled(bool enabled)
{
    for (CCannedChatMessageDisplay *bubble : m_chatBubbles)
        if (bubble != nullptr)
            bubble->SetEnabled(enabled);
}

void CLobbyModule_Rematch::BuildWidgets()
{
    if (m_data.bottomLayer == nullptr)
        return;
    CGameSystemPointers *pointers = m_data.pointers;
    CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    CFontManager *fonts = pointers != nullptr ? pointers->m_pFontManager : nullptr;
    CInput *input = pointers != nullptr ? pointers->m_pInput : nullptr;
    const auto sprite = [textures](const char *sheet, const char *name) {
        return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    const float width = LobbyModuleParts::ScreenWidth();
    m_root = new CBasePositionableObject();
    m_data.bottomLayer->AddChild(m_root);
    m_root->SetPosition(width * 0.5f, ScreenHeight() * 0.5f + 20.0f);

    const auto text = [&](const std::string &value, const CVec2 &at, const std::string &name) {
        CTextObject *made = PopupParts::MakeText(fonts, PopupParts::kTitleFont, value, SPRITE_ALIGNMENT_CENTRE,
                                                 SPRITE_ALIGNMENT_CENTRE);
        made->SetPosition(at);
        m_root->AddChild(made);
        RegisterOwnText(name, made);
        return made;
    };
    const auto add = [&](CBaseButton *button) {
        m_buttons.push_back(button);
        if (m_data.lobbyScreen != nullptr)
        {
            button->AddDelegate({0xF, eButtonEvent_Clicked, m_data.lobbyScreen->GetButtonDelegate()});
            m_data.lobbyScreen->AddModuleButton(button);
        }
    };
    const auto rectButton = [&](const char *name, const char *label, const CVec2 &at) {
        auto *button = new CSpriteChangeButton(input, name, sprite(kRematchSheet, "rect_button"),
                                               sprite(kRematchSheet, "rect_button_pressed"),
                                               sprite(kRematchSheet, "rect_button_grey"), PopupParts::kClickSound,
                                               false, at.x, at.y);
        m_root->AddChild(button);
        button->AddChild(PopupParts::MakeText(fonts, PopupParts::kTitleFont, label, SPRITE_ALIGNMENT_CENTRE,
                                              SPRITE_ALIGNMENT_CENTRE));
        button->SetDisabled(true, true);
        add(button);
        return button;
    };

    m_title = text("REMATCH?", CVec2(0.0f, 60.0f), "rematch_title");
    m_titleText = "REMATCH?";
    const bool free = m_data.room == nullptr || m_data.room->entryCost < 1;
    m_rematchButton = rectButton(kRematchName, free ? "GO!" : "REMATCH", CVec2(0.0f, 90.0f));
    m_note = text("Rematches don't count towards\nleaderboards, Powers XP or card unlocks.", CVec2(0.0f, 125.0f),
                  "rematch_note");
    m_note->SetScale(0.6f, 0.6f);
    if (ShowsClubOffer())
    {
        // In place of the title, the rematch button (inactive while the offer shows) and its note.
        const CPlayerProfileV1 *profile = pointers->m_pProfile;
        m_clubNextEntryText = RematchRules::NextClubEntryText(
            pointers->m_pLoc, static_cast<std::int64_t>(std::min<std::uint64_t>(profile->GetTimeUntilFreeClubEntry(), INT64_MAX)));
        CBasePositionableObject *panel = new CBasePositionableObject();
        m_root->AddChild(panel);
        const auto panelText = [&](const std::string &value, float y, float scale) {
            CTextObject *made = PopupParts::MakeText(fonts, PopupParts::kTitleFont, value, SPRITE_ALIGNMENT_CENTRE,
                                                     SPRITE_ALIGNMENT_CENTRE);
            made->SetPosition(0.0f, y);
            made->SetScale(scale, scale);
            panel->AddChild(made);
        };
        panelText("Join Club for Unlimited Access\nto Exclusive Games.", 55.0f, 0.6f);
        CSpriteChangeButton *join = rectButton(kJoinClubName, "JOIN NOW!", CVec2(0.0f, 90.0f));
        m_root->RemoveChild(join);
        panel->AddChild(join);
        join->SetDisabled(false, true);
        if (!m_clubNextEntryText.empty())
            panelText(m_clubNextEntryText, 125.0f, 0.6f);
        m_clubPanel = panel;
        m_title->SetShown(false);
        m_rematchButton->SetShown(false);
        m_note->SetShown(false);
    }
    for (std::int32_t player = 0; player < 2; ++player)
        m_bubbles[player] = text("", CVec2(player == 0 ? -100.0f : 100.0f, -10.0f), "rematch_bubble_" + std::to_string(player));

    const float side = width * 0.5f - 60.0f;
    const float opponentSide = OpponentIndex() == 0 ? -side : side;
    CFlashingButton *report = PopupParts::MakeFlashingButton(input, textures, "Assets/JSON/UILayout/",
                                                             "report_player_button.json", kReportName, nullptr);
    report->SetPosition(opponentSide, -20.0f);
    report->AddChild(PopupParts::MakeText(fonts, PopupParts::kTitleFont, "REPORT\nPLAYER?", SPRITE_ALIGNMENT_CENTRE,
                                          SPRITE_ALIGNMENT_CENTRE));
    m_root->AddChild(report);
    add(report);
    m_reportButton = report;

    if (CSharePopup::CanShare(pointers) && (m_data.lobbyRules == nullptr || m_data.lobbyRules->m_values.recordGame))
    {
        CFlashingButton *share = PopupParts::MakeFlashingButton(input, textures, "Assets/JSON/UILayout/",
                                                                "lobby_share_button_ios.json", kShareName, nullptr);
        share->SetPosition(-opponentSide, -20.0f);
        share->AddChild(PopupParts::MakeText(fonts, PopupParts::kTitleFont, "SHARE", SPRITE_ALIGNMENT_CENTRE,
                                             SPRITE_ALIGNMENT_CENTRE));
        m_root->AddChild(share);
        add(share);
        m_shareButton = share;
    }

    m_doublePrizeButton = rectButton(kDoublePrizeName, "DOUBLE IT!", CVec2(0.0f, -130.0f));
    m_doublePrizeButton->SetShown(false);

    m_quit.Build(m_data, m_data.leftLayer, -width, "quit_button_active.json", kQuitName, "BACK",
                 LobbyModuleParts::kAnchorBottomLeft, false);
}

void CLobbyModule_Rematch::BuildXPRows()
{
    const Powers::xp_change_t universal = Powers::Session::last_xp_change;
    if (universal.amount == 0)
        return;
    for (const SCategoryLabel &entry : kXPLabels)
    {
        if (!Powers::Session::HasLastXPChangeForCategory(entry.category))
            continue;
        const Powers::xp_change_t change = Powers::Session::GetLastXPChangeForCategory(entry.category);
        m_xpRowValues.push_back({entry.category, entry.label, change.amount, change.multiplier, 0});
    }
    m_xpRowValues.push_back({kUniversalRow, "Universal: ", universal.amount, universal.multiplier, 0});
    for (const SXPRowValue &row : m_xpRowValues)
        m_xpRows.push_back(XPRow(row.label, row.amount, row.multiplier));
    if (m_root == nullptr)
        return;
    CFontManager *fonts = m_data.pointers != nullptr ? m_data.pointers->m_pFontManager : nullptr;
    // Above the bottom edge on the local side, one row every 15 points.
    float y = ScreenHeight() * 0.5f - 140.0f;
    const float x = LocalIndex() == 0 ? -LobbyModuleParts::ScreenWidth() * 0.5f + 90.0f
                                      : LobbyModuleParts::ScreenWidth() * 0.5f - 90.0f;
    for (std::size_t row = 0; row < m_xpRows.size(); ++row, y += 15.0f)
    {
        CTextObject *made = PopupParts::MakeText(fonts, PopupParts::kBodyFont, m_xpRows[row], SPRITE_ALIGNMENT_CENTRE,
                                                 SPRITE_ALIGNMENT_CENTRE);
        made->SetPosition(x, y);
        m_root->AddChild(made);
        RegisterOwnText("rematch_xp_" + std::to_string(row), made);
        m_xpRowTexts.push_back(made);
    }
}

void CLobbyModule_Rematch::SetTitle(const std::string &text)
{
    m_titleText = text;
    if (m_title != nullptr)
        m_title->SetText(text);
}

bool CLobbyModule_Rematch::IsRematchButtonActive() const
{
    return m_rematchButton != nullptr && !m_rematchButton->IsDisabled();
}

void CLobbyModule_Rematch::RefreshRematchButton()
{
    const SLobbyData *lobby = m_data.lobbyData;
    if (m_rematchButton == nullptr || lobby == nullptr)
        return;
    const std::int32_t opponent = OpponentIndex();
    const bool opponentDeclined =
        lobby->GetPlayerDidRespondToRematch(opponent) && !lobby->GetPlayerRematchResponse(opponent);
    const bool active = lobby->opponentConnected && !lobby->GetPlayerDidRespondToRematch(LocalIndex()) &&
                        !opponentDeclined && m_clubPanel == nullptr;
    m_rematchButton->SetDisabled(!active, true);
}

bool CLobbyModule_Rematch::IsReportButtonActive() const
{
    return m_reportButton != nullptr && !m_reported;
}

void CLobbyModule_Rematch::Enter()
{
    SLobbyData *lobby = m_data.lobbyData;
    if (m_status != eLobbyModuleStatus_Done || lobby == nullptr)
        return;
    m_status = eLobbyModuleStatus_Entering;
    m_slide = 1.0f;
    m_slideTarget = 0.0f;
    lobby->ClearPendingPlayerCannedChatMessages();
    if (!HasLiveOpponent())
        SetPlayerResponse(OpponentIndex(), false, true);
    RefreshRematchButton();

    const CGameSystemPointers *pointers = m_data.pointers;
    const C_AdHandler *ads = pointers != nullptr ? pointers->m_pAdHandler : nullptr;
    const std::int32_t mode = m_data.room != nullptr ? m_data.room->gameMode : -1;
    m_doublePrizeOffered = RematchRules::OffersDoublePrize(
        lobby->winReward, mode, lobby->winnerIndex == LocalIndex(), ads != nullptr && ads->IsAdAllowed(kMedallionsPlacement),
        ads != nullptr && ads->IsAdPlacementAvailable(kDoubleWinPlacement));
    if (m_doublePrizeButton != nullptr)
    {
        m_doublePrizeButton->SetShown(m_doublePrizeOffered);
        m_doublePrizeButton->SetDisabled(!m_doublePrizeOffered, true);
    }
    ShowClanKeys();
    OfferBonusXpAd();
}

void CLobbyModule_Rematch::HandleEvent(CBonusXpFromAdEvent *event, bool &)
{
    if (event == nullptr || !m_bonusXpOffered)
        return;
    for (std::size_t index = 0; index < m_xpRowValues.size(); ++index)
    {
        SXPRowValue &row = m_xpRowValues[index];
        const auto found = event->categoryXP.find(row.category);
        if (found != event->categoryXP.end())
            row.granted += found->second.first;
        else if (row.category == kUniversalRow)
            row.granted += event->universalXP;
        else
            continue;
        m_xpRows[index] = XPRow(row.label, row.amount, row.multiplier, row.granted);
        if (index < m_xpRowTexts.size() && m_xpRowTexts[index] != nullptr)
            m_xpRowTexts[index]->SetText(m_xpRows[index]);
    }
}

void CLobbyModule_Rematch::OfferBonusXpAd()
{
    CGameSystemPointers *pointers = m_data.pointers;
    CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
    const C_AdHandler *ads = pointers != nullptr ? pointers->m_pAdHandler : nullptr;
    const Powers::xp_change_t universal = Powers::Session::last_xp_change;
    if (m_bonusXpOffered || m_xpRows.empty() || universal.amount == 0 || profile == nullptr || ads == nullptr ||
        m_data.lobbyScreen == nullptr)
        return;
    if (pointers->m_pPowerFactory != nullptr && profile->GetPowerTrees().AreAllPowersUnlocked(*pointers->m_pPowerFactory))
        return;
    using Settings = Powers::Settings;
    SProfileSocial &social = profile->m_social;
    const auto now = static_cast<std::uint64_t>(std::max<std::int64_t>(profile->ServerNowMS(), 0));
    const RematchRules::SInventoryRefill refill =
        RematchRules::RefillInventory(social.XpInventory, social.XpLastRefresh, now, Settings::xp_ad_inventory_refresh_interval,
                                      Settings::xp_ad_inventory_refresh_count, Settings::xp_ad_inventory_max);
    social.XpInventory = refill.inventory;
    social.XpLastRefresh = refill.lastRefill;
    const RematchRules::SShowRule show = RematchRules::DecideShow(
        social.XpDeclinedGames, social.XpGames, social.XpLastDecline, now,
        {Settings::xp_ad_declines_before_hide, Settings::xp_ad_show_after_games, Settings::xp_ad_show_after_ms,
         Settings::xp_ad_show_after_games_and_time});
    social.XpDeclinedGames = show.refusals;
    social.XpGames = show.matchesSinceReset;
    profile->MarkDirty();
    if (!Settings::xp_ad_enabled || !ads->IsAdAllowed(kBonusXpPlacement) || social.XpInventory == 0 || !show.mayShow)
        return;
    const float multiplier = Settings::xp_ad_multiplier;
    const auto offered = [multiplier](std::uint64_t xp) {
        return static_cast<std::uint64_t>(
            RematchRules::OfferedXP(static_cast<std::int64_t>(std::min<std::uint64_t>(xp, INT64_MAX)), multiplier));
    };
    BonusXpAdPopupScreenData offer;
    offer.universalXP = offered(universal.amount);
    offer.multiplier = multiplier;
    for (const SCategoryLabel &entry : kXPLabels)
        if (Powers::Session::HasLastXPChangeForCategory(entry.category))
            offer.categoryXP[entry.category] = {offered(Powers::Session::GetLastXPChangeForCategory(entry.category).amount),
                                                multiplier};
    m_bonusXpOffered = true;
    m_data.lobbyScreen->ShowBonusXpAdPopup(offer);
}

void CLobbyModule_Rematch::Slide(float dt)
{
    if (m_slide == m_slideTarget)
        return;
    const float step = dt / kSlideSeconds;
    m_slide = m_slide < m_slideTarget ? std::min(m_slideTarget, m_slide + step) : std::max(m_slideTarget, m_slide - step);
    if (m_quit.group != nullptr)
        m_quit.group->SetX(-m_slide * LobbyModuleParts::ScreenWidth());
}

void CLobbyModule_Rematch::Process(const GameTime &time)
{
    CLobbyModule::Process(time);
    const float dt = static_cast<float>(time.elapsed);
    SLobbyData *lobby = m_data.lobbyData;
    if (lobby == nullptr)
        return;
    switch (m_status)
    {
    case eLobbyModuleStatus_Entering:
        Slide(dt);
        if (m_slide == m_slideTarget)
        {
            if (CannotAffordEntry())
            {
                SetPlayerResponse(LocalIndex(), false, true);
                if (HasLiveOpponent() && m_data.netHandler != nullptr)
                    m_data.netHandler->SendNetEvent(eNET_OpponentRematchDeclined);
            }
            SetChatBubblesEnabled(true);
            m_status = eLobbyModuleStatus_Active;
        }
        break;
    case eLobbyModuleStatus_Active: {
        if (m_chatPicker != nullptr)
            m_chatPicker->SetAvailable(HasLiveOpponent() &&
                                       ((lobby->opponentConnected && lobby->connected) || IsInternetSkipSet()));
        LobbyModuleParts::ShowPendingChat(lobby, m_chatBubbles);
        DropClubPanelWhenJoined();
        RefreshRematchButton();
        if (m_reportButton != nullptr && m_reported)
            m_reportButton->SetDisabled(true);
        UpdateOpponentPanel();
        UpdateRematchSync(dt);
        break;
    }
    case eLobbyModuleStatus_Exiting:
        Slide(dt);
        if (m_slide == m_slideTarget)
            m_status = eLobbyModuleStatus_Done;
        break;
    default:
        break;
    }
}

void CLobbyModule_Rematch::SetPlayerResponse(std::int32_t player, bool accepted, bool showBubble)
{
    SLobbyData *lobby = m_data.lobbyData;
    if (lobby == nullptr || (player != 0 && player != 1))
        return;
    // Compared with the answer on show: the network handler writes the opponent's answer into the lobby data
    // before it reaches here, so the data alone would hide a changed answer.
    if (m_answered[player] && m_shownAnswer[player] == accepted)
        return;
    const bool opponent = player == OpponentIndex();
    if (opponent && (!accepted || !HasLiveOpponent()))
    {
        lobby->rematchPending = true;
        if (m_data.netHandler != nullptr)
            m_data.netHandler->SendGameFinished(1, false);
    }
    lobby->SetPlayerRematchResponse(player, accepted);
    if (showBubble)
    {
        if (!m_answered[player])
            ++m_bubbleCount;
        // Decoration only: drawn from the lobby's seeded generator.
        const std::size_t pick = m_data.random != nullptr ? static_cast<std::size_t>((*m_data.random)() % 3u)
                                                          : static_cast<std::size_t>(m_phraseDraw++ % 3u);
        std::string phrase;
        if (accepted)
            phrase = m_bubbleCount <= 1 ? kYesFirst[pick] : kYesSecond[pick];
        else if (player == LocalIndex() && CannotAffordEntry())
            phrase = "Can't afford";
        else
            phrase = kNoPhrases[pick];
        m_bubbleTexts[player] = phrase;
        if (m_bubbles[player] != nullptr)
        {
            m_bubbles[player]->SetText(phrase);
            if (m_bubbleCount > 1 && !m_answered[player])
                m_bubbles[player]->SetY(33.0f);
        }
    }
    if (!accepted || player == LocalIndex())
    {
        if (player == LocalIndex() && !OpponentGone())
            SetTitle(accepted ? "Waiting for\nopponent" : (LocalDisconnected() ? "Disconnected" : ""));
        else
            SetTitle("Opponent\ndeclined");
    }
    m_answered[player] = true;
    m_shownAnswer[player] = accepted;
    if (m_answered[0] && m_answered[1] && lobby->GetPlayerRematchResponse(0) && lobby->GetPlayerRematchResponse(1))
        SetTitle("Creating\nmatch");
}

void CLobbyModule_Rematch::CheckConnections()
{
    if (OpponentGone())
    {
        SetPlayerResponse(OpponentIndex(), false, true);
        return;
    }
    if (!LocalDisconnected() || m_syncStep == eRematchSyncStep_Ready)
        return;
    SetPlayerResponse(LocalIndex(), false, true);
    if (m_data.lobbyScreen != nullptr)
    {
        m_data.lobbyScreen->ShowDisconnectAlert(kDisconnectedTitle, kDisconnectedText, true);
        if (!m_disconnectLogged)
            m_data.lobbyScreen->LogLobbyDisconnect("DisconnectedFromRelay");
    }
    m_disconnectLogged = true;
}

void CLobbyModule_Rematch::UpdateRematchSync(float dt)
{
    SLobbyData *lobby = m_data.lobbyData;
    if (!HasLiveOpponent() || lobby == nullptr)
        return;
    bool check = true;
    if (lobby->rematchPending)
    {
        if (m_graceTimer <= 0.0f)
            check = false;
        else
        {
            m_graceTimer -= dt;
            if (m_graceTimer > 0.0f)
                check = false;
            else
                lobby->rematchPending = false;
        }
    }
    else
        m_graceTimer = 0.0f;
    if (check)
        CheckConnections();

    ILobbyScreenServices *screen = m_data.lobbyScreen;
    switch (m_syncStep)
    {
    case eRematchSyncStep_Answering: {
        for (std::int32_t player = 0; player < 2; ++player)
            if (lobby->GetPlayerDidRespondToRematch(player))
                SetPlayerResponse(player, lobby->GetPlayerRematchResponse(player), true);
        const bool bothYes = lobby->GetPlayerDidRespondToRematch(0) && lobby->GetPlayerDidRespondToRematch(1) &&
                             lobby->GetPlayerRematchResponse(0) && lobby->GetPlayerRematchResponse(1);
        if (!bothYes || screen == nullptr || screen->GetMatchmakingState() != kIdleState)
            break;
        const bool host = lobby->matchData.isHost;
        if (!host && lobby->rematchMatchID.empty())
            break;
        const bool asked = host ? screen->RematchCreate() : screen->RematchJoin(lobby->rematchMatchID);
        if (!asked)
            break;
        m_syncStep = eRematchSyncStep_Requested;
        lobby->rematchPending = true;
        m_graceTimer = m_graceDuration;
        if (m_data.pointers != nullptr)
            CObserver<MatchmakingEvents::CRematchReadyEvent>::Subscribe(m_data.pointers->m_pEventManager);
        break;
    }
    case eRematchSyncStep_Ready:
        if (!LocalDisconnected())
            break;
        if (m_data.pointers != nullptr && m_data.pointers->m_pEventManager != nullptr)
            m_data.pointers->m_pEventManager->SendEvent(new MatchmakingEvents::CRematchProceedEvent());
        lobby->awaitingRematchMatch = true;
        lobby->rematchPending = true;
        m_graceTimer = m_graceDuration;
        m_syncStep = eRematchSyncStep_Proceeding;
        break;
    case eRematchSyncStep_Proceeding:
        if (screen == nullptr || screen->GetMatchmakingState() != kInGameState)
            break;
        if (!screen->EnterLobby())
        {
            // The opponent's answer came after the player's medallions fell below the entry.
            QuitLobby(false);
            screen->ShowQuitAlert("NOT ENOUGH MEDALLIONS", "You need more medallions to enter this room", false);
            break;
        }
        lobby->ResetForRematch(m_data.pointers, m_data.lobbyRules, m_readyMatch);
        if (m_data.netHandler != nullptr)
            m_data.netHandler->Initialise();
        m_nextLobbyState = eLobbyState_WaitForOpponent;
        Exit();
        break;
    default:
        break;
    }
}

void CLobbyModule_Rematch::HandleEvent(MatchmakingEvents::CRematchReadyEvent *event, bool &)
{
    SLobbyData *lobby = m_data.lobbyData;
    if (event == nullptr || lobby == nullptr || m_syncStep != eRematchSyncStep_Requested)
        return;
    const CMatchData &match = event->m_match;
    if (match.isHost && HasLiveOpponent() && m_data.netHandler != nullptr)
    {
        SRematchReady record;
        record.RematchText = match.matchId;
        m_data.netHandler->SendNetEvent(eNET_RematchReady, &record);
    }
    lobby->rematchPending = true;
    m_graceTimer = m_graceDuration;
    if (m_data.netHandler != nullptr)
        m_data.netHandler->SendGameFinished(1, false);
    m_syncStep = eRematchSyncStep_Ready;
    m_readyMatch = match;
}

void CLobbyModule_Rematch::Exit()
{
    if (m_status != eLobbyModuleStatus_Active)
        return;
    m_status = eLobbyModuleStatus_Exiting;
    m_slideTarget = 1.0f;
    if (m_chatPicker != nullptr)
        m_chatPicker->SetAvailable(false);
    SetChatBubblesEnabled(false);
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ClosePopups();
    const SLobbyData *lobby = m_data.lobbyData;
    if (lobby != nullptr)
    {
        const std::int32_t opponent = OpponentIndex();
        QFAnalytics::Instance()->LogEvent(
            AnalyticsEventBuilder("championshipRematch")
                .AddAnalyticsInt("wonLastGame", lobby->winnerIndex == LocalIndex() ? 1 : 0)
                .AddAnalyticsInt("rematch", lobby->GetPlayerRematchResponse(LocalIndex()) ? 1 : 0)
                .AddAnalyticsInt("opponentAnsweredRematch", lobby->GetPlayerDidRespondToRematch(opponent) ? 1 : 0)
                .AddAnalyticsInt("opponentWantsRematch", lobby->GetPlayerRematchResponse(opponent) ? 1 : 0),
            true, 0, LobbyModuleParts::kAnalyticsFlags);
    }
    HideClanKeys();
    // The record of the match's power XP is spent.
    Powers::Session::ClearLastXPChanges();
}

void CLobbyModule_Rematch::HandleInput(const GameTime &time)
{
    const SLobbyData *lobby = m_data.lobbyData;
    if (m_status != eLobbyModuleStatus_Active || lobby == nullptr)
        return;
    const bool bothYes = lobby->GetPlayerDidRespondToRematch(0) && lobby->GetPlayerDidRespondToRematch(1) &&
                         lobby->GetPlayerRematchResponse(0) && lobby->GetPlayerRematchResponse(1);
    // Once both said yes only the buttons take input: the way back stays while the match is made.
    if (m_chatPicker != nullptr && !bothYes)
    {
        m_chatPicker->HandleInput();
        if (m_chatPicker->IsOpen())
            return;
    }
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ProcessModuleButtons(time);
}

void CLobbyModule_Rematch::HandleButton(CBaseButton *button)
{
    SLobbyData *lobby = m_data.lobbyData;
    if (button == nullptr || lobby == nullptr || m_status != eLobbyModuleStatus_Active)
        return;
    const std::string &name = button->GetName();
    if (name == kRematchName)
    {
        if (!IsRematchButtonActive())
            return;
        if (HasLiveOpponent() && m_data.netHandler != nullptr)
            m_data.netHandler->SendNetEvent(eNET_OpponentRematchAccepted);
        SetPlayerResponse(LocalIndex(), true, true);
        m_rematchButton->SetDisabled(true, true);
    }
    else if (name == kDoublePrizeName)
    {
        if (!m_doublePrizeOffered || m_adPending)
            return;
        if (HasLiveOpponent() && m_data.netHandler != nullptr)
            m_data.netHandler->SendNetEvent(eNET_OpponentRematchDeclined);
        lobby->localPlayerQuit = true;
        if (m_data.netHandler != nullptr)
            m_data.netHandler->SendGameFinished(1, false);
        SetPlayerResponse(LocalIndex(), false, true);
        if (m_data.pointers != nullptr && m_data.pointers->m_pAdHandler != nullptr)
            m_data.pointers->m_pAdHandler->ShowRewardedAdPopup("arenawinnings", "ArenaPrize_WATCHAD");
        m_adPending = true;
        lobby->rematchPending = true;
        m_doublePrizeButton->SetDisabled(true, true);
        m_doublePrizeButton->SetShown(false);
    }
    else if (name == kReportName)
    {
        if (!m_reported && m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->ShowReportPlayerScreen();
    }
    else if (name == "ReportPlayer_Confirm")
    {
        m_reported = true;
        if (m_reportButton != nullptr)
            m_reportButton->SetDisabled(true);
    }
    else if (name == kShareName)
    {
        if (m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->ShowSharePopup();
    }
    else if (name == kJoinClubName)
    {
        if (m_clubPanel != nullptr && m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->ShowClubJoinPopup();
    }
    else if ((name == "Card_0" || name == "Card_1") && m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ShowPlayerStats(name == "Card_0" ? 0 : 1);
    else if (!HandleQuitButtons(name) && name == kQuitName)
        OnQuitConfirmed();
}

bool CLobbyModule_Rematch::HandleBackButton()
{
    if (m_status != eLobbyModuleStatus_Active)
        return false;
    if (m_chatPicker != nullptr && m_chatPicker->IsOpen())
    {
        m_chatPicker->Close();
        return true;
    }
    OnQuitConfirmed();
    return true;
}

void CLobbyModule_Rematch::HandleEvent(CAdRewardEvent *event, bool &)
{
    if (!m_adPending || event == nullptr)
        return;
    m_adRewarded = true;
    HandleAdOutcome();
}

void CLobbyModule_Rematch::HandleEvent(CAdEndedEvent *, bool &)
{
    if (!m_adPending)
        return;
    m_adEnded = true;
    HandleAdOutcome();
}

void CLobbyModule_Rematch::HandleEvent(CAdWillNotShow *, bool &)
{
    if (!m_adPending)
        return;
    m_adRewarded = false;
    m_adEnded = true;
    HandleAdOutcome();
}

void CLobbyModule_Rematch::HandleAdOutcome()
{
    if (!m_adRewarded || !m_adEnded)
        return;
    m_adRewarded = m_adEnded = false;
    SLobbyData *lobby = m_data.lobbyData;
    CGameSystemPointers *pointers = m_data.pointers;
    CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
    if (lobby == nullptr || profile == nullptr)
        return;
    const C_AdHandler *ads = pointers->m_pAdHandler;
    // Offered only where the special events allow it; checked again as the reward is paid.
    const bool available = ads != nullptr && ads->IsAdPlacementAvailable(kDoubleWinPlacement);
    const std::uint64_t amount = available && lobby->winReward > 0 ? static_cast<std::uint64_t>(lobby->winReward) : 0;
    if (!RematchRules::GrantAdMedallions(*profile, pointers->m_pFileIO, lobby->matchData.matchId, kMedallionsPlacement,
                                         amount, kDoubleWinPlacement))
    {
        QX_PRINT("Rematch: the double prize of this match was already granted");
        return;
    }
    if (amount > 0 && m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ShowRewardAlert("REWARDS", "Thanks for watching.", "DoubleReward", amount);
}

void CLobbyModule_Rematch::HandleEvent(COpenClanChatEvent *, bool &)
{
    CObserver<COpenClanChatEvent>::Subscribe(nullptr);
    if (m_data.pointers != nullptr && m_data.pointers->m_pEventManager != nullptr)
        m_data.pointers->m_pEventManager->QueueEvent(new COpenClanChatEvent());
    HandleBackButton();
}

void CLobbyModule_Rematch::HandleEvent(ScreenResizedEvent *, bool &)
{
    m_quit.Place();
}
