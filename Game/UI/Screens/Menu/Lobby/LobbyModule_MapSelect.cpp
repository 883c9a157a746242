/*
 * Runs the lobby step in which the host picks a map and the guest waits for it. The constructor
 * builds the corner buttons at their off-screen place, plus arrows for the host or a spinner for
 * the guest. Enter starts the slide in, Process moves the status from Entering through Active and
 * Exiting to Done, and Exit starts the slide out. Clicks arrive by button name in HandleButton,
 * while the guest is driven by the shared lobby data that ProcessActive polls. The screen is
 * handed raw pointers to the arrows, so they must be withdrawn before they are deleted.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_MapSelect.h"

#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/GameTime.h"

namespace
{
constexpr const char *kArrowSheet = "lobby_screen";
constexpr float kArrowInset = 15.0f;
constexpr float kArrowPopSeconds = 0.2f;
constexpr float kSpinnerBelowInfo = 50.0f;
// The arrows' hit box is three times as wide and half again as tall as the arrow.
constexpr float kArrowHitWidth = 3.0f;
constexpr float kArrowHitHeight = 1.5f;
} // namespace

CLobbyModule_MapSelect::CLobbyModule_MapSelect(eLobbyState lobbyState, eLobbyState nextLobbyState,
                                               const SLobbyModuleData &data)
      : CLobbyModule_Map(lobbyState, nextLobbyState, data)
{
    const bool host = IsHost();
    if (host)
        BuildArrows();
    LobbyModuleParts::SetTextOf(m_data.infoText, host ? kHostText : kGuestText);
    CGameSystemPointers *pointers = m_data.pointers;
    // Only the guest waits, so only the guest gets the wheel, 50 units below the info text.
    // Without an info text it is placed relative to the origin.
    if (!host && m_data.bottomLayer != nullptr)
    {
        SSpriteInfo *wheel = pointers != nullptr && pointers->m_pTextureManager != nullptr
                                 ? pointers->m_pTextureManager->GetSpriteInfoPtr(kArrowSheet, "loading_wheel")
                                 : nullptr;
        m_spinner = new CSpinner(wheel);
        const CVec2 info = m_data.infoText != nullptr ? m_data.infoText->GetPosition() : CVec2(0.0f, 0.0f);
        m_spinner->SetPosition(info.x, info.y + kSpinnerBelowInfo);
        m_data.bottomLayer->AddChild(m_spinner);
    }
    // Both corners start one screen width outside, Quit to the left and Confirm to the right. That
    // is where StepSlide puts them at a slide value of 1, so nothing jumps when Enter starts the
    // slide.
    const float width = LobbyModuleParts::ScreenWidth();
    m_quit.Build(m_data, m_data.leftLayer, -width, "quit_button_active.json", "Quit", "QUIT", LobbyModuleParts::kAnchorBottomLeft, false);
    if (host)
        m_confirm.Build(m_data, m_data.rightLayer, width, "ready_button_active.json", "Confirm", "CONFIRM",
                        LobbyModuleParts::kAnchorBottomRight, true);
    if (pointers != nullptr)
        CObserver<ScreenResizedEvent>::Subscribe(pointers->m_pEventManager);
}

CLobbyModule_MapSelect::~CLobbyModule_MapSelect()
{
    // The resize subscription goes first because HandleEvent works on the corner buttons destroyed
    // below.
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    m_slide.reset();
    m_quit.Destroy(m_data);
    m_confirm.Destroy(m_data);
    LobbyModuleParts::DeleteWidget(m_spinner);
    // BuildArrows handed these pointers to the screen, so they are taken back before the holders
    // that carry the arrows are deleted.
    for (CSpriteChangeButton *arrow : {m_prevButton, m_nextButton})
        if (arrow != nullptr && m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->RemoveModuleButton(arrow);
    for (CPoppingObject *&holder : m_arrowHolders)
    {
        LobbyModuleParts::DeleteWidget(holder);
        holder = nullptr;
    }
}

void CLobbyModule_MapSelect::BuildArrows()
{
    CGameSystemPointers *pointers = m_data.pointers;
    if (m_data.mapThumbnail == nullptr || pointers == nullptr || m_data.lobbyScreen == nullptr)
        return;
    // Half the thumbnail's width: a thumbnail 300 wide gives 150, which puts the holders 15 inside
    // its edges, at x -135 and 135.
    const float w = m_data.mapThumbnail->GetScaledWidth() * 0.5f;
    const char *names[2] = {"PrevMap", "NextMap"};
    const char *frames[2] = {"left_arrow", "right_arrow"};
    CSpriteChangeButton **buttons[2] = {&m_prevButton, &m_nextButton};
    for (int side = 0; side < 2; ++side)
    {
        auto *holder = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                          kArrowPopSeconds);
        holder->SetX(side == 0 ? -(w - kArrowInset) : w - kArrowInset);
        m_data.mapThumbnail->AddChild(holder);
        m_arrowHolders[side] = holder;
        SSpriteInfo *frame = pointers->m_pTextureManager != nullptr
                                 ? pointers->m_pTextureManager->GetSpriteInfoPtr(kArrowSheet, frames[side])
                                 : nullptr;
        auto *button = new CSpriteChangeButton(pointers->m_pInput, names[side], frame, PopupParts::kClickSound, true,
                                               0.0f, 0.0f);
        // Negative insets enlarge the hit box on both sides. An arrow 40 wide gets -40 left and
        // right, so 120 in all; one 40 high gets -10 above and below, so 60.
        const float growX = -button->GetScaledWidth() * (kArrowHitWidth - 1.0f) * 0.5f;
        const float growY = -button->GetScaledHeight() * (kArrowHitHeight - 1.0f) * 0.5f;
        const float insets[4] = {growX, growX, growY, growY};
        button->SetHitRect(insets);
        button->AddDelegate({0xF, eButtonEvent_Clicked, m_data.lobbyScreen->GetButtonDelegate()});
        holder->AddChild(button);
        m_data.lobbyScreen->AddModuleButton(button);
        *buttons[side] = button;
    }
}

// A value of 1 means off-screen and 0 means in place. A new slide replaces one that is still
// running.
void CLobbyModule_MapSelect::StartSlide(float from, float to)
{
    m_slide = LobbyModuleParts::MakeSlide(from, to, kSlideSeconds);
}

// Moves both groups by one value in opposite directions: at 0.25 on a screen 800 wide, Quit is at
// -200 and Confirm at 200. The width is read again on each step, so a resize during the slide is
// picked up. With no slide it answers true, which lets Entering keep asking after the slide has
// ended.
bool CLobbyModule_MapSelect::StepSlide(float dt)
{
    if (!m_slide)
        return true;
    m_slide->Update(dt);
    const float width = LobbyModuleParts::ScreenWidth();
    if (m_quit.group != nullptr)
        m_quit.group->SetX(m_slide->m_value * -width);
    if (m_confirm.group != nullptr)
        m_confirm.group->SetX(m_slide->m_value * width);
    if (!m_slide->m_endReached)
        return false;
    m_slide.reset();
    return true;
}

void CLobbyModule_MapSelect::Enter()
{
    // Done is also the idle status, so a second call while the step is running is ignored.
    if (m_status != eLobbyModuleStatus_Done)
        return;
    m_status = eLobbyModuleStatus_Entering;
    StartSlide(1.0f, 0.0f);
    for (CPoppingObject *holder : m_arrowHolders)
        LobbyModuleParts::PopInUntilShown(holder);
}

void CLobbyModule_MapSelect::Exit()
{
    // Leaving works only from Active: a call during the slide in, or a second one during the slide
    // out, changes nothing.
    if (m_status != eLobbyModuleStatus_Active)
        return;
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ClosePopups();
    m_status = eLobbyModuleStatus_Exiting;
    StartSlide(0.0f, 1.0f);
    LobbyModuleParts::DeleteWidget(m_spinner);
    m_spinner = nullptr;
    LobbyModuleParts::SetTextOf(m_data.infoText, "");
    for (CPoppingObject *holder : m_arrowHolders)
        LobbyModuleParts::PopOut(holder);
}

void CLobbyModule_MapSelect::Process(const GameTime &time)
{
    CLobbyModule_Map::Process(time);
    CheckOpponentPresence();
    switch (m_status)
    {
    case eLobbyModuleStatus_Entering: {
        const bool shown = LobbyModuleParts::PopInUntilShown(m_data.mapPanel);
        // StepSlide stands first in the condition so that it runs each frame. With the operands
        // swapped, the corners would stand still until the panel had popped in.
        if (StepSlide(time.elapsed) && shown)
            m_status = eLobbyModuleStatus_Active;
        break;
    }
    case eLobbyModuleStatus_Exiting:
        if (StepSlide(time.elapsed))
            m_status = eLobbyModuleStatus_Done;
        break;
    case eLobbyModuleStatus_Active:
        if (m_data.lobbyScreen == nullptr || !m_data.lobbyScreen->IsLobbyEnding())
            ProcessActive();
        break;
    default:
        break;
    }
}

void CLobbyModule_MapSelect::ProcessActive()
{
    SLobbyData *lobby = m_data.lobbyData;
    if (lobby == nullptr)
        return;
    if (!IsHost())
    {
        // The handler only stores names from the local list, so one look per received name is enough.
        if (!m_seenAnyMap || lobby->mapName != m_seenMapName)
        {
            // The flag forces the first look, when no name has been taken from the lobby data yet
            // and a comparison alone could miss it.
            m_seenAnyMap = true;
            m_seenMapName = lobby->mapName;
            if (m_seenMapName != m_currentMap)
                SetMap(m_seenMapName, false, false);
        }
        // Checked after the map above, so a map that arrives together with the confirmation is
        // still shown before the guest leaves. The return keeps the panel updates below from
        // running once the exit has begun.
        if (!lobby->awaitingHostOptions)
        {
            Exit();
            return;
        }
    }
    UpdateOpponentPanel();
    const SLobbyRulesInfo *rules = m_data.lobbyRules != nullptr ? &m_data.lobbyRules->m_values : nullptr;
    const bool live = rules != nullptr && rules->hasLiveOpponent;
    const bool opponentHere = lobby->opponentConnected || IsInternetSkipSet();
    // The flag is cleared together with the alert, so one refusal gives one alert. Without a
    // screen it stays set until there is one to show it.
    if (live && lobby->inviteDeclined && !opponentHere && m_data.lobbyScreen != nullptr)
    {
        m_data.lobbyScreen->ShowInfoAlert("OPPONENT DECLINED", "Your opponent declined the match invite.", "");
        lobby->inviteDeclined = false;
    }
    LobbyModuleParts::SetTextOf(m_data.playerStatusTexts[lobby->opponentIndex], lobby->players[lobby->opponentIndex].stats.Name);
    // Called with the current answer either way, so the waiting display also gets told when the
    // opponent has arrived.
    ShowPrivateRoomWaiting(lobby->isPrivate && live && !opponentHere);
}

void CLobbyModule_MapSelect::StepMap(std::int32_t delta)
{
    const auto count = static_cast<std::int32_t>(m_mapList.size());
    // With 5 maps, -1 from index 0 gives -1 and wraps to 4, and +1 from index 4 gives 5 and wraps
    // to 0. The count is applied only once, so a delta must not exceed the list's length.
    std::int32_t index = m_mapIndex + delta;
    if (index < 0)
        index += count;
    else if (index >= count)
        index -= count;
    SetMap(index, true, true);
}

void CLobbyModule_MapSelect::HandleInput(const GameTime &time)
{
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ProcessModuleButtons(time);
}

void CLobbyModule_MapSelect::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    // Popup answers come through here as well as the step's own buttons: Quit only opens the
    // question, and leaving follows when ConfirmYes_Quit arrives.
    const std::string &name = button->GetName();
    ILobbyScreenServices *screen = m_data.lobbyScreen;
    SLobbyData *lobby = m_data.lobbyData;
    if (name == "PrevMap" && IsHost())
        StepMap(-1);
    else if (name == "NextMap" && IsHost())
        StepMap(1);
    else if (name == "Confirm" && IsHost())
    {
        if (m_data.netHandler != nullptr)
            m_data.netHandler->SendNetEvent(eNET_HostConfirmedOptions);
        // The host clears its own copy of the flag, the same one the guest's ProcessActive waits
        // on before it leaves.
        if (lobby != nullptr)
            lobby->awaitingHostOptions = false;
        Exit();
    }
    else if (name == "Quit" && screen != nullptr)
        screen->ShowQuitConfirmation();
    else if (name == "ConfirmYes_Quit")
        OnQuitConfirmed();
    else if (name == "AlertOk_DC")
        QuitLobby(true);
    else if ((name == "Card_0" || name == "Card_1") && screen != nullptr)
    {
        PlayGameSound(C_GameSFXManager::GetSoundIndex("TAP"));
        screen->ShowPlayerStats(name == "Card_0" ? 0 : 1);
    }
    else if (name == "Invite" && screen != nullptr)
        screen->ShowPrivateGameInviteScreen();
    else if (name == "CopyCodeToClipboard" && lobby != nullptr)
    {
        // The match name is preferred as the code to copy, and the id stands in when the match has
        // no name.
        const CMatchData &match = lobby->matchData;
        CCore::CopyToClipboard(!match.matchName.empty() ? match.matchName : match.matchId);
    }
}

bool CLobbyModule_MapSelect::HandleBackButton()
{
    // Back asks the same question as the Quit button and does not leave by itself.
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ShowQuitConfirmation();
    return true;
}

void CLobbyModule_MapSelect::HandleEvent(ScreenResizedEvent *, bool &)
{
    // The guest never builds Confirm, so Place, like Destroy in the destructor, has to cope with a
    // corner that was not built.
    m_quit.Place();
    m_confirm.Place();
}
