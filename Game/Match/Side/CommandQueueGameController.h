#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/CommandList.h"
#include "Game/Match/Side/NetworkGameController.h"

#include <cstddef>
#include <string>
#include <vector>

class CRoundEndedEvent;
class CZorbEscapedEvent;

// Drives the built-in opponent of a match on this device: records still apply as received ones, but no
// opponent device reports on the side, so the controller takes its lives for escaped Zorbs. Main thread only.
class CBuiltInOpponentGameController : public CNetworkGameController, public CObserver<CZorbEscapedEvent>
{
public:
    CBuiltInOpponentGameController(std::int32_t side, INetworkEventDelegate *delegate);
    ~CBuiltInOpponentGameController() override;

    // Also subscribes the escape handler with the side's event manager.
    void SetGame(CGame *game) override;

    using CNetworkGameController::Subscribe;
    using CNetworkGameController::HandleEvent;
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;

protected:
    // The side is played out on this device.
    bool IsPlayedOnPeer() const override { return false; }
};

// Drives the opponent's side from a recorded command list instead of a live connection: each command's record
// is applied, through the same handlers as a received one, once the side's match clock reaches its time. No
// opponent device reports lives or round ends, so the controller takes the side's lives for escaped Zorbs and
// reports each round's end itself. Main thread only.
class CCommandQueueGameController : public CNetworkGameController,
                                   public CObserver<CZorbEscapedEvent>,
                                   public CObserver<CRoundEndedEvent>
{
public:
    CCommandQueueGameController(std::int32_t side, INetworkEventDelegate *delegate, const std::string &listName);
    ~CCommandQueueGameController() override;

    // The income step, then every command that is due, earliest first.
    void StepUpdate(const GameTime &time) override;
    // Reads the command list from the "Asset" location through the side's file access, then subscribes the
    // escape and round-end handlers with the side's event manager.
    void SetGame(CGame *game) override;

    // The network controller's: every record handler with the stream the commands are posted on.
    using CNetworkGameController::Subscribe;
    using CNetworkGameController::HandleEvent;
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;
    void HandleEvent(CRoundEndedEvent *event, bool &stop) override;

    std::size_t GetPendingCount() const { return m_commands.size() - m_next; }

protected:
    // The side is played out on this device from its command list.
    bool IsPlayedOnPeer() const override { return false; }

private:
    // Applies the record as if received: its bytes in a "GE" message through the translator.
    void Apply(const SNetworkEventData &record);

    std::string m_listName;
    // Earliest first; m_next is the next one due.
    std::vector<SRecordedCommand> m_commands;
    std::size_t m_next = 0;
};
