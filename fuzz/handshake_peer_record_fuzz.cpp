// The handshake's reading of the opponent's record: the input is split into "GE" payloads (a 16-bit length
// before each) that reach a waiting private handshake as the peer's messages, on the host's or the guest's seat,
// each followed by the lobby's match-ready check. Reading them must not fault, and nothing the peer sends may make
// a match ready before this side's own ticket, cleanup timer and record went out.
#include "Events/EventManager.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Online/Matchmaking/States/InitialHandshakeState.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
class CReadyCounter : public CObserver<MatchmakingEvents::CMatchReadyEvent>
{
public:
    explicit CReadyCounter(CEventManager &events) { Subscribe(&events); }
    void HandleEvent(MatchmakingEvents::CMatchReadyEvent *, bool &) override { ++ready; }
    int ready = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    CEventManager events;
    CReadyCounter counter(events);
    CPlayerProfileV1 profile;
    CMatchmakingBlueprint blueprint;
    blueprint.isPrivate = true;
    blueprint.map = "Lagoon";
    QXModuleMatchMaker module;
    CMatchData match;
    match.matchId = "m-1";
    match.isHost = (data[0] & 1) != 0;
    {
        CInitialHandshakeState state(&module, &events, &blueprint, nullptr, match, nullptr, CPrivateMatchInvite(),
                                     nullptr);
        state.SetPlayerProfile(&profile);
        state.SetMapCatalog([](const std::string &map) { return map == "Lagoon" || map == "Canyon"; });
        std::size_t at = 1;
        while (at + 2 <= size)
        {
            const std::size_t length = std::size_t(data[at]) | (std::size_t(data[at + 1]) << 8);
            at += 2;
            const std::size_t taken = length < size - at ? length : size - at;
            const std::string payload(reinterpret_cast<const char *>(data + at), taken);
            at += taken;
            NetworkMessageTranslator(&events, LegacyNet::CGameEventNetworkMessage(payload),
                                     LegacyNet::CGameNetTickMessage());
            events.SendEvent(new MatchmakingEvents::CCheckMatchReadyEvent());
        }
        CMatchmakingManager::eState id = CMatchmakingManager::eNone;
        CMatchmakingState *next = nullptr;
        if (state.GetNextState(id, next))
            delete next;
    }
    // The ticket, the cleanup timer and the own record never went out: no match can be ready.
    if (counter.ready != 0)
        std::abort();
    return 0;
}
