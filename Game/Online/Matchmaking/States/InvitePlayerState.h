#pragma once

#include "Game/Online/Matchmaking/PrivateMatchInvite.h"
#include "Game/Online/Matchmaking/States/MatchmakingState.h"

#include <cstdint>
#include <memory>
#include <string>

struct QXResponseMatchmakingInvite;
struct QXResponseMatchmakingInviteSet;

// Runs in the background while one private-match invitation is delivered to the matchmaker: one successful
// request, then CPrivateInviteSent and idle. An invitation without the host's account id is never sent.
class CInvitePlayerState : public CMatchmakingState
{
public:
    static constexpr const char *kName = "invite_player";
    static constexpr std::uint32_t kDefaultMaxWaitMS = 60000;
    static constexpr std::uint8_t kDefaultAttempts = 3;

    CInvitePlayerState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                       CDisconnectHelper *disconnectHelper, std::shared_ptr<CPrivateMatchInvite> invite);

    // "private_matches"."max_wait_time" (seconds) becomes the invitation's lifetime on the matchmaker.
    void ApplyConfiguration(const json_spirit::mObject &settings) override;
    void Attempt() override;
    void RequestCallback(const QXError *error, const QXResponseMatchmakingInviteSet &response);

    // The metadata text the receiving game reads: compact JSON, keys sorted, the room CRC unsigned.
    static std::string BuildMetadata(const CPrivateMatchInvite &invite);

    const std::shared_ptr<CPrivateMatchInvite> &GetInvite() const { return m_invite; }
    std::uint32_t GetMaxWaitMS() const { return m_maxWaitMS; }
    bool IsSent() const { return m_sent; }

private:
    std::uint32_t m_maxWaitMS = kDefaultMaxWaitMS;
    bool m_sent = false;
    std::shared_ptr<CPrivateMatchInvite> m_invite;
};
