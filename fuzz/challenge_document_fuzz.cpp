// The downloaded challenge document and the recording it carries: a document is either refused with a named
// failure or read within its limits, and the recording splits into two streams without crashing.

#include "Game/Match/Managers/ReplayManager.h"
#include "Game/Online/Spectate/Replay.h"
#include "Game/Online/Spectate/SpectateClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    Replays::CReplay replay;
    std::string failure;
    if (!Replays::CReplayManager::ReadChallengeDocument(text, replay, failure))
    {
        if (failure.empty() || !replay.replayData.empty())
            std::abort();
    }
    else if (replay.replayData.size() > Replays::CReplayManager::kMaxReplayDataBytes)
        std::abort();
    // The raw bytes as a recording too, so both readers see every input.
    Replays::tSpectateClients clients;
    Replays::CSpectateClient::DigestReplayData(clients, replay.replayData.empty() ? text : replay.replayData);
    // Whatever was queued plays, restarts and plays again.
    for (Replays::CSpectateClient &client : clients)
    {
        client.Process(0.5f, 1.0e9f);
        client.Restart();
        client.Process(0.5f, 1.0e9f);
        if (client.GetPendingCount() != 0)
            std::abort();
    }
    return 0;
}
