#pragma once

#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Online/Matchmaking/PrivateMatchInvite.h"
#include "Game/Online/Matchmaking/States/MatchmakingState.h"

#include <string>

// From the end of the handshake until the match is finished: marks the match started, tells the relay its
// clean-up timer and, on the host, whether to record a replay (once per match, after the configuration is
// applied), keeps the match document up to date from the match screen's events, removes a disconnected opponent
// from a private match this player created, and at the end cleans the match up or leaves it.
class CInGameState : public CMatchmakingState,
                     public CObserver<MatchmakingEvents::CLobbyOpponentDisconnected>,
                     public CObserver<MatchmakingEvents::CUpdateMatchEvent>,
                     public CObserver<MatchmakingEvents::CSetMatchDurationEvent>
{
public:
    static constexpr const char *kName = "in_game";
    static constexpr float kDefaultCleanupTimer = 10.0f;

    CInGameState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                 CDisconnectHelper *disconnectHelper, CMatchData match, CLegacyNetworkQueue *networkQueue,
                 std::string opponentID, CPrivateMatchInvite invite);
    ~CInGameState() override;

    using CMatchmakingState::HandleEvent;
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CSetMatchDurationEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CUpdateMatchEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CLobbyOpponentDisconnected *event, bool &stop) override;
    void Process(const GameTime &gameTime) override;
    void Attempt() override {}
    void ApplyConfiguration(const json_spirit::mObject &settings) override;
    std::string GetDebugText() const override;
    void Subscribe() override;
    void Unsubscribe() override;

    // A damaged data archive hides the match from replays on both sides.
    void SetArchiveDamaged(bool damaged) { m_archiveDamaged = damaged; }

    const CMatchData &GetMatch() const { return m_match; }
    const std::string &GetOpponentID() const { return m_opponentID; }
    float GetCleanupTimer() const { return m_cleanupTimer; }
    bool GetGenerateReplays() const { return m_generateReplays; }

    // The match document changes of one update of the match screen, as "modify" members.
    static json_spirit::mObject BuildUpdate(const MatchmakingEvents::CUpdateMatchEvent &update, bool host);

private:
    void SendUpdate(json_spirit::mObject modify);
    void DecideReplay();

    CMatchData m_match;
    CLegacyNetworkQueue *m_networkQueue;
    std::string m_opponentID;
    float m_cleanupTimer = kDefaultCleanupTimer;
    bool m_cleanupTimerSent = false;
    bool m_generateReplays = false;
    bool m_replayDecided = false;
    bool m_archiveDamaged = false;
};
