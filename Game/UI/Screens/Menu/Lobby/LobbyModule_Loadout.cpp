/*
 * Runs the loadout step of a lobby, from its corner buttons, chat and countdown to the moment both
 * players are ready and the step slides out. The status walks from Done through Entering and
 * Active to Exiting and back to Done; Enter and Exit each accept one starting status, so repeated
 * calls do nothing. Network results arrive as flags in the shared SLobbyData, which ProcessActive
 * polls each active frame, while local choices are written there and then sent through the net
 * handler. SetPlayerReady is the meeting point of button, timer and polled flags. Leaving early
 * for another map goes through ResetReadyState, with the next state set to the map step.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Loadout.h"

#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Game/UI/Widgets/CannedChat/CannedChatMessageDisplay.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PlayerCard/PlayerCard.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyMapList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Game/UI/Screens/Menu/Lobby/PowerSelectPopup.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/RecordingInterface.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace LoadoutLayout
{
constexpr const char *kMainMenuFolder = "Assets/JSON/UILayout/Main Menu/";
// The three faces of the Ready button. UpdateReadyButton picks one from the local ready flag and
// CanReady, and only the disabled face blocks the button.
constexpr const char *kReadyFaceReady = "ready_button_green.json";
constexpr const char *kReadyFaceActive = "ready_button_active.json";
constexpr const char *kReadyFaceDisabled = "ready_button_disabled.json";
// The skip group sits at y 80 on the top layer. Its label and cost are placed relative to that, so
// the label lands at 80 - 50 = 30 and the cost at 80 + 40 = 120.
constexpr float kSkipY = 80.0f;
constexpr float kSkipLabelAbove = 50.0f;
constexpr float kSkipCostBelow = 40.0f;
constexpr std::uint32_t kLobbyChatLocation = 1;
constexpr float kChatBubbleInset = 50.0f;
constexpr float kChatBubbleY = 80.0f;
constexpr float kChatPickerAboveMiddle = 5.0f;
constexpr float kRecordingPopSeconds = 0.2f;
constexpr float kRecordingRise = 30.0f; // above the bottom edge
constexpr float kRecordingScale = 0.9f;
constexpr float kRecordingOnScale = 0.7f;
constexpr float kRecordingOnLabelX = -12.0f;
constexpr float kRecordingOnLabelY = -4.0f;
constexpr float kRecordingOffLabelX = -14.0f;

void PlayNamed(const char *name)
{
    PlayGameSound(C_GameSFXManager::GetSoundIndex(name));
}
} // namespace LoadoutLayout


// Builds the widgets for the whole step but leaves them waiting: the skip button is hidden, the
// chat bubbles are disabled and the observers are not subscribed until Enter. Several parts depend
// on the rules, so a module without rules gets no skip or back button and a countdown of 0.
CLobbyModule_Loadout::CLobbyModule_Loadout(eLobbyState lobbyState, eLobbyState nextLobbyState,
                                           const SLobbyModuleData &data)
      : CLobbyModule(lobbyState, nextLobbyState, data)
{
    // Without a live opponent the other side counts as ready from the start, so the local player's
    // Ready alone completes the pair. The flag is written directly here; ProcessActive later finds
    // it unhandled and passes it through SetPlayerReady for the sound and the card.
    SLobbyData *lobby = m_data.lobbyData;
    const SLobbyRulesInfo *rules = Rules();
    if (lobby != nullptr && rules != nullptr && !rules->hasLiveOpponent)
        lobby->SetPlayerReady(lobby->opponentIndex, true);
    // Must be set before the skip check below, because GetMapSkipsRemaining subtracts the maps
    // already shown from this size.
    m_mapPoolSize = static_cast<std::int32_t>(
        GetLobbyMapList(m_data.pointers, m_data.lobbyRules, m_data.roomIndex, lobby != nullptr && lobby->isPrivate)
            .trackNames.size());
    m_countdown = rules != nullptr ? static_cast<float>(rules->countdown) : 0.0f;
    if (rules != nullptr && rules->canSkipMap && GetMapSkipsRemaining() != 0)
        BuildSkipButton();

    BuildChat();
    const float width = LobbyModuleParts::ScreenWidth();
    // The Ready group starts one screen width to the right and the left corner buttons one width
    // to the left, which matches the slide value 1 that Enter starts from.
    m_ready.Build(m_data, m_data.rightLayer, width, LoadoutLayout::kReadyFaceDisabled, "Ready", "READY!",
                  LobbyModuleParts::kAnchorBottomRight, true);
    // Has to name the face passed to Build, since SetReadyFace loads a new layout only when the
    // name differs from this one.
    m_readyFace = LoadoutLayout::kReadyFaceDisabled;
    m_quit.Build(m_data, m_data.leftLayer, -width, "quit_button_active.json", "Quit", "QUIT",
                 LobbyModuleParts::kAnchorBottomLeft, false);
    // A host who may choose the map gets Back in the same corner as Quit, so Quit is hidden.
    // SetPlayerReady swaps them once the local player is ready.
    if (rules != nullptr && rules->canChooseMap && IsHost())
    {
        m_back.Build(m_data, m_data.leftLayer, -width, "back_button.json", "Back", "BACK",
                     LobbyModuleParts::kAnchorBottomLeft, false, LoadoutLayout::kMainMenuFolder);
        if (m_quit.button != nullptr)
            m_quit.button->SetInvisibleAndDisabled();
    }
    BuildRecordingButton();
    // The opponent hears the local powers at once.
    if (lobby != nullptr)
        for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(SLobbyData::kPowerSlots); ++slot)
            SetPower(slot, lobby->GetPlayerPower(LocalIndex(), slot), true, true);
}

// Buttons are taken off the lobby screen's list before their widgets are deleted, so the screen
// keeps no pointer to a deleted button. The observers are detached first, so no event reaches a
// half-destroyed module.
CLobbyModule_Loadout::~CLobbyModule_Loadout()
{
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    CObserver<PowerLoadoutChanged>::Subscribe(nullptr);
    m_slide.reset();
    if (m_skipButton != nullptr && m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->RemoveModuleButton(m_skipButton);
    // No separate delete is made for the skip button, its label or its cost, which all hang under
    // this group.
    LobbyModuleParts::DeleteWidget(m_skipGroup);
    LobbyModuleParts::DeleteWidget(m_chatPicker);
    for (CCannedChatMessageDisplay *bubble : m_chatBubbles)
        LobbyModuleParts::DeleteWidget(bubble);
    m_ready.Destroy(m_data);
    m_quit.Destroy(m_data);
    m_back.Destroy(m_data);
    if (m_recordingButton != nullptr && m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->RemoveModuleButton(m_recordingButton);
    LobbyModuleParts::DeleteWidget(m_recordingHolder);
}

CRecordingInterface *CLobbyModule_Loadout::Recorder() const
{
    return m_data.pointers != nullptr ? m_data.pointers->m_pScreenRecorder : nullptr;
}

// Builds the recording control only when the setting, the recorder, the profile and the lobby
// screen all allow it. Otherwise the recording members are left as they were, and the later users
// check the button or the holder before touching it.
void CLobbyModule_Loadout::BuildRecordingButton()
{
    CGameSystemPointers *pointers = m_data.pointers;
    CRecordingInterface *recorder = Recorder();
    const CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
    if (!Replays::Settings::replay_kit_enabled || recorder == nullptr || recorder->IsAvailable() != 1 ||
        profile == nullptr || !profile->IsRecordingOn() || m_data.lobbyScreen == nullptr)
        return;
    // Created hidden; ProcessActive pops it in once the step is active and Exit pops it out.
    m_recordingHolder = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                           LoadoutLayout::kRecordingPopSeconds);
    // The bottom layer's origin is the screen's top left: the button sits at the bottom centre.
    m_recordingHolder->SetPosition(LobbyModuleParts::ScreenWidth() * 0.5f,
                                   LobbyModuleParts::ScreenHeight() - LoadoutLayout::kRecordingRise);
    if (m_data.bottomLayer != nullptr)
        m_data.bottomLayer->AddChild(m_recordingHolder);
    m_recordingButton = PopupParts::MakeFlashingButton(pointers->m_pInput, pointers->m_pTextureManager,
                                                       kRecordingFolder, kRecordingButtonLayout, "Recording",
                                                       m_data.lobbyScreen->GetButtonDelegate());
    m_recordingHolder->AddChild(m_recordingButton);
    m_data.lobbyScreen->AddModuleButton(m_recordingButton);
    CTextureManager *textures = pointers->m_pTextureManager;
    SCompoundSprite *icon = textures != nullptr ? textures->LoadCompound(kRecordingFolder, kRecordingIconOff, true)
                                                : nullptr;
    if (icon != nullptr)
    {
        m_recordingIcon = new CCompoundSprite(CVec2(), icon, nullptr);
        m_recordingIcon->SetScale(LoadoutLayout::kRecordingScale, LoadoutLayout::kRecordingScale);
        m_recordingButton->AddChild(m_recordingIcon);
    }
    m_recordingLabel = PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kTitleFont, kRecordLabel,
                                            SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_recordingLabel->SetPosition(LoadoutLayout::kRecordingOffLabelX, 0.0f);
    m_recordingLabel->SetScale(LoadoutLayout::kRecordingScale, LoadoutLayout::kRecordingScale);
    m_recordingButton->AddChild(m_recordingLabel);
    RegisterOwnText("RecordingLabel", m_recordingLabel);
}

// Follows the recorder rather than the button press, so a recording that starts or stops by other
// means changes the face too. The work is done only on a change of state, although the call comes
// every active frame.
void CLobbyModule_Loadout::UpdateRecordingButton()
{
    CRecordingInterface *recorder = Recorder();
    // The label is created together with the button, so this check also covers the label uses
    // below.
    if (m_recordingButton == nullptr || recorder == nullptr)
        return;
    const bool recording = recorder->IsRecording();
    if (recording == m_recordingShown)
        return;
    m_recordingShown = recording;
    CTextureManager *textures = m_data.pointers != nullptr ? m_data.pointers->m_pTextureManager : nullptr;
    SCompoundSprite *icon =
        textures != nullptr ? textures->LoadCompound(kRecordingFolder, recording ? kRecordingIconOn : kRecordingIconOff,
                                                     true)
                            : nullptr;
    // When the icon cannot be loaded the previous one stays, but the label still changes.
    if (m_recordingIcon != nullptr && icon != nullptr)
    {
        m_recordingIcon->SetCompound(icon, true, true);
        m_recordingIcon->SetAnimationTime(0.0f);
    }
    if (recording)
    {
        LobbyModuleParts::SetTextOf(m_recordingLabel, kRecordingLabel);
        m_recordingLabel->SetPosition(LoadoutLayout::kRecordingOnLabelX, LoadoutLayout::kRecordingOnLabelY);
        m_recordingLabel->SetScale(LoadoutLayout::kRecordingOnScale, LoadoutLayout::kRecordingOnScale);
        return;
    }
    LobbyModuleParts::SetTextOf(m_recordingLabel, kRecordLabel);
    m_recordingLabel->SetPosition(LoadoutLayout::kRecordingOffLabelX, 0.0f);
    m_recordingLabel->SetScale(LoadoutLayout::kRecordingScale, LoadoutLayout::kRecordingScale);
    // Reached only on the change from recording to not recording, so the recorder's new-recording
    // mark is cleared once per stop.
    recorder->ClearNewRecording();
}

std::int32_t CLobbyModule_Loadout::LocalIndex() const
{
    return m_data.lobbyData != nullptr ? m_data.lobbyData->LocalIndex() : 0;
}

// Points into the rules object owned elsewhere, or is null without one; callers check for null
// before reading, apart from BuildSkipButton, whose caller has done so.
const SLobbyRulesInfo *CLobbyModule_Loadout::Rules() const
{
    return m_data.lobbyRules != nullptr ? &m_data.lobbyRules->m_values : nullptr;
}

// The internet-skip setting counts as a present opponent, so waiting notices and chat behave as if
// someone had connected.
bool CLobbyModule_Loadout::OpponentPresent() const
{
    return IsInternetSkipSet() || (m_data.lobbyData != nullptr && m_data.lobbyData->opponentConnected);
}

// Needs non-null rules, which the constructor checks before calling. The button is built hidden,
// and Enter decides whether any skips are left to show it.
void CLobbyModule_Loadout::BuildSkipButton()
{
    CGameSystemPointers *pointers = m_data.pointers;
    if (m_data.topLayer == nullptr || pointers == nullptr || m_data.lobbyScreen == nullptr)
        return;
    const SLobbyRulesInfo &rules = *Rules();
    m_skipGroup = new CBasePositionableObject();
    m_skipGroup->SetPosition(LobbyModuleParts::ScreenWidth() * 0.5f, LoadoutLayout::kSkipY);
    m_data.topLayer->AddChild(m_skipGroup);
    CTextureManager *textures = pointers->m_pTextureManager;
    m_skipButton = new CSpriteChangeButton(
        pointers->m_pInput, "SkipMap",
        textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "transparent_blue_bar") : nullptr,
        PopupParts::kClickSound, true, 0.0f, 0.0f);
    m_skipButton->AddDelegate({0xF, eButtonEvent_Clicked, m_data.lobbyScreen->GetButtonDelegate()});
    m_skipGroup->AddChild(m_skipButton);
    CTextObject *label = PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kTitleFont, "Skip Map?",
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    label->SetY(-LoadoutLayout::kSkipLabelAbove);
    m_skipButton->AddChild(label);
    // A free skip shows the number of skips left as a plain value; a paid one shows its price as
    // energy. With a cost of 0 and 2 skips left it reads 2, with a cost of 5 it reads 5. SkipMap
    // refreshes the value by the same rule.
    const bool free = rules.costToSkipMap == 0;
    m_skipCost = new CValueDisplay(free ? GetMapSkipsRemaining() : rules.costToSkipMap, {}, pointers,
                                   CValueDisplay::kAlignCentre, CValueDisplay::kIconLeft,
                                   free ? eValueDisplayType_Plain : eValueDisplayType_Energy, "", "", false);
    if (textures != nullptr)
        m_skipCost->AddBackgroundSprite(textures->GetSpriteInfoPtr("lobby_screen", "small_round_button"), 0.0f, 0.0f);
    m_skipCost->SetY(LoadoutLayout::kSkipCostBelow);
    // On a short screen the lobby title stands 40 below the button, where the texts of the tower step leave
    // no room above it: the cost and its disc move right, just past the title's end.
    auto *title = dynamic_cast<CTextObject *>(m_data.titleText);
    if (title != nullptr && m_skipCost->GetText() != nullptr)
    {
        // Both texts are refreshed before their sizes are read for the overlap test.
        title->RefreshVertices();
        m_skipCost->GetText()->RefreshVertices();
        const SSpriteInfo *disc =
            textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "small_round_button") : nullptr;
        // The disc is treated as round, so half its width serves for both directions. The larger
        // of disc and text is used, because either may stick out.
        const float discHalf = disc != nullptr ? static_cast<float>(disc->width) * 0.5f : 0.0f;
        const float costHalfWidth = std::max(discHalf, m_skipCost->GetScaledWidth() * 0.5f);
        const float costHalfHeight = std::max(discHalf, m_skipCost->GetScaledHeight() * 0.5f);
        const CVec2 titleAt = title->GetPosition();
        const float titleHalfWidth = title->GetScaledWidth() * 0.5f;
        const float titleHalfHeight = title->GetScaledHeight() * 0.5f;
        const float costX = m_skipGroup->GetPosition().x;
        const float costY = LoadoutLayout::kSkipY + LoadoutLayout::kSkipCostBelow;
        // Two centred boxes overlap when the distance between their centres is less than the sum
        // of their half sizes, on both axes. The new X is relative to the group, hence the
        // subtraction of costX. With group and title at x 240, a title half width of 100 and a
        // cost half width of 15, it is 240 + 100 + 1 + 15 - 240 = 116: the cost's left edge lands
        // at 341, one unit past the title's end at 340.
        if (std::abs(costY - titleAt.y) < costHalfHeight + titleHalfHeight &&
            std::abs(costX - titleAt.x) < costHalfWidth + titleHalfWidth)
            m_skipCost->SetX(std::ceil(titleAt.x + titleHalfWidth + 1.0f + costHalfWidth - costX));
    }
    m_skipButton->AddChild(m_skipCost);
    if (m_skipCost->GetText() != nullptr)
        RegisterOwnText("SkipCost", m_skipCost->GetText());
    m_data.lobbyScreen->AddModuleButton(m_skipButton);
    ShowSkipButton(false);
}

// Makes one bubble per player and a single picker for the local player. The bubbles stay disabled
// until the entry slide has finished, and ProcessActive sets the picker's availability.
void CLobbyModule_Loadout::BuildChat()
{
    CGameSystemPointers *pointers = m_data.pointers;
    if (pointers == nullptr || m_data.topLayer == nullptr || m_data.bottomLayer == nullptr)
        return;
    const float width = LobbyModuleParts::ScreenWidth();
    for (std::size_t player = 0; player < m_chatBubbles.size(); ++player)
    {
        auto *bubble = new CCannedChatMessageDisplay(pointers, player == 1, false);
        // The bubbles mirror each other: on a screen 480 wide they stand at x 50 and x 430.
        bubble->SetPosition(player == 0 ? LoadoutLayout::kChatBubbleInset : width - LoadoutLayout::kChatBubbleInset,
                            LoadoutLayout::kChatBubbleY);
        bubble->SetEnabled(false);
        m_data.topLayer->AddChild(bubble);
        m_chatBubbles[player] = bubble;
    }
    m_chatPicker = new CCannedChatChoices(pointers, LoadoutLayout::kLobbyChatLocation, false, false);
    const SScreenMetrics *metrics = GetScreenMetrics();
    // Without screen metrics a height of 320 is assumed, which puts the picker at y 320 / 2 - 5 =
    // 155.
    const float height = metrics != nullptr ? static_cast<float>(metrics->fullLogicalHeight) : 320.0f;
    m_chatPicker->SetPosition(width * 0.5f, height * 0.5f - LoadoutLayout::kChatPickerAboveMiddle);
    m_data.bottomLayer->AddChild(m_chatPicker);
}

void CLobbyModule_Loadout::ShowPendingChat() { LobbyModuleParts::ShowPendingChat(m_data.lobbyData, m_chatBubbles); }

// Hiding alone is not enough: the button is disabled together with its group so that it cannot be
// pressed while unseen.
void CLobbyModule_Loadout::ShowSkipButton(bool shown)
{
    if (m_skipGroup != nullptr)
        m_skipGroup->SetShown(shown);
    if (m_skipButton != nullptr)
        m_skipButton->SetDisabled(!shown);
}

void CLobbyModule_Loadout::StartSlide(float from, float to)
{
    m_slide = LobbyModuleParts::MakeSlide(from, to, kSlideSeconds);
}

// Advances the slide and returns true once there is nothing left to move, which is also the answer
// when no slide is running. The value is a fraction of the screen width: at 0.25 on a width of 480
// the left buttons stand at -120 and Ready at 120.
bool CLobbyModule_Loadout::StepSlide(float dt)
{
    if (!m_slide)
        return true;
    m_slide->Update(dt);
    const float width = LobbyModuleParts::ScreenWidth();
    for (const LobbyModuleParts::SCornerButton *corner : {&m_quit, &m_back})
        if (corner->group != nullptr)
            corner->group->SetX(m_slide->m_value * -width);
    if (m_ready.group != nullptr)
        m_ready.group->SetX(m_slide->m_value * width);
    // The end is tested after the positions are set, so the groups receive the final value before
    // the slide is dropped.
    if (!m_slide->m_endReached)
        return false;
    m_slide.reset();
    return true;
}

// Reads 0 whenever no slide is held, including after a finished slide has been dropped.
float CLobbyModule_Loadout::GetTransitionValue() const
{
    return m_slide ? m_slide->m_value : 0.0f;
}

// Starts the step, but only from Done, so a second call during the step changes nothing. The
// corner groups slide in, old chat messages are discarded and the event subscriptions begin here,
// so events that come before Enter do not reach the module.
void CLobbyModule_Loadout::Enter()
{
    if (m_status != eLobbyModuleStatus_Done)
        return;
    m_status = eLobbyModuleStatus_Entering;
    StartSlide(1.0f, 0.0f);
    SLobbyData *lobby = m_data.lobbyData;
    if (lobby != nullptr)
    {
        // Cleared before the step becomes active, because ShowPendingChat would otherwise show
        // messages left from an earlier step.
        lobby->ClearPendingPlayerCannedChatMessages();
        const CTrackList *tracks = m_data.pointers != nullptr ? m_data.pointers->m_pTrackList : nullptr;
        if (tracks != nullptr)
            m_mapHasWater = tracks->FindNamedEntry(lobby->mapName).water;
    }
    if (m_skipButton != nullptr)
    {
        // The count can be zero or below when the skips or the map pool are used up, so the test
        // is for a positive number.
        const std::int32_t left = GetMapSkipsRemaining();
        ShowSkipButton(left > 0);
        m_skipButton->SetDisabled(left < 1);
    }
    if (m_data.timerText != nullptr)
    {
        m_data.timerText->SetShown(true);
        // Blank until ProcessCountdown writes the first number, which happens only in the active
        // state.
        if (m_countdown > 0.0f)
            LobbyModuleParts::SetTextOf(m_data.timerText, "");
    }
    if (m_data.loadingSpinner != nullptr)
        m_data.loadingSpinner->SetShown(false);
    // Drawn over the panels the derived step built after it.
    if (m_recordingHolder != nullptr && m_data.bottomLayer != nullptr)
    {
        m_data.bottomLayer->RemoveChild(m_recordingHolder);
        m_data.bottomLayer->AddChild(m_recordingHolder);
    }
    const SLobbyRulesInfo *rules = Rules();
    if (rules != nullptr && !rules->disablePowers && m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ShowFeatureIntro(kPowersIntroFeature, kPowersIntroTitle, kPowersIntroText);
    if (m_data.pointers != nullptr)
    {
        CObserver<ScreenResizedEvent>::Subscribe(m_data.pointers->m_pEventManager);
        CObserver<PowerLoadoutChanged>::Subscribe(m_data.pointers->m_pEventManager);
    }
}

// Leaves only from Active. That guard lets several paths ask for the exit in one frame, such as
// the timer after SetPlayerReady has already found both players ready. The caller must choose
// m_nextLobbyState itself if the step should not lead to its usual successor.
void CLobbyModule_Loadout::Exit()
{
    if (m_status != eLobbyModuleStatus_Active)
        return;
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ClosePopups();
    m_status = eLobbyModuleStatus_Exiting;
    StartSlide(0.0f, 1.0f);
    if (m_chatPicker != nullptr)
        m_chatPicker->SetAvailable(false);
    for (CCannedChatMessageDisplay *bubble : m_chatBubbles)
        if (bubble != nullptr)
            bubble->SetEnabled(false);
    const SLobbyRulesInfo *rules = Rules();
    // Depends on the countdown in the rules, not on the running one. A public match whose rules
    // give 0 still ends on "VS", although it ran on kPublicCountdown.
    const bool noCountdown = rules == nullptr || rules->countdown < 1;
    if (noCountdown)
        LobbyModuleParts::SetTextOf(m_data.timerText, "VS");
    if (m_data.timerText != nullptr)
        m_data.timerText->SetShown(noCountdown);
    if (m_data.loadingSpinner != nullptr)
        m_data.loadingSpinner->SetShown(!noCountdown);
    if (m_recordingHolder != nullptr)
        LobbyModuleParts::PopOut(m_recordingHolder);
}

void CLobbyModule_Loadout::Process(const GameTime &time)
{
    CLobbyModule::Process(time);
    CheckOpponentPresence();
    switch (m_status)
    {
    case eLobbyModuleStatus_Entering:
        if (StepSlide(time.elapsed))
        {
            // The status changes before the opponent is made ready, because that call can end in
            // Exit, and Exit ignores any status but Active.
            m_status = eLobbyModuleStatus_Active;
            for (CCannedChatMessageDisplay *bubble : m_chatBubbles)
                if (bubble != nullptr)
                    bubble->SetEnabled(true);
            if (IsInternetSkipSet() && m_data.lobbyData != nullptr)
                SetPlayerReady(m_data.lobbyData->opponentIndex, true);
        }
        break;
    case eLobbyModuleStatus_Exiting:
        if (StepSlide(time.elapsed))
            m_status = eLobbyModuleStatus_Done;
        break;
    case eLobbyModuleStatus_Active:
        // While the lobby is ending nothing in the active step advances, including the countdown.
        if (m_data.lobbyScreen == nullptr || !m_data.lobbyScreen->IsLobbyEnding())
            ProcessActive(time.elapsed);
        break;
    default:
        break;
    }
}

// Works in order of weight: a requested map skip, then a host going back to the options, then new
// ready flags, and only then the display and the timer. The first three return at once, because
// each can start the exit.
void CLobbyModule_Loadout::ProcessActive(float dt)
{
    SLobbyData *lobby = m_data.lobbyData;
    const SLobbyRulesInfo *rules = Rules();
    if (lobby == nullptr || rules == nullptr)
        return;
    ShowPendingChat();
    // The opponent's skip: passing false charges the opponent's skip count and neither spends
    // local energy nor sends the event back.
    if (rules->canSkipMap && lobby->mapSkipRequested)
    {
        SkipMap(false);
        return;
    }
    // The host has returned to the map choice, so this side drops its ready state and follows to
    // the map step.
    if (rules->canChooseMap && lobby->awaitingHostOptions)
    {
        if (lobby->mapSkipRequested)
            SkipMap(false);
        else
        {
            ResetReadyState();
            m_nextLobbyState = eLobbyState_Map;
            Exit();
        }
        return;
    }
    // Handles ready flags that were written to the lobby data without SetPlayerReady.
    // m_readyHandled keeps the sound and the card change from repeating each frame, and one player
    // is handled per frame since the call may exit the step.
    for (std::int32_t player = 0; player < 2; ++player)
        if (lobby->GetPlayerReady(player) && !m_readyHandled[static_cast<std::size_t>(player)])
        {
            SetPlayerReady(player, true);
            return;
        }
    UpdateOpponentPanel();
    const bool waiting = lobby->isPrivate && rules->hasLiveOpponent && !OpponentPresent();
    ShowPrivateRoomWaiting(waiting);
    UpdateReadyButton();
    if (m_status != eLobbyModuleStatus_Active)
        return;
    if (m_chatPicker != nullptr)
        m_chatPicker->SetAvailable(rules->hasLiveOpponent && OpponentPresent());
    // The flag is cleared after the alert so that it appears once per decline.
    if (rules->hasLiveOpponent && lobby->inviteDeclined && !OpponentPresent() && m_data.lobbyScreen != nullptr)
    {
        m_data.lobbyScreen->ShowInfoAlert("OPPONENT DECLINED", "Your opponent declined the match invite.", "");
        lobby->inviteDeclined = false;
    }
    LobbyModuleParts::SetTextOf(m_data.playerStatusTexts[lobby->opponentIndex],
                                lobby->players[lobby->opponentIndex].stats.Name);
    ShowPrivateRoomWaiting(waiting);
    ProcessCountdown(dt);
    // An expired timer has already popped the recording button out, and going on would pop it in
    // again during the exit slide.
    if (m_status != eLobbyModuleStatus_Active)
        return;
    UpdateRecordingButton();
    if (m_recordingHolder != nullptr)
        LobbyModuleParts::PopInUntilShown(m_recordingHolder);
}

// Runs the timer while it is above zero; reaching zero ends the step whether or not the opponent
// is ready. At zero it gives matches that are neither training nor private the default countdown,
// while the others wait without a limit.
void CLobbyModule_Loadout::ProcessCountdown(float dt)
{
    const float start = m_countdown;
    if (start > 0.0f)
    {
        m_countdown -= dt;
        if (m_countdown <= 0.0f)
        {
            m_countdown = 0.0f;
            // This may already exit through SetPlayerReady when the opponent was ready. The Exit
            // that follows covers the case where the opponent was not.
            OnTimerExpired();
            Exit();
            return;
        }
        // Ticks in the frame that passes below a whole second. From 3.01 to 2.98 the whole part of
        // the start is 3 and 2.98 is less than 3, so it ticks if 3 is within kTickSeconds; the
        // next frame starts with whole part 2 and stays silent. A start below 1 gives 0 and no
        // tick, as the timeout has its own sound.
        const auto whole = static_cast<std::int32_t>(start);
        if (whole >= 1 && whole <= kTickSeconds && m_countdown < static_cast<float>(whole))
            LoadoutLayout::PlayNamed("TICK");
        char text[16] = {};
        // Rounded up, so 2.98 shows as 3 and the text does not read 0 while time remains.
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(std::ceil(m_countdown)));
        LobbyModuleParts::SetTextOf(m_data.timerText, text);
        const SLobbyRulesInfo *rules = Rules();
        // A finger on the skip button delays its withdrawal, so a press begun before the limit can
        // still be completed.
        const bool held = m_skipButton != nullptr && m_skipButton->GetTouchCount() > 0;
        if (rules != nullptr && m_countdown <= static_cast<float>(rules->mapSkipTimeLimit) && m_skipGroup != nullptr &&
            m_skipGroup->IsShown() && !held)
        {
            ShowSkipButton(false);
            m_skipWithdrawn = true;
        }
        return;
    }
    const std::int32_t gameMode = m_data.room != nullptr ? m_data.room->gameMode : 0;
    const bool privateMatch = m_data.lobbyData != nullptr && m_data.lobbyData->isPrivate;
    if (gameMode != eGameModes_Training && !privateMatch)
        m_countdown = kPublicCountdown;
}

// Every change of ready state made by this class after construction passes through here. It stores
// the flag, tells the opponent if it is the local one, updates sound, card and buttons, and leaves
// the step when both are ready. An index outside 0 and 1 is ignored.
void CLobbyModule_Loadout::SetPlayerReady(std::int32_t player, bool ready)
{
    SLobbyData *lobby = m_data.lobbyData;
    if (lobby == nullptr || player < 0 || player > 1)
        return;
    const SLobbyRulesInfo *rules = Rules();
    // An opponent who is not live cannot be made unready. ResetReadyState therefore leaves that
    // side ready for the next loadout step.
    if (player == lobby->opponentIndex && !ready && rules != nullptr && !rules->hasLiveOpponent)
        ready = true;
    m_readyHandled[static_cast<std::size_t>(player)] = true;
    lobby->SetPlayerReady(player, ready);
    const bool local = player == LocalIndex();
    // Sent without a record and after the flag is stored, so the lobby data already holds the new
    // state when the event goes out. Only the local player's state is sent, which keeps the
    // opponent's own change from being echoed.
    if (local && m_data.netHandler != nullptr)
        m_data.netHandler->SendNetEvent(eNET_OpponentReadyStatus);
    if (local && ready)
    {
        // A ready player can no longer skip or go back to the map, so Back gives its corner to
        // Quit. HandleBackButton applies the same rule to the back key.
        ShowSkipButton(false);
        if (m_back.button != nullptr)
        {
            m_back.button->SetInvisibleAndDisabled();
            if (m_quit.button != nullptr)
                m_quit.button->SetVisibleAndEnabled();
        }
    }
    if (ready)
        LoadoutLayout::PlayNamed("PLAYER_READY");
    if (auto *card = dynamic_cast<CPlayerCard *>(m_data.playerCards[player]))
        card->SetReady(ready);
    UpdateReadyButton();
    // In a game without a live opponent this holds as soon as the local player presses Ready.
    if (lobby->GetPlayerReady(0) && lobby->GetPlayerReady(1))
        Exit();
}

// Loads the layout only when the face name changes, but sets the disabled state on each call, so
// it can be called every frame.
void CLobbyModule_Loadout::SetReadyFace(const std::string &face, bool enabled)
{
    CFlashingButton *button = m_ready.button;
    if (button == nullptr)
        return;
    if (face != m_readyFace)
    {
        m_readyFace = face;
        CTextureManager *textures = m_data.pointers != nullptr ? m_data.pointers->m_pTextureManager : nullptr;
        SCompoundSprite *layout =
            textures != nullptr ? textures->LoadCompound(LobbyModuleParts::kLobbyLayoutFolder, face, true) : nullptr;
        if (layout != nullptr)
            button->SetCompound(layout, true, true);
    }
    button->SetDisabled(!enabled);
}

void CLobbyModule_Loadout::UpdateReadyButton()
{
    SLobbyData *lobby = m_data.lobbyData;
    if (lobby != nullptr && lobby->GetPlayerReady(LocalIndex()))
        SetReadyFace(LoadoutLayout::kReadyFaceReady, true);
    else if (CanReady())
        SetReadyFace(LoadoutLayout::kReadyFaceActive, true);
    else
        SetReadyFace(LoadoutLayout::kReadyFaceDisabled, false);
}

// Without a live opponent readiness needs no connection. Otherwise both sides must be connected,
// and the internet-skip setting stands in for either one.
bool CLobbyModule_Loadout::CanReady() const
{
    const SLobbyRulesInfo *rules = Rules();
    const SLobbyData *lobby = m_data.lobbyData;
    if (rules == nullptr || lobby == nullptr)
        return false;
    if (!rules->hasLiveOpponent)
        return true;
    const bool skip = IsInternetSkipSet();
    return (lobby->connected || skip) && (lobby->opponentConnected || skip);
}

// The smaller of the player's unused skips and the maps not yet shown. With 3 allowed, 1 used, a
// pool of 10 and 9 maps shown it is min(2, 1) = 1. The result may be negative, so callers that
// offer a skip should test for more than 0.
std::int32_t CLobbyModule_Loadout::GetMapSkipsRemaining() const
{
    const SLobbyRulesInfo *rules = Rules();
    const SLobbyData *lobby = m_data.lobbyData;
    if (rules == nullptr || lobby == nullptr)
        return 0;
    return std::min(rules->maxMapSkips - lobby->GetPlayerMapSkipsUsed(LocalIndex()),
                    m_mapPoolSize - static_cast<std::int32_t>(lobby->shownMaps.size()));
}

void CLobbyModule_Loadout::RefreshEnergy()
{
    // The lobby data holds this widget as a base type; if it is missing or of another type the
    // cast gives null and nothing is updated. The value is a snapshot, so this must be called
    // again after each spend or refund.
    if (auto *display = dynamic_cast<CValueDisplay *>(m_data.energyDisplay))
        if (m_data.lobbyScreen != nullptr)
            display->SetValue(m_data.lobbyScreen->GetAvailableEnergy());
}

// Sends the lobby back to the map step for either player's skip. The skip is counted first, so the
// skips left and the logged use count below already include it. Whether the local player can
// afford it is checked by HandleButton, not here.
void CLobbyModule_Loadout::SkipMap(bool localPlayer)
{
    SLobbyData *lobby = m_data.lobbyData;
    const SLobbyRulesInfo *rules = Rules();
    if (lobby == nullptr || rules == nullptr)
        return;
    const std::int32_t player = localPlayer ? LocalIndex() : lobby->opponentIndex;
    lobby->AddPlayerMapSkips(player);
    if (auto *card = dynamic_cast<CPlayerCard *>(m_data.playerCards[player]))
        card->SetWaiting(true);
    ShowSkipButton(false);
    if (localPlayer)
    {
        if (m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->SpendEnergy(rules->costToSkipMap, "Skip Map", false);
        RefreshEnergy();
        if (m_data.netHandler != nullptr)
            m_data.netHandler->SendNetEvent(eNET_SkipMap);
        if (m_skipCost != nullptr)
            m_skipCost->SetValue(rules->costToSkipMap != 0 ? rules->costToSkipMap : GetMapSkipsRemaining());
        // Zero means no lottery tower, which is logged as "NONE"; so is a tower that cannot be
        // named because the factory is absent.
        const std::int64_t lottery = lobby->GetPlayerLotteryTower(LocalIndex());
        std::string lotteryName = "NONE";
        if (lottery != 0 && m_data.pointers != nullptr && m_data.pointers->m_pTowerFactory != nullptr)
            lotteryName = m_data.pointers->m_pTowerFactory->FlagToString(FlagNames::kTowerTable_TowerType, static_cast<std::uint64_t>(lottery));
        CLobbyNetHandler::LogLobbyEvent(
            "skipMap", {{"map", lobby->mapName},
                        {"energy_cost", std::to_string(rules->costToSkipMap)},
                        {"use_count", std::to_string(lobby->GetPlayerMapSkipsUsed(LocalIndex()))},
                        {"lottery_rolls", std::to_string(lobby->bonusTowerRolls)},
                        {"lottery_tower", lotteryName}});
    }
    // The ready flags are withdrawn before leaving, or the next loadout step would begin with
    // players already ready.
    ResetReadyState();
    m_nextLobbyState = eLobbyState_Map;
    Exit();
}

// Undoes what the step has committed. Clearing loadoutDeclared lets the next loadout step deal a
// forced deck again, and the energy display is refreshed after the refund so that it shows the
// returned amount.
void CLobbyModule_Loadout::ResetReadyState()
{
    if (m_data.lobbyData != nullptr)
        m_data.lobbyData->loadoutDeclared = false;
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->RefundLobbyEnergy("Map Skip");
    RefreshEnergy();
    SetPlayerReady(0, false);
    SetPlayerReady(1, false);
}

void CLobbyModule_Loadout::OnTimerExpired()
{
    LoadoutLayout::PlayNamed("TIMED_OUT");
    // Running out of time counts as pressing Ready for the local player; ProcessCountdown then
    // leaves the step.
    SetPlayerReady(LocalIndex(), true);
}

void CLobbyModule_Loadout::HandleInput(const GameTime &time)
{
    if (m_chatPicker != nullptr)
    {
        m_chatPicker->HandleInput();
        // An open chat picker keeps the input to itself, so a touch on it cannot also press a
        // module button beneath.
        if (m_chatPicker->IsOpen())
            return;
    }
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ProcessModuleButtons(time);
}

// Back closes the innermost thing first: an open chat picker, then the step itself for a host who
// may choose the map and is not ready, and otherwise it asks about quitting. It reports the press
// as handled in each case.
bool CLobbyModule_Loadout::HandleBackButton()
{
    if (m_chatPicker != nullptr && m_chatPicker->IsOpen())
    {
        m_chatPicker->Close();
        return true;
    }
    SLobbyData *lobby = m_data.lobbyData;
    const SLobbyRulesInfo *rules = Rules();
    if (lobby != nullptr && rules != nullptr && rules->canChooseMap && IsHost() &&
        !lobby->GetPlayerReady(LocalIndex()))
    {
        ResetReadyState();
        m_nextLobbyState = eLobbyState_Map;
        // The flag and the event tell that the host is choosing again; a guest's ProcessActive
        // follows the same flag to the map step. Here Exit takes the step out of Active, so the
        // host's own ProcessActive does not act on it.
        lobby->awaitingHostOptions = true;
        if (m_data.netHandler != nullptr)
            m_data.netHandler->SendNetEvent(eNET_HostCancelledOptions);
        Exit();
        return true;
    }
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ShowQuitConfirmation();
    return true;
}

// Dispatches by button name, including the names of the confirmation and alert buttons opened by
// the lobby screen. A new button registered with the screen needs a branch here or in a derived
// step.
void CLobbyModule_Loadout::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    ILobbyScreenServices *screen = m_data.lobbyScreen;
    SLobbyData *lobby = m_data.lobbyData;
    const SLobbyRulesInfo *rules = Rules();
    if (name == "Quit" || name == "Back")
        HandleBackButton();
    else if (name == "ConfirmYes_Quit")
        OnQuitConfirmed();
    else if (name == "AlertOk_DC")
        QuitLobby(true);
    else if (name == "SkipMap" && screen != nullptr && rules != nullptr)
    {
        // Having exactly the cost is enough. SkipMap itself does not check, so this test has to
        // stay in front of it.
        if (screen->GetAvailableEnergy() >= rules->costToSkipMap)
            SkipMap(true);
        else
            screen->ShowInfoAlert("NOT ENOUGH ENERGY!", "You do not have enough energy to skip the map", "");
    }
    else if (name == "Ready")
        SetPlayerReady(LocalIndex(), true);
    else if ((name == "Card_0" || name == "Card_1") && screen != nullptr)
    {
        LoadoutLayout::PlayNamed("TAP");
        screen->ShowPlayerStats(name == "Card_0" ? 0 : 1);
    }
    else if (name == "Recording" && screen != nullptr)
    {
        const CRecordingInterface *recorder = Recorder();
        if (recorder != nullptr && recorder->IsRecording())
            screen->StopRecording();
        else
            screen->StartRecording();
    }
    else if (name == "Invite" && screen != nullptr)
        screen->ShowPrivateGameInviteScreen();
    else if (name == "CopyCodeToClipboard" && lobby != nullptr)
    {
        const CMatchData &match = lobby->matchData;
        // The match name is preferred, and the match id is copied when the name is empty.
        CCore::CopyToClipboard(!match.matchName.empty() ? match.matchName : match.matchId);
    }
}

void CLobbyModule_Loadout::HandleEvent(ScreenResizedEvent *, bool &)
{
    m_ready.Place();
    m_quit.Place();
    m_back.Place();
}

// Storing and sending can be chosen separately, but OnPowerSelected is called in either case. The
// store comes first, so that hook can already read the new power from the lobby data.
void CLobbyModule_Loadout::SetPower(std::int32_t slot, std::uint64_t power, bool store, bool send)
{
    SLobbyData *lobby = m_data.lobbyData;
    if (store && lobby != nullptr)
        lobby->SetPlayerPower(LocalIndex(), slot, power);
    if (send && m_data.netHandler != nullptr)
    {
        SOpponentSelectedPower record;
        record.Slot = slot;
        record.PowerType = power;
        m_data.netHandler->SendNetEvent(eNET_OpponentSelectedPower, &record);
    }
    OnPowerSelected(slot, power);
}

// Applies a new loadout to the lobby, the opponent and the profile. Slots beyond the event's list
// are set to 0, so a shorter list clears the rest, and every slot is sent even if it did not
// change.
void CLobbyModule_Loadout::HandleEvent(PowerLoadoutChanged *event, bool &)
{
    SLobbyData *lobby = m_data.lobbyData;
    if (event == nullptr || lobby == nullptr)
        return;
    // A copy taken before the slots are overwritten, as it is compared with the stored result to
    // find what changed.
    const std::vector<std::uint64_t> before = lobby->GetPlayerPowerLoadout(LocalIndex());
    for (std::size_t slot = 0; slot < SLobbyData::kPowerSlots; ++slot)
        SetPower(static_cast<std::int32_t>(slot), slot < event->m_powers.size() ? event->m_powers[slot] : 0u, true,
                 true);
    const std::vector<std::uint64_t> after = lobby->GetPlayerPowerLoadout(LocalIndex());
    CGameSystemPointers *pointers = m_data.pointers;
    CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
    CPowerFactory *powers = pointers != nullptr ? pointers->m_pPowerFactory : nullptr;
    bool changed = false;
    for (std::size_t slot = 0; slot < after.size(); ++slot)
    {
        if (slot < before.size() && before[slot] == after[slot])
            continue;
        changed = true;
        // A cleared slot has no power info, so nothing is written to the power trees for it,
        // though it still counts as a change. Going from A, B, C to A, D with three slots updates
        // the trees for D, skips the emptied third slot and saves once.
        const SPowerInfo *info = powers != nullptr && after[slot] != 0 ? powers->GetInfoForType(after[slot]) : nullptr;
        if (info == nullptr || profile == nullptr)
            continue;
        profile->m_powerTrees.SetPowerCategoryForSlot(info->category, static_cast<std::uint32_t>(slot));
        profile->m_powerTrees.SetPowerSelectedForCategory(info->category, static_cast<std::int64_t>(after[slot]));
    }
    // Saved once after all slots and only on a real change, so an event that repeats the current
    // loadout does not write the profile.
    if (changed && profile != nullptr)
    {
        profile->MarkDirty();
        profile->Save(pointers->m_pFileIO, nullptr);
    }
}
