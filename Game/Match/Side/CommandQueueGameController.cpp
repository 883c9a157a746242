/*
 * Two network game controllers that react to events from their side's event manager: both take
 * lives for escaped Zorbs, and the second also replays a recorded command list and reports
 * finished rounds. SetGame reads the list and subscribes; StepUpdate then posts the commands as
 * the match clock reaches their times.
 */
#include "Game/Match/Side/CommandQueueGameController.h"

#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <sstream>

CBuiltInOpponentGameController::CBuiltInOpponentGameController(std::int32_t side, INetworkEventDelegate *delegate)
      : CNetworkGameController(side, delegate)
{
}

CBuiltInOpponentGameController::~CBuiltInOpponentGameController() = default;

void CBuiltInOpponentGameController::SetGame(CGame *game)
{
    CNetworkGameController::SetGame(game);
    CGameSystemPointers *bundle = GetBundle();
    CObserver<CZorbEscapedEvent>::Subscribe(bundle != nullptr ? bundle->m_pEventManager : nullptr);
}

void CBuiltInOpponentGameController::HandleEvent(CZorbEscapedEvent *event, bool &)
{
    if (event->m_zorb != nullptr)
        TakeEscapedZorbLives(static_cast<std::int32_t>(event->m_zorb->GetLeakDamage()));
}

CCommandQueueGameController::CCommandQueueGameController(std::int32_t side, INetworkEventDelegate *delegate,
                                                         const std::string &listName)
      : CNetworkGameController(side, delegate), m_listName(listName)
{
}

CCommandQueueGameController::~CCommandQueueGameController() = default;

void CCommandQueueGameController::SetGame(CGame *game)
{
    CNetworkGameController::SetGame(game);
    CGameSystemPointers *bundle = GetBundle();
    // Without a bundle there is neither a file reader nor an event manager, so no list is read and
    // nothing is subscribed to.
    if (bundle == nullptr)
        return;
    CJSONWrapper reader(bundle->m_pFileIO);
    m_commands = ReadCommandList(reader.ReadObject(m_listName, false));
    m_next = 0;
    CObserver<CZorbEscapedEvent>::Subscribe(bundle->m_pEventManager);
    CObserver<CRoundEndedEvent>::Subscribe(bundle->m_pEventManager);
}

void CCommandQueueGameController::StepUpdate(const GameTime &time)
{
    CNetworkGameController::StepUpdate(time);
    const CGameProfile *profile = GetGameProfile();
    // Without a profile there is no match clock, so the commands stay queued.
    if (profile == nullptr)
        return;
    // A command may end the match or step the side; the clock is read again for every command.
    while (m_next < m_commands.size() && profile->m_matchClock >= static_cast<double>(m_commands[m_next].time))
    {
        // The command is moved out and m_next advanced before it is applied, so a nested step does
        // not run it twice and the record outlives any change to m_commands.
        const SRecordedCommand command = std::move(m_commands[m_next]);
        ++m_next;
        Apply(*command.record);
    }
    if (m_next == m_commands.size())
    {
        // Once the last command has run the list is released, and resetting m_next keeps it within
        // the empty list.
        m_commands.clear();
        m_next = 0;
    }
}

void CCommandQueueGameController::Apply(const SNetworkEventData &record)
{
    PostRecordedNetworkEvent(GetEventManager(), record);
}

void CCommandQueueGameController::HandleEvent(CZorbEscapedEvent *event, bool &)
{
    if (event->m_zorb != nullptr)
        TakeEscapedZorbLives(static_cast<std::int32_t>(event->m_zorb->GetLeakDamage()));
}

void CCommandQueueGameController::HandleEvent(CRoundEndedEvent *, bool &)
{
    // The event's own round number is not used; the event serves only as the signal to report.
    ReportRoundComplete();
}
