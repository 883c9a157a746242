/*
 * Shows who won the medallions: it plays the winner's version of the cup, counts the winner's
 * medallions up and, outside the post-match case, writes the prize message and reports the end of
 * the game. Process waits for the cup to pop in and finish playing, then either leaves by itself
 * or slides in a Quit button and stays until it is pressed or Back is used. The cup and its
 * helpers are shared with the pay-in step through the module data. Exit works only in the Active
 * status.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_PayOut.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_PayIn.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace
{

// Answers whether the step should end without waiting for the player. Missing lobby data counts as
// no.
bool IsPostMatchOrQuit(const SLobbyModuleData &data)
{
    return data.lobbyData != nullptr && (data.lobbyData->postMatch || data.lobbyData->localPlayerQuit);
}
} // namespace

CLobbyModule_PayOut::CLobbyModule_PayOut(eLobbyState lobbyState, eLobbyState nextLobbyState,
                                         const SLobbyModuleData &data)
      : CLobbyModule(lobbyState, nextLobbyState, data)
{
    if (m_data.medallionCup == nullptr && m_data.room != nullptr && m_data.room->payout != 0)
        CLobbyModule_PayIn::BuildMedallionCup(m_data);
    // When Quit is not built its group stays null, which Process takes as the sign to leave as
    // soon as the cup has played.
    if (m_data.lobbyData != nullptr && !IsPostMatchOrQuit(m_data))
        m_quit.Build(m_data, m_data.leftLayer, -LobbyModuleParts::ScreenWidth(), "quit_button_active.json", "Quit", "QUIT",
                     LobbyModuleParts::kAnchorBottomLeft, false);
    if (m_data.pointers != nullptr)
        CObserver<ScreenResizedEvent>::Subscribe(m_data.pointers->m_pEventManager);
}

CLobbyModule_PayOut::~CLobbyModule_PayOut()
{
    // Detached before the Quit corner is destroyed, since the resize handler places that corner.
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    m_quit.Destroy(m_data);
}

std::string CLobbyModule_PayOut::PrizeText(const CLoc *loc, bool localWins, std::int32_t prize)
{
    const char *pattern = localWins ? kLocalWinsText : kOpponentWinsText;
    // Without a localisation the English pattern is filled in directly, so a message is still
    // shown.
    if (loc == nullptr)
        return LocFormat::FormatArguments(pattern, {LocFormat::SArgument(prize)});
    // A text the localisation lacks is shown in English.
    const std::string localized = loc->GetText(pattern);
    return loc->FormatChecked(pattern, localized.empty() ? std::string(pattern) : localized,
                              {LocFormat::SArgument(prize)});
}

std::string CLobbyModule_PayOut::ServerTimeText(std::int64_t milliseconds)
{
    // Whole seconds in UTC: 1500 gives "1970-01-01 00:00:01", and a negative time is raised to 0.
    // The text takes 19 characters for a four-digit year, and a failed conversion returns an empty
    // string.
    const std::time_t seconds = static_cast<std::time_t>(std::max<std::int64_t>(milliseconds, 0) / 1000);
    std::tm utc {};
    char text[32] = {};
    if (gmtime_r(&seconds, &utc) == nullptr || std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &utc) == 0)
        return std::string();
    return text;
}

void CLobbyModule_PayOut::SendEndGameEvent(bool localWins) const
{
    // The lobby data is read without a check; Enter has already returned if there is none.
    const SLobbyData &lobby = *m_data.lobbyData;
    const std::int32_t countdown = m_data.lobbyRules != nullptr ? m_data.lobbyRules->m_values.countdown : 0;
    // Several values are fixed because the game ended in the lobby, before any round. The latency
    // is cut to a whole number, so 0.0625 becomes 62.
    AnalyticsEventBuilder event("endGame");
    event.AddAnalyticsString("start_game_timestamp", ServerTimeText(QXManager::Instance()->GetServerTime()))
        .AddAnalyticsInt("won_game", localWins ? 1 : 0)
        .AddAnalyticsInt("lives_left", 0)
        .AddAnalyticsInt("num_disconnects", 1)
        // Milliseconds here; the disconnect report uses whole seconds.
        .AddAnalyticsInt("avg_latency", static_cast<int>(GetAverageLatency() * 1000.0))
        .AddAnalyticsString("end_reason", "LobbyDisconnect")
        .AddAnalyticsInt("round", 0)
        .AddAnalyticsString("match_id", lobby.matchData.matchId)
        .AddAnalyticsInt("income", 0)
        .AddAnalyticsInt("game_time", countdown)
        .AddAnalyticsString("opponentid", lobby.players[lobby.opponentIndex].stats.QXID);
    QFAnalytics::Instance()->LogEvent(event, false, LobbyModuleParts::kAnalyticsGroup, LobbyModuleParts::kAnalyticsFlags);
}

void CLobbyModule_PayOut::Enter()
{
    SLobbyData *lobby = m_data.lobbyData;
    if (m_status != eLobbyModuleStatus_Done || lobby == nullptr)
        return;
    // Unlike the pay-in step, this one goes on without a room and then counts with a prize of 0.
    const std::int32_t prize = m_data.room != nullptr ? m_data.room->payout : 0;
    const bool localWins = lobby->winnerIndex == lobby->LocalIndex();
    CLobbyModule_PayIn::HidePlayersReady(m_data);
    // The layout must be in place before the animation is played and before CupLength is read for
    // the counter below.
    CLobbyModule_PayIn::SetCupLayout(m_data, lobby->winnerIndex == 0 ? kCupWinLeft : kCupWinRight);
    if (CCompoundSprite *cup = CLobbyModule_PayIn::CupOf(m_data))
    {
        cup->SetY(0.0f); // back from the pay-in step's slide-out
        if (cup->GetAnimation() != nullptr)
            cup->GetAnimation()->PlayToEnd(true);
    }
    PlayGameSound(C_GameSFXManager::GetSoundIndex(CLobbyModule_PayIn::kCupSound));
    // The cup lies beneath the map panel, so the panel has to go for the cup to be seen.
    LobbyModuleParts::PopOut(m_data.mapPanel);
    // The winner's index is used to pick a counter below, so a value other than 0 or 1 skips the
    // counting.
    if (lobby->winnerIndex == 0 || lobby->winnerIndex == 1)
    {
        const std::int64_t count = localWins ? CLobbyModule_PayIn::ProfileMedallions(m_data)
                                             : lobby->players[lobby->opponentIndex].medallions;
        for (CBasePositionableObject *counter : m_data.medallionCounters)
            if (counter != nullptr)
                counter->SetShown(true);
        if (auto *winner = dynamic_cast<CValueDisplay *>(m_data.medallionCounters[lobby->winnerIndex]))
        {
            // The count is the final balance, so the counter starts lower by the prize: 1200 with
            // a prize of 200 runs from 1000 to 1200. With a balance of 150 the start is held at 0
            // instead of -50.
            winner->SetValue(std::max<std::int64_t>(count - prize, 0));
            winner->AnimateToValue(count, true, CLobbyModule_PayIn::kCounterShare * CLobbyModule_PayIn::CupLength(m_data),
                                   0.0f);
        }
    }
    if (!lobby->postMatch)
    {
        const CLoc *loc = m_data.pointers != nullptr ? m_data.pointers->m_pLoc : nullptr;
        LobbyModuleParts::SetTextOf(m_data.infoText, PrizeText(loc, localWins, prize));
        // Must follow the new text, because the message's size decides where the energy display
        // goes.
        MoveEnergyBelowInfo();
        SendEndGameEvent(localWins);
    }
    m_status = eLobbyModuleStatus_Entering;
}

void CLobbyModule_PayOut::MoveEnergyBelowInfo()
{
    // The prize message is taller than the gap under the name bars: the energy display under the local
    // name bar goes just below the message instead of under its lines.
    auto *energy = dynamic_cast<CValueDisplay *>(m_data.energyDisplay);
    auto *text = dynamic_cast<CTextObject *>(m_data.infoText);
    if (energy == nullptr || energy->GetText() == nullptr || text == nullptr)
        return;
    // Brings the text's geometry up to date with the message just set, before its width and height
    // are read.
    text->RefreshVertices();
    const CVec2 info = text->GetPosition();
    const float infoHalfWidth = text->GetScaledWidth() * 0.5f;
    const float infoBottom = info.y + text->GetScaledHeight() * 0.5f;
    const float energyHalf = energy->GetText()->GetScaledHeight() * 0.5f;
    const CVec2 at = energy->GetPosition();
    // Only an overlap moves the display, and only downwards. With the message ending at 230 and an
    // energy text 30 high at y 240, its top is 225, so it moves to 230 + 1 + 15 = 246. The
    // sideways test looks at the display's centre alone.
    if (std::abs(at.x - info.x) < infoHalfWidth && at.y - energyHalf < infoBottom)
        energy->SetY(std::ceil(infoBottom + 1.0f + energyHalf));
}

void CLobbyModule_PayOut::Exit()
{
    if (m_status != eLobbyModuleStatus_Active)
        return;
    m_status = eLobbyModuleStatus_Exiting;
    // The slide out starts from the fully shown place, also when the slide in was still running.
    StartSlide(0.0f, 1.0f);
}

// As in the map choice, 1 is off-screen to the left and 0 is in place.
void CLobbyModule_PayOut::StartSlide(float from, float to)
{
    m_slide = LobbyModuleParts::MakeSlide(from, to, kSlideSeconds);
}

// Reports nothing back: a finished slide is dropped after its last position is set, and Process
// reads the null pointer as the end.
void CLobbyModule_PayOut::StepSlide(float dt)
{
    if (!m_slide)
        return;
    m_slide->Update(dt);
    if (m_quit.group != nullptr)
        m_quit.group->SetX(m_slide->m_value * -LobbyModuleParts::ScreenWidth());
    if (m_slide->m_endReached)
        m_slide.reset();
}

void CLobbyModule_PayOut::Process(const GameTime &time)
{
    CLobbyModule::Process(time);
    switch (m_status)
    {
    case eLobbyModuleStatus_Entering:
        if (LobbyModuleParts::PopInUntilShown(m_data.medallionCupPopper))
            m_status = eLobbyModuleStatus_Active;
        break;
    case eLobbyModuleStatus_Active:
        // A running slide takes the whole frame, so the tests below see the Quit group only at
        // rest.
        if (m_slide)
        {
            StepSlide(time.elapsed);
            break;
        }
        if (CLobbyModule_PayIn::IsCupPlaying(m_data))
            break;
        // An x other than 0 means Quit has not come in yet. On a screen 800 wide it waits at -800,
        // slides to 0 once the cup has stopped, and the test then keeps the slide from starting
        // again while the step waits for the player.
        if (IsPostMatchOrQuit(m_data) || m_quit.group == nullptr)
            Exit();
        else if (m_quit.group->GetPosition().x != 0.0f)
            StartSlide(1.0f, 0.0f);
        break;
    case eLobbyModuleStatus_Exiting:
        // Without a Quit group there is nothing to slide, so the step is done on the first frame.
        // Otherwise Done follows one frame after the slide has ended.
        if (!m_slide || m_quit.group == nullptr)
            m_status = eLobbyModuleStatus_Done;
        else
            StepSlide(time.elapsed);
        break;
    default:
        break;
    }
}

void CLobbyModule_PayOut::HandleInput(const GameTime &time)
{
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->ProcessModuleButtons(time);
}

void CLobbyModule_PayOut::HandleButton(CBaseButton *button)
{
    // Quit leaves at once here, without the question the map choice asks first.
    if (button != nullptr && button->GetName() == "Quit")
        Exit();
}

bool CLobbyModule_PayOut::HandleBackButton()
{
    // After a match Back is not taken here, and false tells the caller so. Otherwise the answer is
    // true even when Exit ignores the call because the step is not Active yet.
    if (m_data.lobbyData != nullptr && m_data.lobbyData->postMatch)
        return false;
    Exit();
    return true;
}

void CLobbyModule_PayOut::HandleEvent(ScreenResizedEvent *, bool &)
{
    // Quit may never have been built, so Place is called without knowing whether there is a group.
    m_quit.Place();
}
