// The spectator's stream from the relay: the input is a run of messages (a kind byte, a 16-bit length, the bytes)
// that reach a waiting spectator as the relay's messages (its join answer, statistics and replayed messages of
// either side), or one side's client directly as realtime messages with a time. Between messages the state runs
// a frame and both streams are played on (and now and then restarted). Nothing may fault; playing a stream moves
// its messages from the pending queue to the played list and loses none.
#include "Events/EventManager.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/SpectateWaitingState.h"
#include "Game/Online/Spectate/SpectateClient.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Platform/Shared/GameTime.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CEventManager events;
    CMatchmakingBlueprint blueprint;
    QXModuleMatchMaker module;
    CMatchData match;
    match.matchId = "m-1";
    CSpectateWaitingState state(&module, &events, &blueprint, nullptr, match, nullptr, 7);
    const Replays::tSharedSpectateClients clients = state.GetClients();
    float now = 0.0f;
    std::size_t at = 0;
    while (at + 3 <= size)
    {
        const std::uint8_t kind = data[at];
        const std::size_t length = std::size_t(data[at + 1]) | (std::size_t(data[at + 2]) << 8);
        at += 3;
        const std::size_t taken = length < size - at ? length : size - at;
        CNetworkMessage message;
        message.SetBytes(data + at, taken);
        at += taken;
        now += static_cast<float>(kind >> 2) * 0.05f;
        if ((kind & 3) == 0)
            NetworkMessageTranslator(&events, message, LegacyNet::CGameNetTickMessage());
        else
            (*clients)[(kind & 3) - 1 == 0 ? 0 : 1].AddMessage(message, now);
        GameTime time;
        time.elapsed = 0.05f;
        time.total = now;
        state.Process(time);
        for (Replays::CSpectateClient &client : *clients)
        {
            const std::size_t held = client.GetPendingCount() + client.GetReleasedCount();
            client.Process(0.05f, now);
            if (client.GetPendingCount() + client.GetReleasedCount() != held)
                std::abort();
            if ((kind & 0x40) != 0)
                client.Restart();
        }
    }
    CMatchmakingManager::eState id = CMatchmakingManager::eNone;
    CMatchmakingState *next = nullptr;
    if (state.GetNextState(id, next))
        delete next;
    return 0;
}
