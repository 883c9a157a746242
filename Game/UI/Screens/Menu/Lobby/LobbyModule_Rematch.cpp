/*
 * Asks both players after a match whether they want to play again and carries two yeses through to
 * a fresh lobby. The constructor builds the widgets, Enter starts their entrance, and Process
 * drives the step through Entering, Active and Exiting to Done. Answers from the button, the
 * network and lost connections all end in SetPlayerResponse, which updates both the lobby data and
 * the display. UpdateRematchSync then requests the match, waits for it and resets the lobby, using
 * the shared rematchPending flag and a grace timer to hold off connection checks. The XP rows with
 * their bonus advert and the double prize run beside this, driven by advert events.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Rematch.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/AnchoredObject.h"
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Game/UI/Widgets/CannedChat/CannedChatMessageDisplay.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PlayerCard/PlayerCard.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/RipplingTextObject.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Widgets/XPDisplayObject.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Game/UI/Screens/Menu/Lobby/RematchRules.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/SharePopup.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "BaseApplication/AppClass.h"
#include "Platform/Shared/RecordingInterface.h"
#include "Game/Definitions/Settings/PowersSession.h"
#include "Game/Definitions/Settings/PowersSettings.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/Transitions/Transitions.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/AdManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Platform/Shared/SharedConstants.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <random>

namespace
{
constexpr const char *kRematchSheet = "lobby_screen";
constexpr float kDefaultGraceSeconds = 5.0f;
// SetPlayerResponse picks from these lists with a number modulo 3, so each must keep at least
// three phrases; a shorter list would be read past its end.
constexpr const char *kYesFirst[] = {"Lets go!", "Again?", "I'll play"};
constexpr const char *kYesSecond[] = {"OK", "Yep", "Me too"};
constexpr const char *kNoPhrases[] = {"Gotta go", "Maybe later", "Can't now!"};
// The phrases offered after a match, and where the chat sits from the centre group's place.
constexpr std::uint32_t kRematchChatLocation = 4;
constexpr float kChatBubbleOffsetX = 100.0f;
// Below the title bar's text.
constexpr float kChatPickerOffsetY = -27.0f;
// The video panel's text, on its button.
constexpr float kVideoLabelScale = 0.75f;
constexpr const char *kDisconnectedTitle = "DISCONNECTED";
constexpr const char *kDisconnectedText =
    "Your connection to the game has been lost. Please ensure you have a strong internet connection.";

struct SCategoryLabel
{
    Powers::category_t category;
    const char *label;
};
constexpr SCategoryLabel kXPLabels[] = {{2, "Track: "}, {3, "Tower: "}, {4, "Zorb: "}, {5, "Sabotage: "}, {6, "Eco: "}};
// Must list the same categories in the same order as kXPLabels: RowLabel finds the index in that
// table and reads this one with it.
constexpr SCategoryLabel kWideXPLabels[] = {
    {2, "Track XP: "}, {3, "Tower XP: "}, {4, "Zorb XP: "}, {5, "Sabotage XP: "}, {6, "Eco XP: "}};

constexpr const char *kRematchLayoutFolder = "Assets/JSON/UILayout/";
constexpr const char *kXPRowFont = "verodizu_24";
constexpr const char *kBoostFont = "verodizu_24_black_stroke";
constexpr const char *kBubbleFont = "verodizu_24_black_stroke";
// Points from the centre group: the players' characters, their answer holders and bubbles (player 0 on the
// left, player 1 mirrored on the right).
constexpr float kPlayerX = 100.0f;
constexpr float kCharacterY = 20.0f;
constexpr float kHolderY = 85.0f;
constexpr float kFirstBubbleY = -18.0f;
constexpr float kSecondBubbleY = 33.0f;
// The second bubble's body stands off towards the centre (its layout), and its text with it.
constexpr float kSecondBubbleTextX = 50.0f;
constexpr float kSpinnerScale = 0.5f;
constexpr float kCreatingSpinnerY = 80.0f;
constexpr float kCreatingTitleY = 115.0f;
// Two lines of status stay clear of the rematch button below them.
constexpr float kStatusTitleY = 45.0f;
// How far the title's letters swell in turn.
constexpr float kTitleRipplePeak = 1.3f;
// The report and share buttons stand in the band above the title bar, between the panels at the screen's
// edges and the double-prize button, clear of the names and the cards.
constexpr float kCornerButtonY = -108.0f;
constexpr float kCornerButtonX = 120.0f;
constexpr float kDoublePrizeY = -130.0f;
// The XP and boost panels: in that band, at the screen's edges.
constexpr float kPanelEdgeX = 15.0f;
constexpr float kPanelTopY = 48.0f;
constexpr float kRowStepY = 15.0f;
constexpr float kBoostRowStepY = 20.0f;
// Multipliers shown in the boost panel, highest first; these two have badges of their own.
constexpr std::int32_t kHighestBoost = 10;
// The number becomes part of a sprite name, so 10 looks for xp_x10_icon. A multiplier listed here
// without such a sprite falls back to text.
constexpr std::int32_t kBadgeBoosts[] = {10, 3};
constexpr PopupParts::SLocalText kDoublePrizeLabel = {"LOC_ID_369", "Double Prize"};
constexpr PopupParts::SLocalText kDoublePrizeCaption = {"LOC_ID_370", "Watch a video to double your prize."};
constexpr PopupParts::SLocalText kShareLabel = {"LOC_ID_371", "Share"};
constexpr PopupParts::SLocalText kBoostTitle = {"LOC_ID_388", "Boost"};
constexpr const char *kPresenceState = "Post-Game Lobby";
constexpr const char *kPresenceImage = "zwqy-cover";
constexpr const char *kPresenceTitle = "Zorbs TD";

// Without screen metrics the answer is false, so layouts and delays fall back to the phone's.
bool IsTablet()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    return metrics != nullptr && metrics->deviceClass == SScreenMetrics::kDeviceTablet;
}

// A phone whose width in points reaches the widescreen threshold has room for the long row labels.
bool UsesWideLabels()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    if (metrics == nullptr || metrics->deviceClass == SScreenMetrics::kDeviceTablet)
        return false;
    // Keeps the division below from meeting zero. A positive scale cancels out: 800 units at scale
    // 2 give 1600 / 2 = 800 to compare with the threshold.
    const float scale = metrics->pixelsPerLogicalUnit > 0.0f ? metrics->pixelsPerLogicalUnit : 1.0f;
    return static_cast<float>(metrics->fullLogicalWidth) * metrics->pixelsPerLogicalUnit / scale >=
           static_cast<float>(metrics->widescreenThreshold);
}

// Returns null for a category outside the table. The universal row is not in it, so BuildXPRows
// chooses that label itself.
const char *RowLabel(Powers::category_t category)
{
    const bool wide = UsesWideLabels();
    for (std::size_t index = 0; index < std::size(kXPLabels); ++index)
        if (kXPLabels[index].category == category)
            return wide ? kWideXPLabels[index].label : kXPLabels[index].label;
    return nullptr;
}

// Accepts null, so callers can pass panels that were not built. When the pop lands at once the
// delay is ignored as well.
void PopNow(CPoppingObject *popper, bool in, float delay = 0.0f)
{
    if (popper == nullptr)
        return;
    // Without the transition pool (headless) the pop lands at once.
    if (popper->GetTransition() < 0)
        popper->SetState(in ? ePoppingState_Shown : ePoppingState_Hidden);
    else if (in)
        popper->PopIn(delay);
    else
        popper->PopOut(delay);
}

// Returns null without a texture manager. Sprites are still created from that result, which is why
// their animation is checked for null before use.
SCompoundSprite *LoadLayout(CTextureManager *textures, const char *folder, const std::string &file)
{
    return textures != nullptr ? textures->LoadCompound(folder, file, true) : nullptr;
}

float ScreenHeight()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    return metrics != nullptr ? static_cast<float>(metrics->fullLogicalHeight) : 320.0f;
}

// Reads the grace period from the network settings. A missing object, a missing key, another type
// and a value outside 0 to 600 all give the default: 8 is taken as 8 seconds, while 900 and the
// text "8" both give 5.
float ReadGraceSeconds()
{
    const json_spirit::mValue settings = QXSKUSettings::Instance().GetSetting("network", false);
    if (settings.type() != json_spirit::obj_type)
        return kDefaultGraceSeconds;
    const auto found = settings.get_obj().find("rematch_grace_timer");
    if (found == settings.get_obj().end())
        return kDefaultGraceSeconds;
    const json_spirit::mValue &value = found->second;
    // Integers and reals are both accepted. Other types become -1, which the range test below
    // turns into the default.
    const double seconds = value.type() == json_spirit::int_type    ? static_cast<double>(value.get_int())
                           : value.type() == json_spirit::real_type ? value.get_real()
                                                                    : -1.0;
    // A setting out of range keeps the default.
    return seconds >= 0.0 && seconds <= 600.0 ? static_cast<float>(seconds) : kDefaultGraceSeconds;
}

// The row's match XP split into its base and bonus; XP granted afterwards (an advert's) joins the bonus.
std::string XPRow(const char *label, std::uint64_t amount, float multiplier, std::uint64_t granted = 0)
{
    // The amounts are unsigned 64-bit but the split works on signed ones, so the value is capped
    // first; a plain cast of a huge amount would turn negative.
    const auto xp = static_cast<std::int64_t>(std::min<std::uint64_t>(amount, INT64_MAX));
    const RematchRules::SXPSplit split = RematchRules::SplitXP(xp, multiplier);
    // The grant is capped at the room left above the bonus, so the sum below cannot overflow. If
    // the split gives 100 and 50, a grant of 30 makes the row read "100 + 80" after its label.
    const auto extra = static_cast<std::int64_t>(std::min<std::uint64_t>(granted, INT64_MAX - split.bonus));
    return std::string(label) + std::to_string(split.base) + " + " + std::to_string(split.bonus + extra);
}
} // namespace

// The build order matters: BuildWidgets creates m_root, which the answer displays and the chat
// both need, and it decides whether there is a share button, which the last subscription tests.
// The rematch-ready event is not subscribed here but in UpdateRematchSync, once a match has been
// asked for.
CLobbyModule_Rematch::CLobbyModule_Rematch(eLobbyState lobbyState, eLobbyState nextLobbyState,
                                           const SLobbyModuleData &data)
      : CLobbyModule(lobbyState, nextLobbyState, data)
{
    m_graceDuration = ReadGraceSeconds();
    if (m_data.pointers != nullptr && m_data.pointers->m_pAdManager != nullptr)
        Register(m_data.pointers->m_pAdManager->GetListeners());
    BuildWidgets();
    BuildAnswerDisplays();
    BuildXPRows();
    BuildBoostPanel();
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

// Subscriptions are dropped first, so that no event reaches widgets that are being deleted.
// Clearing one that was never made, such as the rematch-ready event when no rematch was requested,
// is part of the normal path.
CLobbyModule_Rematch::~CLobbyModule_Rematch()
{
    Register(nullptr);
    CObserver<CAdRewardEvent>::Subscribe(nullptr);
    CObserver<CAdEndedEvent>::Subscribe(nullptr);
    CObserver<CAdWillNotShow>::Subscribe(nullptr);
    CObserver<CBonusXpFromAdEvent>::Subscribe(nullptr);
    CObserver<COpenClanChatEvent>::Subscribe(nullptr);
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    CObserver<MatchmakingEvents::CRematchReadyEvent>::Subscribe(nullptr);
    // The screen was given these raw pointers in BuildWidgets. They are withdrawn while the
    // buttons still exist, so it is not left holding deleted ones.
    if (m_data.lobbyScreen != nullptr)
        for (CBaseButton *button : m_buttons)
            m_data.lobbyScreen->RemoveModuleButton(button);
    m_quit.Destroy(m_data);
    m_video.Destroy(m_data);
    // The chat widgets and the two panel anchors hang from the screen's layers, not from m_root,
    // so each needs its own deletion.
    LobbyModuleParts::DeleteWidget(m_chatPicker);
    for (CCannedChatMessageDisplay *bubble : m_chatBubbles)
        LobbyModuleParts::DeleteWidget(bubble);
    LobbyModuleParts::DeleteWidget(m_xpAnchor);
    LobbyModuleParts::DeleteWidget(m_boostAnchor);
    LobbyModuleParts::DeleteWidget(m_root);
}

// Falls back to player 0 without lobby data, which keeps the index valid for the two-element
// arrays. OpponentIndex relies on the result being 0 or 1, since it returns 1 minus it.
std::int32_t CLobbyModule_Rematch::LocalIndex() const
{
    return m_data.lobbyData != nullptr ? m_data.lobbyData->LocalIndex() : 0;
}

std::int32_t CLobbyModule_Rematch::OpponentIndex() const
{
    return 1 - LocalIndex();
}

// Missing rules count as a live opponent, so the network messages and the rematch sync stay on
// unless the rules switch them off.
bool CLobbyModule_Rematch::HasLiveOpponent() const
{
    return m_data.lobbyRules == nullptr || m_data.lobbyRules->m_values.hasLiveOpponent;
}

// Needs an earlier connection: an opponent who has not connected yet is not treated as having
// left, which would otherwise answer no on his behalf.
bool CLobbyModule_Rematch::OpponentGone() const
{
    const SLobbyData *lobby = m_data.lobbyData;
    return lobby != nullptr && lobby->opponentWasConnected && !lobby->opponentConnected;
}

bool CLobbyModule_Rematch::LocalDisconnected() const
{
    return m_data.lobbyData != nullptr && !m_data.lobbyData->connected;
}

// Compares the balance with the room's entry cost: at a cost of 100, a player with 100 can enter
// and one with 99 cannot. Without a room the cost is 0, and without a profile the player is not
// held back.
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

// Called on each active frame, so a player who joins the club while the lobby is open gets the
// rematch button back without leaving. It returns early when there is no panel or the entry is
// still missing.
void CLobbyModule_Rematch::DropClubPanelWhenJoined()
{
    const CPlayerProfileV1 *profile = m_data.pointers != nullptr ? m_data.pointers->m_pProfile : nullptr;
    if (m_clubPanel == nullptr || profile == nullptr || !profile->HasClubRoomEntryPremium())
        return;
    // The join button is a child of the panel, so it has to leave the screen and m_buttons before
    // the panel is deleted. Otherwise the destructor would hand a dangling pointer to the screen.
    // The iterator comes from erase because the old one is no longer valid.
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
    // RefreshRematchButton keeps the rematch button disabled while this pointer is set. Process
    // calls it straight after this method, so the button can become active in the same frame.
    m_clubPanel = nullptr;
    if (m_title != nullptr)
        m_title->SetShown(true);
    if (m_rematchButton != nullptr)
        m_rematchButton->SetShown(true);
    if (m_note != nullptr)
        m_note->SetShown(true);
}

// Shows the extra reward on the winner's card when the rule allows it. The winner must be 0 or 1,
// because the index is used on the card array below; a match without such a winner shows nothing.
void CLobbyModule_Rematch::ShowClanKeys()
{
    const SLobbyData *lobby = m_data.lobbyData;
    const CPlayerProfileV1 *profile = m_data.pointers != nullptr ? m_data.pointers->m_pProfile : nullptr;
    if (lobby == nullptr || profile == nullptr || (lobby->winnerIndex != 0 && lobby->winnerIndex != 1))
        return;
    const SPlayerMatchInfo &opponent = lobby->players[OpponentIndex()];
    const bool localWon = lobby->winnerIndex == LocalIndex();
    // The opponent's two rematch counters go in as one total, together with both guild IDs, the
    // result, the private flag and the reward itself.
    if (!RematchRules::ShowsClanKeys(profile->GetGuildID(), opponent.stats.GuildID, localWon,
                                     opponent.rematchCounters[0] + opponent.rematchCounters[1], lobby->isPrivate,
                                     lobby->extraReward))
        return;
    if (auto *card = dynamic_cast<CPlayerCard *>(m_data.playerCards[lobby->winnerIndex]))
        card->ShowKeys(lobby->extraReward);
}

// Hides the keys on each card without remembering which one showed them. The cast also skips empty
// places and objects that are not player cards.
void CLobbyModule_Rematch::HideClanKeys()
{
    for (CBasePositionableObject *object : m_data.playerCards)
        if (auto *card = dynamic_cast<CPlayerCard *>(object))
            card->HideKeys();
}

// Builds one bubble for each player and the phrase picker. They belong to the top layer, so their
// places are worked out from m_root's position: with the centre at 240 the bubbles stand at 140
// and 340.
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
        // The bubbles stay off until Process makes the step active, and Exit turns them off again.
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

// Builds the centre group with its title, buttons and notes, then the panels at the sides. Without
// a bottom layer nothing is made and m_root stays null, which the other methods check for. Missing
// managers give null sprites or fonts rather than stopping the build.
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
    // The whole centre group starts hidden and pops as one. Process waits for this object when
    // entering and when leaving.
    m_root = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut, kPopSeconds);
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
    // Each button is recorded in m_buttons for the destructor, and its clicks go to the lobby
    // screen's delegate rather than to this object. A button that skips this helper would neither
    // be reached by the screen nor be removed at the end.
    const auto add = [&](CBaseButton *button) {
        m_buttons.push_back(button);
        if (m_data.lobbyScreen != nullptr)
        {
            button->AddDelegate({0xF, eButtonEvent_Clicked, m_data.lobbyScreen->GetButtonDelegate()});
            m_data.lobbyScreen->AddModuleButton(button);
        }
    };
    // Makes a labelled button in the centre group, disabled from the start, so the caller has to
    // enable it. Callers that want it under another parent must first take it out of m_root, as
    // the club and double-prize buttons do.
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

    // The title's letters swell in turn.
    m_title = new CRipplingTextObject(pointers,
                                      fonts != nullptr ? fonts->GetFont(PopupParts::kTitleFont)
                                                       : boost::shared_ptr<CFont>(),
                                      "REMATCH?");
    m_title->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    // The one-line question stands 10 below the status position, at 55. SetPlayerResponse moves
    // the title up to 45 when two-line texts take its place.
    m_title->SetPosition(0.0f, kStatusTitleY + 10.0f);
    m_title->SetPeakScale(kTitleRipplePeak);
    m_root->AddChild(m_title);
    RegisterOwnText("rematch_title", m_title);
    m_title->Start();
    m_title->Resume();
    m_titleText = "REMATCH?";
    // No room, or an entry cost below 1, counts as free and changes the label to "GO!".
    const bool free = m_data.room == nullptr || m_data.room->entryCost < 1;
    m_rematchButton = rectButton(kRematchName, free ? "GO!" : "REMATCH", CVec2(0.0f, 90.0f));
    m_note = text("Rematches don't count towards\nleaderboards, Powers XP or card unlocks.", CVec2(0.0f, 125.0f),
                  "rematch_note");
    m_note->SetScale(0.6f, 0.6f);
    if (ShowsClubOffer())
    {
        // In place of the title, the rematch button (inactive while the offer shows) and its note.
        const CPlayerProfileV1 *profile = pointers->m_pProfile;
        // The pointers and the profile are used without a check here because ShowsClubOffer
        // returns true only when the profile exists. The time left is capped before the cast so
        // that a huge value cannot turn negative.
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
        // Moved from m_root to the panel, so that hiding or deleting the panel takes the button
        // with it.
        m_root->RemoveChild(join);
        panel->AddChild(join);
        // The helper made the button disabled, and no later refresh covers this one, so it is
        // enabled here.
        join->SetDisabled(false, true);
        if (!m_clubNextEntryText.empty())
            panelText(m_clubNextEntryText, 125.0f, 0.6f);
        m_clubPanel = panel;
        // The three widgets are hidden rather than left out, because DropClubPanelWhenJoined shows
        // them again once the player has the club entry.
        m_title->SetShown(false);
        m_rematchButton->SetShown(false);
        m_note->SetShown(false);
    }
    // The wheel exists only with textures; SetPlayerResponse checks the pointer before showing it.
    if (textures != nullptr)
    {
        m_creatingSpinner = new CSpinner(sprite(kRematchSheet, "loading_wheel"));
        m_creatingSpinner->SetPosition(0.0f, kCreatingSpinnerY);
        m_creatingSpinner->SetScale(kSpinnerScale, kSpinnerScale);
        m_creatingSpinner->SetShown(false);
        m_root->AddChild(m_creatingSpinner);
    }

    // Reporting goes on the opponent's side and sharing on the local player's. With the local
    // player at index 0, the report button stands at +120 and the share button at -120.
    const float opponentSide = OpponentIndex() == 0 ? -kCornerButtonX : kCornerButtonX;
    CFlashingButton *report = PopupParts::MakeFlashingButton(input, textures, "Assets/JSON/UILayout/",
                                                             "report_player_button.json", kReportName, nullptr);
    report->SetPosition(opponentSide, kCornerButtonY);
    CTextObject *reportLabel = PopupParts::MakeText(fonts, PopupParts::kTitleFont, "REPORT\nPLAYER?",
                                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    reportLabel->SetScale(0.75f, 0.75f);
    report->AddChild(reportLabel);
    m_root->AddChild(report);
    add(report);
    m_reportButton = report;

    // Missing rules allow sharing, just as an explicit recordGame does. The share button's
    // existence also decides whether the constructor listens for the clan chat event.
    if (CSharePopup::CanShare(pointers) && (m_data.lobbyRules == nullptr || m_data.lobbyRules->m_values.recordGame))
    {
        CFlashingButton *share = PopupParts::MakeFlashingButton(input, textures, "Assets/JSON/UILayout/",
                                                                "lobby_share_button_ios.json", kShareName, nullptr);
        share->SetPosition(-opponentSide, kCornerButtonY);
        CTextObject *shareLabel =
            PopupParts::MakeText(fonts, PopupParts::kTitleFont, PopupParts::LocalText(pointers->m_pLoc, kShareLabel),
                                 SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        shareLabel->SetScale(0.75f, 0.75f);
        share->AddChild(shareLabel);
        m_root->AddChild(share);
        add(share);
        m_shareButton = share;
    }

    // The double prize: the button with the advert's icon beside its label, popped in when offered.
    m_doublePrizeGroup = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                            kPopSeconds);
    m_doublePrizeGroup->SetPosition(0.0f, kDoublePrizeY);
    m_root->AddChild(m_doublePrizeGroup);
    const CLoc *loc = pointers != nullptr ? pointers->m_pLoc : nullptr;
    m_doublePrizeButton =
        rectButton(kDoublePrizeName, PopupParts::LocalText(loc, kDoublePrizeLabel).c_str(), CVec2(0.0f, 0.0f));
    // Moved into a popping group of its own, so that the offer and its caption can appear and
    // vanish apart from the rest of the centre.
    m_root->RemoveChild(m_doublePrizeButton);
    m_doublePrizeGroup->AddChild(m_doublePrizeButton);
    // The button helper does not return its label, so the label is found among the children by
    // type. It shifts 12 to the right and shrinks, leaving room for the advert's icon at -36.
    for (CBasePositionableObject &child : m_doublePrizeButton->GetChildren())
        if (auto *label = dynamic_cast<CTextObject *>(&child))
        {
            label->SetPosition(12.0f, 0.0f);
            label->SetScale(0.75f, 0.75f);
        }
    if (SSpriteInfo *adIcon = sprite("shared_sheet", "ad_boost_icon"))
    {
        auto *icon = new CSprite(adIcon);
        icon->SetPosition(-36.0f, 0.0f);
        icon->SetScale(0.75f, 0.75f);
        m_doublePrizeButton->AddChild(icon);
    }
    CTextObject *caption = PopupParts::MakeText(fonts, kBoostFont, PopupParts::LocalText(loc, kDoublePrizeCaption),
                                                SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    caption->SetPosition(0.0f, 30.0f);
    caption->SetScale(0.6f, 0.6f);
    m_doublePrizeGroup->AddChild(caption);

    // Starts one screen width to the left. Slide later sets the group's position from the same
    // width, so the first frames continue from here.
    m_quit.Build(m_data, m_data.leftLayer, -width, "quit_button_active.json", kQuitName, "BACK",
                 LobbyModuleParts::kAnchorBottomLeft, false);

    // Asking consumes the mark: the video is offered once.
    CRecordingInterface *recorder = pointers != nullptr ? pointers->m_pScreenRecorder : nullptr;
    if (recorder != nullptr && recorder->HasNewRecording())
    {
        recorder->ClearNewRecording();
        m_video.Build(m_data, m_data.rightLayer, width, "recording_button.json", kRecordingName,
                      "SAVE/SHARE\nVIDEO REPLAY", LobbyModuleParts::kAnchorBottomRight, true);
        if (m_video.labelText != nullptr)
            m_video.labelText->SetScale(kVideoLabelScale, kVideoLabelScale);
    }
}

// Gives each player a bubble with its text, a character, and a holder with the answer's icon and a
// waiting wheel. Without textures the icons and wheels stay null, while the bubbles and characters
// are still made.
void CLobbyModule_Rematch::BuildAnswerDisplays()
{
    CGameSystemPointers *pointers = m_data.pointers;
    if (m_root == nullptr)
        return;
    CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    CFontManager *fonts = pointers != nullptr ? pointers->m_pFontManager : nullptr;
    CEventManager *events = pointers != nullptr ? pointers->m_pEventManager : nullptr;
    const SLobbyData *lobby = m_data.lobbyData;
    for (std::int32_t player = 0; player < 2; ++player)
    {
        const auto index = static_cast<std::size_t>(player);
        const float x = player == 0 ? -kPlayerX : kPlayerX;
        // Player 1's bubble and character face the other way; the bubble's text is turned back to read.
        const float facing = player == 0 ? 1.0f : -1.0f;
        auto *bubble = new CCompoundSprite(CVec2(x, kFirstBubbleY),
                                           LoadLayout(textures, kRematchLayoutFolder, "rematch_speech_bubble_01.json"), events);
        bubble->SetScale(facing, 1.0f);
        bubble->SetShown(false);
        m_root->AddChild(bubble);
        m_speechBubbles[index] = bubble;
        CTextObject *text = PopupParts::MakeText(fonts, kBubbleFont, "", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        text->SetPosition(0.0f, -10.0f);
        text->SetScale(facing, 1.0f);
        // Hidden along with its bubble; ProcessAnswerDisplays shows it separately once the bubble
        // has grown far enough.
        text->SetShown(false);
        bubble->AddChild(text);
        RegisterOwnText("rematch_bubble_" + std::to_string(player), text);
        m_bubbles[index] = text;

        // The colour follows who is local, not the side: the local player is blue whether he
        // stands left or right.
        const char *character = player == LocalIndex() ? "blue_raziri.json" : "red_raziri.json";
        auto *figure = new CCompoundSprite(CVec2(x, kCharacterY), LoadLayout(textures, kCharacterFolder, character),
                                           events);
        figure->SetScale(facing, 1.0f);
        // The winner stands in the pose at the end of the animation.
        if (lobby != nullptr && lobby->winnerIndex == player && figure->GetAnimation() != nullptr)
            figure->SetAnimationTime(figure->GetAnimation()->GetLength());
        m_root->AddChild(figure);
        m_characters[index] = figure;

        if (textures == nullptr)
            continue;
        auto *holder = new CBasePositionableObject();
        holder->SetPosition(x, kHolderY);
        m_root->AddChild(holder);
        auto *icon = new CSprite(textures->GetSpriteInfoPtr(kRematchSheet, kTickIcon));
        icon->SetScale(kIconStartScale, kIconStartScale);
        // The icon stays hidden and the wheel beside it turns until SetPlayerResponse swaps the
        // two.
        icon->SetShown(false);
        holder->AddChild(icon);
        m_answerIcons[index] = icon;
        auto *spinner = new CSpinner(textures->GetSpriteInfoPtr(kRematchSheet, "loading_wheel"));
        spinner->SetScale(kSpinnerScale, kSpinnerScale);
        holder->AddChild(spinner);
        m_playerSpinners[index] = spinner;
    }
}

// Works in two halves: the values and their texts are recorded first, the widgets only if there is
// a layer and the pointers. The offer and the bonus event use the recorded values, so they do not
// depend on the widgets alone.
void CLobbyModule_Rematch::BuildXPRows()
{
    const Powers::xp_change_t universal = Powers::Session::last_xp_change;
    // A match that gave no universal XP gets no rows at all, and OfferBonusXpAd then has nothing
    // to offer on.
    if (universal.amount == 0)
        return;
    for (const SCategoryLabel &entry : kXPLabels)
    {
        if (!Powers::Session::HasLastXPChangeForCategory(entry.category))
            continue;
        const Powers::xp_change_t change = Powers::Session::GetLastXPChangeForCategory(entry.category);
        m_xpRowValues.push_back({entry.category, entry.label, change.amount, change.multiplier, 0});
    }
    // The universal row comes last and carries kUniversalRow in place of a category. The row
    // values, texts, poppers and displays share one order, and the bonus event addresses all of
    // them by the same index.
    m_xpRowValues.push_back({kUniversalRow, "Universal: ", universal.amount, universal.multiplier, 0});
    for (const SXPRowValue &row : m_xpRowValues)
        m_xpRows.push_back(XPRow(row.label, row.amount, row.multiplier));

    // On the local player's side, in the band above the title bar: the XP icon at the edge, the rows beside it.
    const bool left = LocalIndex() == 0;
    CBasePositionableObject *layer = left ? m_data.leftLayer : m_data.rightLayer;
    CGameSystemPointers *pointers = m_data.pointers;
    if (layer == nullptr || pointers == nullptr)
        return;
    // Mirrors the offsets for the side in use: the left edge gives +15, the right edge -15, both
    // pointing into the screen.
    const float direction = left ? 1.0f : -1.0f;
    m_xpAnchor = new CAnchoredObject(left ? LobbyModuleParts::kAnchorTopLeft : LobbyModuleParts::kAnchorTopRight,
                                     CVec2(direction * kPanelEdgeX, kPanelTopY));
    layer->AddChild(m_xpAnchor);
    m_xpGroup = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut, kPopSeconds);
    m_xpGroup->SetPosition(direction * 14.0f, 14.0f);
    m_xpAnchor->AddChild(m_xpGroup);
    const bool tablet = IsTablet();
    m_xpIcon = new CCompoundSprite(CVec2(0.0f, 0.0f),
                                   LoadLayout(pointers->m_pTextureManager, LobbyModuleParts::kLobbyLayoutFolder,
                                              tablet ? "xp_icon_lobby_animation.json"
                                                     : "xp_icon_lobby_animation_phone.json"),
                                   pointers->m_pEventManager);
    // Stopped so that the entrance does not run while the group is hidden; Enter plays it from
    // there.
    if (m_xpIcon->GetAnimation() != nullptr)
        m_xpIcon->GetAnimation()->Stop();
    m_xpGroup->AddChild(m_xpIcon);

    CFontManager *fonts = pointers->m_pFontManager;
    const boost::shared_ptr<CFont> font = fonts != nullptr ? fonts->GetFont(kXPRowFont) : boost::shared_ptr<CFont>();
    const std::int32_t alignment = left ? CValueDisplay::kAlignLeft : CValueDisplay::kAlignRight;
    // Rows go down the panel in steps of 15, so three rows stand at 0, 15 and 30.
    float y = 0.0f;
    for (const SXPRowValue &row : m_xpRowValues)
    {
        const auto xp = static_cast<std::int64_t>(std::min<std::uint64_t>(row.amount, INT64_MAX));
        // The same capped split as in XPRow, so the numbers that count up agree with the recorded
        // text.
        const RematchRules::SXPSplit split = RematchRules::SplitXP(xp, row.multiplier);
        const char *label = row.category == kUniversalRow ? (UsesWideLabels() ? "Universal XP: " : "Universal: ")
                                                          : RowLabel(row.category);
        auto *popper =
            new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut, kPopSeconds);
        popper->SetPosition(direction * 36.0f, y);
        m_xpAnchor->AddChild(popper);
        CXPDisplayObject *display =
            CXPDisplayObject::Create(split.base, split.bonus,
                                     row.category == kUniversalRow ? eValueDisplayType_CyanGrouped
                                                                   : eValueDisplayType_GreenGrouped,
                                     alignment, label != nullptr ? label : "", font, pointers, kRowStepSeconds);
        display->SetScale(0.6f, 0.6f);
        popper->AddChild(display);
        m_xpRowPoppers.push_back(popper);
        m_xpRowDisplays.push_back(display);
        y += kRowStepY;
    }
}

// Lists the XP bonuses that still have wins left, from x10 down to x1. The texts are collected
// first, and the panel is built only if there is at least one; otherwise m_boostPanel stays null,
// which PopNow accepts.
void CLobbyModule_Rematch::BuildBoostPanel()
{
    CGameSystemPointers *pointers = m_data.pointers;
    const CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    const CPowerTreesModule &trees = profile->GetPowerTrees();
    for (std::int32_t multiplier = kHighestBoost; multiplier >= 1; --multiplier)
    {
        // Multipliers without wins left are skipped, so 2 wins at x3 give the single row "x3 2
        // Remaining".
        const std::int64_t left = trees.GetXPBonusWins(multiplier);
        if (left > 0)
            m_boostRows.push_back("x" + std::to_string(multiplier) + " " + std::to_string(left) + " Remaining");
    }
    // On the opponent's side, at the screen's edge in the band above the title bar.
    const bool right = OpponentIndex() == 1;
    CBasePositionableObject *layer = right ? m_data.rightLayer : m_data.leftLayer;
    if (m_boostRows.empty() || layer == nullptr)
        return;
    const float direction = right ? -1.0f : 1.0f;
    m_boostAnchor = new CAnchoredObject(right ? LobbyModuleParts::kAnchorTopRight : LobbyModuleParts::kAnchorTopLeft,
                                        CVec2(direction * kPanelEdgeX, kPanelTopY));
    layer->AddChild(m_boostAnchor);
    m_boostPanel = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut, kPopSeconds);
    m_boostPanel->SetPosition(direction * 50.0f, 0.0f);
    m_boostAnchor->AddChild(m_boostPanel);
    CTextureManager *textures = pointers->m_pTextureManager;
    CFontManager *fonts = pointers->m_pFontManager;
    CTextObject *title = PopupParts::MakeText(fonts, PopupParts::kTitleFont,
                                              PopupParts::LocalText(pointers->m_pLoc, kBoostTitle),
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    title->SetScale(0.6f, 0.6f);
    m_boostPanel->AddChild(title);
    float y = kBoostRowStepY;
    // Repeats the order and filter of the loop above. The two have to stay alike, or the panel
    // would show other rows than m_boostRows records.
    for (std::int32_t multiplier = kHighestBoost; multiplier >= 1; --multiplier)
    {
        const std::int64_t left = trees.GetXPBonusWins(multiplier);
        if (left <= 0)
            continue;
        auto *icon = new CCompoundSprite(CVec2(-40.0f, y),
                                         LoadLayout(textures, LobbyModuleParts::kLobbyLayoutFolder, "xp_icon_lobby.json"),
                                         pointers->m_pEventManager);
        icon->SetScale(0.3f, 0.3f);
        // Holds the small icon still; in this panel it is only a marker beside the text.
        if (icon->GetAnimation() != nullptr)
            icon->GetAnimation()->Pause(true);
        m_boostPanel->AddChild(icon);
        const bool badge = std::find(std::begin(kBadgeBoosts), std::end(kBadgeBoosts), multiplier) != std::end(kBadgeBoosts);
        SSpriteInfo *badgeSprite =
            badge && textures != nullptr
                ? textures->GetSpriteInfoPtr(kRematchSheet, ("xp_x" + std::to_string(multiplier) + "_icon").c_str())
                : nullptr;
        // The multiplier is written as text both when it has no badge and when the badge's sprite
        // could not be found.
        if (badgeSprite != nullptr)
        {
            auto *mark = new CSprite(badgeSprite);
            mark->SetPosition(-22.0f, y);
            mark->SetScale(0.45f, 0.45f);
            m_boostPanel->AddChild(mark);
        }
        else
        {
            CTextObject *mark = PopupParts::MakeText(fonts, kBoostFont, "x" + std::to_string(multiplier),
                                                     SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
            mark->SetPosition(-22.0f, y);
            mark->SetScale(0.6f, 0.6f);
            m_boostPanel->AddChild(mark);
        }
        CTextObject *remaining = PopupParts::MakeText(fonts, kBoostFont, std::to_string(left) + " Remaining",
                                                      SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        remaining->SetPosition(-8.0f, y);
        remaining->SetScale(0.6f, 0.6f);
        m_boostPanel->AddChild(remaining);
        y += kBoostRowStepY;
    }
}

// Each row pops one step after the previous one, and its bonus starts to count one step after its
// own pop. If the step were 0.5, a delay of 2 would pop row 0 at 2.5 and count it from 3, then pop
// row 1 at 3 and count it from 3.5.
void CLobbyModule_Rematch::PopInXPRows(float delay)
{
    for (std::size_t row = 0; row < m_xpRowPoppers.size(); ++row)
    {
        delay += kRowStepSeconds;
        PopNow(m_xpRowPoppers[row], true, delay);
        if (row < m_xpRowDisplays.size() && m_xpRowDisplays[row] != nullptr)
            m_xpRowDisplays[row]->StartCountAfter(delay + kRowStepSeconds);
    }
}

// Waits until each row's popper is fully shown before the advert is offered, so the popup does not
// cover rows that are still arriving. The flag is set before the offer, which keeps later frames
// from asking again, even after the rows are hidden and shown for an advert.
void CLobbyModule_Rematch::ProcessXPPanel()
{
    if (m_xpPanelShown)
        return;
    for (CPoppingObject *popper : m_xpRowPoppers)
        if (popper->GetState() != ePoppingState_Shown)
            return;
    m_xpPanelShown = true;
    OfferBonusXpAd();
}

// Advances the icon pops and reveals the phrases. It runs while entering as well as while active,
// because Enter can already answer for an opponent who is not live.
void CLobbyModule_Rematch::ProcessAnswerDisplays(float dt)
{
    for (std::size_t player = 0; player < m_answerIcons.size(); ++player)
    {
        CSprite *icon = m_answerIcons[player];
        // A pop time below zero means idle and zero starts one. The time is clamped at the end, so
        // the last step lands exactly on full scale and full alpha.
        if (icon != nullptr && m_iconPop[player] >= 0.0f)
        {
            m_iconPop[player] = std::min(kIconPopSeconds, m_iconPop[player] + dt);
            const float t = m_iconPop[player] / kIconPopSeconds;
            const float scale = kIconStartScale + (1.0f - kIconStartScale) * t;
            icon->SetScale(scale, scale);
            icon->SetAlphaF(t, CSprite::kAllCorners);
            // Going back to -1 matters beyond the display: UpdateRematchSync does not ask for a
            // match while either value is zero or more.
            if (m_iconPop[player] >= kIconPopSeconds)
                m_iconPop[player] = -1.0f;
        }
        // The phrase shows once its bubble has grown halfway.
        CCompoundSprite *bubble = m_speechBubbles[player];
        CTextObject *text = m_bubbles[player];
        if (bubble == nullptr || text == nullptr || !bubble->IsShown() || text->IsShown())
            continue;
        const CAnimationSystem *animation = bubble->GetAnimation();
        // The text of a bubble without an animation shows at once, since there is no growth to
        // wait for.
        if (animation == nullptr || animation->GetTime() > animation->GetLength() * 0.5f)
            text->SetShown(true);
    }
    // Once its animation has played, the tablet's XP icon rests in its still layout.
    if (m_xpIcon != nullptr && !m_xpIconSwapped && IsTablet() && m_xpIcon->GetAnimation() != nullptr &&
        m_xpIcon->GetAnimation()->GetState() == CAnimationSystem::eState_Stopped && m_xpGroup != nullptr &&
        m_xpGroup->GetState() == ePoppingState_Shown && m_data.pointers != nullptr)
    {
        // Set before loading, so a missing still layout is tried once and not on each frame.
        m_xpIconSwapped = true;
        if (SCompoundSprite *still = LoadLayout(m_data.pointers->m_pTextureManager, LobbyModuleParts::kLobbyLayoutFolder, "xp_icon_lobby.json"))
            m_xpIcon->SetCompound(still, true, false);
    }
}

void CLobbyModule_Rematch::UpdatePresence() const
{
    // Read by the desktop's presence service, when there is one; nothing here sends it.
    SPresenceInfo *presence = GetPresenceInfo();
    if (presence == nullptr)
        return;
    *presence = SPresenceInfo {};
    // The structure was reset just above, so fields that an earlier screen filled in do not stay
    // beside these three.
    presence->state = kPresenceState;
    presence->largeImageKey = kPresenceImage;
    presence->largeImageText = kPresenceTitle;
}

// The text is also kept in m_titleText, so the current status is known when there is no title
// widget.
void CLobbyModule_Rematch::SetTitle(const std::string &text)
{
    m_titleText = text;
    if (m_title == nullptr)
        return;
    // A new text lays its letters out again: their wave starts again with them.
    m_title->SetText(text);
    m_title->Start();
    m_title->Resume();
}

bool CLobbyModule_Rematch::IsRematchButtonActive() const
{
    return m_rematchButton != nullptr && !m_rematchButton->IsDisabled();
}

// Recomputed on each active frame instead of being changed by events. The button needs a connected
// opponent, no local answer yet, no refusal from the opponent and no club panel. An opponent's yes
// leaves it active.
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

// Starts only from Done and only with lobby data, so a repeated call does not restart a running
// entrance. It resets the slides, pops the centre group in, and then settles the offers and the XP
// panel.
void CLobbyModule_Rematch::Enter()
{
    SLobbyData *lobby = m_data.lobbyData;
    if (m_status != eLobbyModuleStatus_Done || lobby == nullptr)
        return;
    UpdatePresence();
    m_status = eLobbyModuleStatus_Entering;
    // One means a full screen width away and zero in place. Exit sets the target back to one, and
    // the same Slide method serves both ways.
    m_slide = 1.0f;
    m_slideTarget = 0.0f;
    // Shown again (a new rematch): the video panel slides in with the step, usable.
    m_videoSlide.reset();
    m_videoGone = false;
    if (m_video.group != nullptr)
        m_video.group->SetShown(true);
    if (m_video.button != nullptr)
        m_video.button->SetDisabled(false);
    PopNow(m_root, true);
    // Messages still waiting from the match are dropped, so that they do not appear in this step's
    // bubbles.
    lobby->ClearPendingPlayerCannedChatMessages();
    // The earlier steps' centre text and wheel would stand behind the title.
    LobbyModuleParts::SetTextOf(m_data.infoText, "");
    if (m_data.loadingSpinner != nullptr)
        m_data.loadingSpinner->SetShown(false);
    // An opponent who is not live cannot answer, so a no is given for him. It comes before the
    // refresh below, which then sees the refusal and keeps the rematch button inactive.
    if (!HasLiveOpponent())
        SetPlayerResponse(OpponentIndex(), false, true);
    RefreshRematchButton();

    CGameSystemPointers *pointers = m_data.pointers;
    const C_AdHandler *ads = pointers != nullptr ? pointers->m_pAdHandler : nullptr;
    // Without a room the mode is -1, which leaves it to the rule to deal with an unknown mode.
    const std::int32_t mode = m_data.room != nullptr ? m_data.room->gameMode : -1;
    // The offer depends on the prize, the mode, a local win and two separate advert checks;
    // without an advert handler both checks count as false.
    m_doublePrizeOffered = RematchRules::OffersDoublePrize(
        lobby->winReward, mode, lobby->winnerIndex == LocalIndex(), ads != nullptr && ads->IsAdAllowed(kMedallionsPlacement),
        ads != nullptr && ads->IsAdPlacementAvailable(kDoubleWinPlacement));
    if (m_doublePrizeButton != nullptr)
        m_doublePrizeButton->SetDisabled(!m_doublePrizeOffered, true);
    if (m_doublePrizeOffered)
        PopNow(m_doublePrizeGroup, true);
    ShowClanKeys();
    // The XP: the icon's entrance, then the rows one by one, each counting its bonus; the boost panel after.
    if (!m_xpRowPoppers.empty())
    {
        const bool tablet = IsTablet();
        PopNow(m_xpGroup, true);
        if (m_xpIcon != nullptr && m_xpIcon->GetAnimation() != nullptr)
            m_xpIcon->GetAnimation()->PlayToEnd(true);
        // On a phone the rows wait two seconds, on a tablet they begin at once. The boost panel
        // follows after two seconds or one.
        PopInXPRows(tablet ? 0.0f : 2.0f);
        if (pointers != nullptr && pointers->m_pProfile != nullptr)
        {
            // Safe for the display because the constructor has already read the remaining wins
            // into the boost panel. The profile is marked dirty because the removal changes what
            // it holds.
            pointers->m_pProfile->m_powerTrees.RemoveSpentBonus();
            pointers->m_pProfile->MarkDirty();
        }
        PopNow(m_boostPanel, true, tablet ? 1.0f : 2.0f);
        m_xpPanelShown = false;
    }
}

// Adds the advert's XP to the matching rows and counts them up again. Events that arrive before
// this step has made its offer are ignored. Rows without an entry in the event are left alone,
// apart from the universal one, which takes the universal amount.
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
        // This is the gain from this event alone, while row.granted holds the sum of all grants.
        // The first drives the gain display, the second the text and the total.
        const std::uint64_t added = found != event->categoryXP.end() ? found->second.first : event->universalXP;
        m_xpRows[index] = XPRow(row.label, row.amount, row.multiplier, row.granted);
        CXPDisplayObject *display = index < m_xpRowDisplays.size() ? m_xpRowDisplays[index] : nullptr;
        if (display == nullptr)
            continue;
        // Counted to the row's whole new total, wherever the match's count has reached.
        const auto xp = static_cast<std::int64_t>(std::min<std::uint64_t>(row.amount, INT64_MAX));
        // Both parts of the new total are held to half the signed maximum, so adding them below
        // cannot overflow.
        const auto gain = static_cast<std::int64_t>(std::min<std::uint64_t>(added, INT64_MAX / 2));
        const auto granted = static_cast<std::int64_t>(std::min<std::uint64_t>(row.granted, INT64_MAX / 2));
        // The gain runs down to zero while the total runs up: a row of 150 with 30 added shows 30
        // falling to 0 and the total reaching 180. A gain of zero is hidden.
        display->GetGainDisplay()->SetValue(gain);
        display->GetGainDisplay()->AnimateToValue(0, false, kRowStepSeconds, 0.0f);
        display->GetGainDisplay()->SetShown(gain > 0);
        display->GetTotalDisplay()->AnimateToValue(std::min(xp, INT64_MAX / 2) + granted, false, kRowStepSeconds, 0.0f);
    }
    // The added XP counts in, row by row, as the match's did.
    m_bonusReceived = true;
    // Cleared so that an AdFinished call after this one does not pop the rows in a second time.
    m_rowsHiddenForAdvert = false;
    PopInXPRows(1.0f);
}

// Hides the rows when an advert starts between the offer and its reward, so that the added XP can
// count in afresh. Once the bonus has been received, or when there are no rows, nothing changes.
void CLobbyModule_Rematch::AdStarted()
{
    if (!m_bonusXpOffered || m_bonusReceived || m_xpRowPoppers.empty())
        return;
    for (CPoppingObject *row : m_xpRowPoppers)
        PopNow(row, false);
    m_rowsHiddenForAdvert = true;
}

// The argument is not used; what counts is whether the rows are still hidden. If the reward came
// first it has cleared the flag and this does nothing. If it comes later, the rows return now and
// count again on the reward.
void CLobbyModule_Rematch::AdFinished(bool)
{
    // An advert that paid nothing (or has not paid yet) gives the rows back as they were.
    if (!m_rowsHiddenForAdvert)
        return;
    m_rowsHiddenForAdvert = false;
    PopInXPRows(0.0f);
}

// Decides whether the advert for extra XP is shown, in this order: basic conditions, the stock of
// offers, the rule on earlier refusals, then the final checks. The stock and counters are written
// to the profile even when no popup follows.
void CLobbyModule_Rematch::OfferBonusXpAd()
{
    CGameSystemPointers *pointers = m_data.pointers;
    CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
    const C_AdHandler *ads = pointers != nullptr ? pointers->m_pAdHandler : nullptr;
    const Powers::xp_change_t universal = Powers::Session::last_xp_change;
    if (m_bonusXpOffered || m_xpRows.empty() || universal.amount == 0 || profile == nullptr || ads == nullptr ||
        m_data.lobbyScreen == nullptr)
        return;
    // With every power unlocked the method ends before it touches the stock or the counters.
    if (pointers->m_pPowerFactory != nullptr && profile->GetPowerTrees().AreAllPowersUnlocked(*pointers->m_pPowerFactory))
        return;
    using Settings = Powers::Settings;
    SProfileSocial &social = profile->m_social;
    // The server time is signed and the stored times are not. A negative value becomes 0, since
    // casting it directly would give a time far in the future.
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
    // The rule returns updated counters together with its decision, and both must be stored, or
    // the next match would decide from old numbers.
    social.XpDeclinedGames = show.refusals;
    social.XpGames = show.matchesSinceReset;
    profile->MarkDirty();
    // Tested only after the counters are saved, so a disabled advert or an empty stock does not
    // stop the refill and the game count from moving on.
    if (!Settings::xp_ad_enabled || !ads->IsAdAllowed(kBonusXpPlacement) || social.XpInventory == 0 || !show.mayShow)
        return;
    const float multiplier = Settings::xp_ad_multiplier;
    // Caps the amount before the signed calculation. The universal XP and each category go through
    // this one conversion, so the popup's figures follow the same rule.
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
    // Set before the popup opens, because the bonus event and AdStarted are ignored without it. It
    // also keeps this step from making a second offer.
    m_bonusXpOffered = true;
    m_data.lobbyScreen->ShowBonusXpAdPopup(offer);
}

// Moves the quit and video panels between in place and one screen width away. The position is
// linear in time and eased afterwards: 0.25 becomes 0.125 and 0.75 becomes 0.875. On a screen 480
// wide the quit panel then stands at -60 and -420.
void CLobbyModule_Rematch::Slide(float dt)
{
    if (m_slide == m_slideTarget)
        return;
    const float step = dt / kSlideSeconds;
    // The step is clamped to the target in both directions, so the value ends exactly on it.
    // Process compares the two for equality, which an overshoot would never satisfy.
    m_slide = m_slide < m_slideTarget ? std::min(m_slideTarget, m_slide + step) : std::max(m_slideTarget, m_slide - step);
    // Eased in and out; the curve is symmetric, so one form serves both directions.
    const float eased = m_slide < 0.5f ? 2.0f * m_slide * m_slide : 1.0f - 2.0f * (1.0f - m_slide) * (1.0f - m_slide);
    if (m_quit.group != nullptr)
        m_quit.group->SetX(-eased * LobbyModuleParts::ScreenWidth());
    // A video panel that has already left after a yes is skipped, or the exit slide would pull it
    // back into view.
    if (m_video.group != nullptr && !m_videoGone)
        m_video.group->SetX(eased * LobbyModuleParts::ScreenWidth());
}

// Moves the video panel out after the local player's yes, separately from the step's own slide.
// Releasing the transition at the end is also the signal UpdateRematchSync waits for before it
// asks for a match.
void CLobbyModule_Rematch::SlideVideoOff(float dt)
{
    if (!m_videoSlide)
        return;
    m_videoSlide->Update(dt);
    if (m_video.group != nullptr)
        m_video.group->SetX(m_videoSlide->m_value * LobbyModuleParts::ScreenWidth());
    if (!m_videoSlide->m_endReached)
        return;
    m_videoSlide.reset();
    if (m_video.group != nullptr)
        m_video.group->SetShown(false);
}

// Runs one frame of the current state. The base class goes first, and nothing else happens without
// lobby data.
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
        ProcessAnswerDisplays(dt);
        // Both movements must be over: the side panels have arrived and the centre group has
        // popped in fully. Until then the buttons and the back button are ignored, because they
        // test for Active.
        if (m_slide == m_slideTarget && LobbyModuleParts::PopInUntilShown(m_root))
        {
            // A player who cannot pay the entry is answered no as soon as the step becomes active,
            // and a live opponent is told, so that he does not wait for an answer.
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
        // The phrases are offered only with a live opponent and both connections up, or when the
        // internet check is skipped.
        if (m_chatPicker != nullptr)
            m_chatPicker->SetAvailable(HasLiveOpponent() &&
                                       ((lobby->opponentConnected && lobby->connected) || IsInternetSkipSet()));
        LobbyModuleParts::ShowPendingChat(lobby, m_chatBubbles);
        // Comes before the button refresh, which reads the club panel that this call may have
        // removed.
        DropClubPanelWhenJoined();
        RefreshRematchButton();
        if (m_reportButton != nullptr && m_reported)
            m_reportButton->SetDisabled(true);
        UpdateOpponentPanel();
        ProcessAnswerDisplays(dt);
        SlideVideoOff(dt);
        // Comes after the icon pops and the video slide have advanced, so their end is seen in the
        // same frame.
        UpdateRematchSync(dt);
        ProcessXPPanel();
        break;
    }
    case eLobbyModuleStatus_Exiting:
        Slide(dt);
        SlideVideoOff(dt);
        // The step ends when the slide has arrived and the centre group is hidden; without a
        // centre group the slide alone decides. The XP rows and the boost panel are not waited
        // for.
        if (m_slide == m_slideTarget && (m_root == nullptr || m_root->GetState() == ePoppingState_Hidden))
            m_status = eLobbyModuleStatus_Done;
        break;
    default:
        break;
    }
}

// The one place where an answer becomes visible, whoever gave it. UpdateRematchSync calls it again
// on each frame for players who have answered, so a repeated answer returns early; a changed one
// runs through and replaces what is shown.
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
        // With no grace time running, this flag makes UpdateRematchSync skip its connection
        // checks, so an opponent who leaves after refusing does not set them off.
        lobby->rematchPending = true;
        if (m_data.netHandler != nullptr)
            m_data.netHandler->SendGameFinished(1, false);
    }
    lobby->SetPlayerRematchResponse(player, accepted);
    if (showBubble)
    {
        // Counts a player's first answer only. A changed answer keeps its bubble's place, and the
        // count tells whether this bubble was the first or the second.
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
        // Kept apart from the widget, so the phrase is recorded even when no bubble was built.
        m_bubbleTexts[player] = phrase;
        if (m_bubbles[player] != nullptr)
            m_bubbles[player]->SetText(phrase);
        CCompoundSprite *bubble = m_speechBubbles[player];
        if (bubble != nullptr)
        {
            // The second bubble stands lower, in its own layout, clear of the first.
            if (m_bubbleCount > 1 && !m_answered[player])
            {
                // Applies to the first answer of whichever player answers second, so it can be
                // either side's bubble that moves down.
                bubble->SetY(kSecondBubbleY);
                if (m_bubbles[player] != nullptr)
                    m_bubbles[player]->SetPosition(kSecondBubbleTextX, 0.0f);
                CTextureManager *textures = m_data.pointers != nullptr ? m_data.pointers->m_pTextureManager : nullptr;
                if (SCompoundSprite *second = LoadLayout(textures, kRematchLayoutFolder, "rematch_speech_bubble_02.json"))
                    bubble->SetCompound(second, true, false);
            }
            bubble->SetShown(true);
            if (m_bubbles[player] != nullptr)
                m_bubbles[player]->SetShown(false);
            if (CAnimationSystem *animation = bubble->GetAnimation())
            {
                // Rewound so that a changed answer grows its bubble again from the start. The text
                // was hidden above and returns once the growth is halfway.
                animation->SetTime(0.0f, true);
                // Stops just before the end, so a length of 0.5 plays to 0.4999; the maximum keeps
                // an empty animation from getting a negative time.
                animation->PlayTo(std::max(0.0f, animation->GetLength() - 0.0001f), true);
            }
        }
    }
    if (CSprite *icon = m_answerIcons[player]; icon != nullptr && m_data.pointers != nullptr &&
                                               m_data.pointers->m_pTextureManager != nullptr)
    {
        if (SSpriteInfo *info = m_data.pointers->m_pTextureManager->GetSpriteInfoPtr(kRematchSheet,
                                                                                     accepted ? kTickIcon : kCrossIcon))
            icon->SetSpriteInfo(info, true);
        icon->SetScale(0.0f, 0.0f);
        icon->SetShown(true);
        // Starts the icon's pop, which ProcessAnswerDisplays carries on from here. The scale is
        // zero until then, so the new icon does not flash at full size.
        m_iconPop[player] = 0.0f;
    }
    if (m_playerSpinners[player] != nullptr)
        m_playerSpinners[player]->SetShown(false);
    // An opponent's yes leaves the title alone, because the local player still has to answer the
    // question it asks.
    if (!accepted || player == LocalIndex())
    {
        if (m_title != nullptr)
        {
            m_title->SetPosition(0.0f, kStatusTitleY);
            m_title->SetScale(1.0f, 1.0f);
        }
        // For the local player, a yes shows the waiting text and a no clears the title, or says
        // "Disconnected" if the connection is down. If the opponent has left, his refusal is shown
        // whichever player this call is for.
        if (player == LocalIndex() && !OpponentGone())
            SetTitle(accepted ? "Waiting for\nopponent" : (LocalDisconnected() ? "Disconnected" : ""));
        else
            SetTitle("Opponent\ndeclined");
    }
    // Set only now, because the bubble code above needs to know whether this was the player's
    // first answer.
    m_answered[player] = true;
    m_shownAnswer[player] = accepted;
    if (!m_answered[0] || !m_answered[1])
        return;
    // Reached once both players have answered. Two yeses bring up the wheel and the "Creating"
    // title; any no hides the wheel again, which covers an answer that changed after both had
    // agreed.
    const bool creating = lobby->GetPlayerRematchResponse(0) && lobby->GetPlayerRematchResponse(1);
    if (creating)
    {
        SetTitle("Creating\nmatch");
        if (m_title != nullptr)
            m_title->SetY(kCreatingTitleY);
        // The wheel turns where the button was; its note made room for the title.
        if (m_rematchButton != nullptr)
            m_rematchButton->SetShown(false);
        if (m_note != nullptr)
            m_note->SetShown(false);
    }
    if (m_creatingSpinner != nullptr)
        m_creatingSpinner->SetShown(creating);
}

// Turns a lost connection into a no. The opponent is looked at first, so if both are down only his
// side is handled in this pass.
void CLobbyModule_Rematch::CheckConnections()
{
    if (OpponentGone())
    {
        SetPlayerResponse(OpponentIndex(), false, true);
        return;
    }
    // In the Ready step a lost local connection is expected: UpdateRematchSync waits for it before
    // moving to the new match, so it must not count as a refusal.
    if (!LocalDisconnected() || m_syncStep == eRematchSyncStep_Ready)
        return;
    SetPlayerResponse(LocalIndex(), false, true);
    if (m_data.lobbyScreen != nullptr)
    {
        m_data.lobbyScreen->ShowDisconnectAlert(kDisconnectedTitle, kDisconnectedText, true);
        // The flag keeps the analytics event to one, although this method can run on many frames.
        if (!m_disconnectLogged)
            m_data.lobbyScreen->LogLobbyDisconnect("DisconnectedFromRelay");
    }
    m_disconnectLogged = true;
}

// Takes two yeses to a new match in four steps: Answering, Requested, Ready and Proceeding. Each
// frame first decides whether connections are checked at all, then advances the current step if
// its condition holds. A condition that fails is simply tried again on the next frame.
void CLobbyModule_Rematch::UpdateRematchSync(float dt)
{
    SLobbyData *lobby = m_data.lobbyData;
    if (!HasLiveOpponent() || lobby == nullptr)
        return;
    bool check = true;
    if (lobby->rematchPending)
    {
        // Pending without a running timer means no checks for as long as the flag stays set. With
        // a timer, checks pause until it runs out: with 5 seconds they are skipped for that long,
        // then the flag clears and the same frame checks again.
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
        // The network handler writes the opponent's answer into the lobby data, and this loop is
        // what brings it to the screen. Repeating it each frame costs little, because
        // SetPlayerResponse ignores an answer already shown.
        for (std::int32_t player = 0; player < 2; ++player)
            if (lobby->GetPlayerDidRespondToRematch(player))
                SetPlayerResponse(player, lobby->GetPlayerRematchResponse(player), true);
        const bool bothYes = lobby->GetPlayerDidRespondToRematch(0) && lobby->GetPlayerDidRespondToRematch(1) &&
                             lobby->GetPlayerRematchResponse(0) && lobby->GetPlayerRematchResponse(1);
        // The answers' pops and the video panel's slide play out before matchmaking is asked.
        const bool animating = m_videoSlide != nullptr || m_iconPop[0] >= 0.0f || m_iconPop[1] >= 0.0f;
        if (!bothYes || animating || screen == nullptr || screen->GetMatchmakingState() != kIdleState)
            break;
        const bool host = lobby->matchData.isHost;
        // The guest can join only once the host's match ID has arrived, which the host sends from
        // the rematch-ready handler.
        if (!host && lobby->rematchMatchID.empty())
            break;
        // A request that is turned down leaves the step at Answering, so it is made again on a
        // later frame.
        const bool asked = host ? screen->RematchCreate() : screen->RematchJoin(lobby->rematchMatchID);
        if (!asked)
            break;
        m_syncStep = eRematchSyncStep_Requested;
        lobby->rematchPending = true;
        // Starts the grace period, so that a connection that drops while the match is being made
        // is not taken for a refusal straight away.
        m_graceTimer = m_graceDuration;
        if (m_data.pointers != nullptr)
            CObserver<MatchmakingEvents::CRematchReadyEvent>::Subscribe(m_data.pointers->m_pEventManager);
        break;
    }
    // Waits until the connection to the finished match is down, then announces that the new one
    // may go ahead and starts a fresh grace period for the change.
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
        // The entry for the new match is handled here, once matchmaking reports the game. If it
        // fails, the player is taken out of the lobby instead of into the match.
        if (!screen->EnterLobby())
        {
            // The opponent's answer came after the player's medallions fell below the entry.
            QuitLobby(false);
            screen->ShowQuitAlert("NOT ENOUGH MEDALLIONS", "You need more medallions to enter this room", false);
            break;
        }
        // The lobby data takes over the new match before the network handler is initialised, so
        // that the handler does not start on the old match's state.
        lobby->ResetForRematch(m_data.pointers, m_data.lobbyRules, m_readyMatch);
        if (m_data.netHandler != nullptr)
            m_data.netHandler->Initialise();
        // Replaces the next state given to the constructor, so that leaving this step leads to
        // waiting for the opponent in the new match.
        m_nextLobbyState = eLobbyState_WaitForOpponent;
        Exit();
        break;
    default:
        break;
    }
}

// Accepts the new match only while a request is outstanding, so a late or repeated event cannot
// overwrite one already taken.
void CLobbyModule_Rematch::HandleEvent(MatchmakingEvents::CRematchReadyEvent *event, bool &)
{
    SLobbyData *lobby = m_data.lobbyData;
    if (event == nullptr || lobby == nullptr || m_syncStep != eRematchSyncStep_Requested)
        return;
    const CMatchData &match = event->m_match;
    // The host passes the match ID on to the guest, whose own sync waits for it in the Answering
    // step. Without this message the guest would never ask to join.
    if (match.isHost && HasLiveOpponent() && m_data.netHandler != nullptr)
    {
        SRematchReady record;
        record.RematchText = match.matchId;
        m_data.netHandler->SendNetEvent(eNET_RematchReady, &record);
    }
    lobby->rematchPending = true;
    // The grace period starts again from its full length, since the change to the new match only
    // begins now.
    m_graceTimer = m_graceDuration;
    if (m_data.netHandler != nullptr)
        m_data.netHandler->SendGameFinished(1, false);
    m_syncStep = eRematchSyncStep_Ready;
    // Kept because the event is gone by the time the Proceeding step resets the lobby with this
    // match.
    m_readyMatch = match;
}

// Begins the way out and works only from Active, so quitting during a rematch that is already
// leaving has no further effect. Process completes the movement and sets Done.
void CLobbyModule_Rematch::Exit()
{
    if (m_status != eLobbyModuleStatus_Active)
        return;
    m_status = eLobbyModuleStatus_Exiting;
    m_slideTarget = 1.0f;
    if (m_chatPicker != nullptr)
        m_chatPicker->SetAvailable(false);
    SetChatBubblesEnabled(false);
    // Popups opened from this step are closed, so that their buttons do not reach the step that
    // follows.
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ClosePopups();
    const SLobbyData *lobby = m_data.lobbyData;
    if (lobby != nullptr)
    {
        const std::int32_t opponent = OpponentIndex();
        // Reports the result and both answers. An opponent who has not answered is told apart from
        // one who refused by the separate answered value.
        QFAnalytics::Instance()->LogEvent(
            AnalyticsEventBuilder("championshipRematch")
                .AddAnalyticsInt("wonLastGame", lobby->winnerIndex == LocalIndex() ? 1 : 0)
                .AddAnalyticsInt("rematch", lobby->GetPlayerRematchResponse(LocalIndex()) ? 1 : 0)
                .AddAnalyticsInt("opponentAnsweredRematch", lobby->GetPlayerDidRespondToRematch(opponent) ? 1 : 0)
                .AddAnalyticsInt("opponentWantsRematch", lobby->GetPlayerRematchResponse(opponent) ? 1 : 0),
            true, 0, LobbyModuleParts::kAnalyticsFlags);
    }
    HideClanKeys();
    PopNow(m_root, false);
    PopNow(m_xpGroup, false);
    for (CPoppingObject *row : m_xpRowPoppers)
        PopNow(row, false);
    PopNow(m_boostPanel, false);
    // The record of the match's power XP is spent.
    Powers::Session::ClearLastXPChanges();
}

// Input is taken only while the step is active. An open phrase picker keeps the frame's input to
// itself, so a tap on a phrase does not also press a button behind it.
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

// Handles this step's buttons and those of its popups by name. Clicks before the entrance has
// finished or after Exit are dropped.
void CLobbyModule_Rematch::HandleButton(CBaseButton *button)
{
    SLobbyData *lobby = m_data.lobbyData;
    if (button == nullptr || lobby == nullptr || m_status != eLobbyModuleStatus_Active)
        return;
    const std::string &name = button->GetName();
    if (name == kRematchName)
    {
        // Checks the button's state again, so a click cannot give a second answer after it was
        // disabled.
        if (!IsRematchButtonActive())
            return;
        // The opponent is told first, then the answer is recorded and shown locally.
        if (HasLiveOpponent() && m_data.netHandler != nullptr)
            m_data.netHandler->SendNetEvent(eNET_OpponentRematchAccepted);
        SetPlayerResponse(LocalIndex(), true, true);
        // Without a network the opponent says yes too, so a rematch can be tried alone.
        if (IsInternetSkipSet())
            SetPlayerResponse(1 - LocalIndex(), true, true);
        m_rematchButton->SetDisabled(true, true);
        if (m_video.button != nullptr)
            m_video.button->SetDisabled(true);
        if (m_video.group != nullptr && !m_videoGone)
        {
            m_videoSlide = LobbyModuleParts::MakeSlide(0.0f, 1.0f, kSlideSeconds);
            // Marks the panel as leaving, so that Slide no longer moves it and a second slide is
            // not started.
            m_videoGone = true;
        }
    }
    else if (name == kDoublePrizeName)
    {
        // Ignores the press when nothing was offered or while an advert is already pending.
        if (!m_doublePrizeOffered || m_adPending)
            return;
        if (HasLiveOpponent() && m_data.netHandler != nullptr)
            m_data.netHandler->SendNetEvent(eNET_OpponentRematchDeclined);
        // Taking the double prize gives up the rematch: the opponent is told no, the game is
        // reported finished, and the local player counts as having quit before the video begins.
        lobby->localPlayerQuit = true;
        if (m_data.netHandler != nullptr)
            m_data.netHandler->SendGameFinished(1, false);
        SetPlayerResponse(LocalIndex(), false, true);
        if (m_data.pointers != nullptr && m_data.pointers->m_pAdHandler != nullptr)
            m_data.pointers->m_pAdHandler->ShowRewardedAdPopup("arenawinnings", "ArenaPrize_WATCHAD");
        m_adPending = true;
        // With no grace time running, this keeps the connection checks off, so a connection lost
        // while the video plays does not bring up the disconnect alert.
        lobby->rematchPending = true;
        m_doublePrizeButton->SetDisabled(true, true);
        PopNow(m_doublePrizeGroup, false);
    }
    else if (name == kReportName)
    {
        if (!m_reported && m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->ShowReportPlayerScreen();
    }
    else if (name == "ReportPlayer_Confirm")
    {
        // Comes from the report screen's confirm button. From here on the report button stays
        // disabled, since Process applies this flag on each active frame.
        m_reported = true;
        if (m_reportButton != nullptr)
            m_reportButton->SetDisabled(true);
    }
    else if (name == kShareName)
    {
        if (m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->ShowSharePopup();
    }
    else if (name == kRecordingName && m_video.button != nullptr)
    {
        CPlayerProfileV1 *profile = m_data.pointers != nullptr ? m_data.pointers->m_pProfile : nullptr;
        CApp *app = m_data.pointers != nullptr ? m_data.pointers->m_pApp : nullptr;
        const bool wifi = app != nullptr && app->GetConnectionType() == eConnectionType_WiFiOrEthernet;
        // Off Wi-Fi the data warning comes first, but only once per profile: it is marked as seen
        // before it opens. The confirm button then leads to OfferVideo, and later presses go there
        // directly.
        if (!wifi && profile != nullptr && !profile->HasSeenFeature(CEndGameScreen::kCellularWarningSeen) &&
            m_data.lobbyScreen != nullptr)
        {
            profile->MarkFeatureSeen(CEndGameScreen::kCellularWarningSeen);
            m_data.lobbyScreen->ShowCellularDataWarning();
        }
        else
            OfferVideo();
    }
    else if (name == kRecordingConfirmName && m_video.button != nullptr)
        OfferVideo();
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

// Logs the match result and the opponent's answer so far, then opens the share popup. The plain
// press and the confirmed data warning both end here, so the event is logged on either path.
void CLobbyModule_Rematch::OfferVideo()
{
    const SLobbyData *lobby = m_data.lobbyData;
    if (lobby == nullptr || m_data.lobbyScreen == nullptr)
        return;
    const std::int32_t opponent = OpponentIndex();
    QFAnalytics::Instance()->LogEvent(
        AnalyticsEventBuilder("recordingFromLobby")
            .AddAnalyticsInt("wonLastGame", lobby->winnerIndex == LocalIndex() ? 1 : 0)
            .AddAnalyticsInt("opponentAnsweredRematch", lobby->GetPlayerDidRespondToRematch(opponent) ? 1 : 0)
            .AddAnalyticsInt("opponentWantsRematch", lobby->GetPlayerRematchResponse(opponent) ? 1 : 0),
        true, 0, LobbyModuleParts::kAnalyticsFlags);
    m_data.lobbyScreen->ShowVideoSharePopup();
}

// An open phrase picker takes the first press and closes; the next press quits. False is returned
// outside Active, which tells the caller that the press was not used.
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

// Notes that the reward was earned. It is not paid yet, since HandleAdOutcome also waits for the
// advert to end, and the two events may come in either order.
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
    // An advert that does not show counts as ended without a reward, so the outcome below pays
    // nothing, even if a reward had been noted before.
    m_adRewarded = false;
    m_adEnded = true;
    HandleAdOutcome();
}

// Pays the double prize once both the reward and the end of the advert have been seen. Each of the
// advert events calls it, and it returns until the pair is complete.
void CLobbyModule_Rematch::HandleAdOutcome()
{
    if (!m_adRewarded || !m_adEnded)
        return;
    // Both marks are cleared before paying, so a further event has to complete a new pair and
    // cannot run the payment again by itself.
    m_adRewarded = m_adEnded = false;
    SLobbyData *lobby = m_data.lobbyData;
    CGameSystemPointers *pointers = m_data.pointers;
    CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
    if (lobby == nullptr || profile == nullptr)
        return;
    const C_AdHandler *ads = pointers->m_pAdHandler;
    // Offered only where the special events allow it; checked again as the reward is paid.
    const bool available = ads != nullptr && ads->IsAdPlacementAvailable(kDoubleWinPlacement);
    // The amount is 0 when the placement is no longer available or the prize is not positive,
    // which also avoids casting a negative prize to a huge unsigned number.
    const std::uint64_t amount = available && lobby->winReward > 0 ? static_cast<std::uint64_t>(lobby->winReward) : 0;
    // The match ID goes with the grant, and a false result is treated as this match's prize having
    // been granted already, so no reward alert is shown.
    if (!RematchRules::GrantAdMedallions(*profile, pointers->m_pFileIO, lobby->matchData.matchId, kMedallionsPlacement,
                                         amount, kDoubleWinPlacement))
    {
        QX_PRINT("Rematch: the double prize of this match was already granted");
        return;
    }
    if (amount > 0 && m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ShowRewardAlert("REWARDS", "Thanks for watching.", "DoubleReward", amount);
}

// Leaves the lobby when the clan chat is to open. The event is queued again for whoever handles it
// afterwards, and unsubscribing first keeps this object from receiving its own copy and repeating
// the step.
void CLobbyModule_Rematch::HandleEvent(COpenClanChatEvent *, bool &)
{
    CObserver<COpenClanChatEvent>::Subscribe(nullptr);
    if (m_data.pointers != nullptr && m_data.pointers->m_pEventManager != nullptr)
        m_data.pointers->m_pEventManager->QueueEvent(new COpenClanChatEvent());
    HandleBackButton();
}

// Only the two side panels need placing again here, because they were built against the screen's
// corners with a Place call of their own.
void CLobbyModule_Rematch::HandleEvent(ScreenResizedEvent *, bool &)
{
    m_quit.Place();
    m_video.Place();
}
