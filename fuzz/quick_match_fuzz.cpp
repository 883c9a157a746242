// The quick match's readers of server input: the "matchmaking" settings (bucket expansion and relay allow-list)
// up to the first line feed, then a create answer whose relay is checked; the schedule built from the settings
// is walked as the find state walks it; the answer is also read as a join's answer.
#include "Game/Online/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Online/Matchmaking/MatchId.h"
#include "Game/Online/Matchmaking/RelayAllowList.h"
#include "Game/Online/Matchmaking/States/CreateMatchState.h"
#include "Events/EventManager.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/FindMatchState.h"
#include "Game/Online/Matchmaking/States/JoinMatchState.h"
#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Text that doesn't parse, or parses to something other than an object, becomes an empty object,
// so a broken settings half doesn't stop the answer half from being exercised, and the other way
// round.
json_spirit::mObject ReadQuickMatchObject(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return {};
    return value.get_obj();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const size_t split = text.find('\n');
    const json_spirit::mObject settings = ReadQuickMatchObject(text.substr(0, split));
    // Without a line feed the whole text is settings. The test for npos is needed because npos + 1
    // wraps to 0, which would read the settings again as the answer.
    const json_spirit::mObject answer =
        ReadQuickMatchObject(split == std::string::npos ? std::string() : text.substr(split + 1));

    MatchmakingBuckets::CExpansionSettings expansion;
    expansion.ApplyConfiguration(settings);
    MatchmakingBuckets::CExpansionSchedule schedule;
    schedule.SetRegionOverride(static_cast<uint32_t>(size % 5));
    // Deriving the arguments from the input's length keeps a run repeatable. For 20 bytes they are
    // 2620, 1.0 and 3, after a region override of 0; the last one ranges from -3 to 3, so negative
    // values are covered.
    schedule.Generate(expansion, static_cast<uint32_t>(size * 131), static_cast<float>(size % 9) * 0.5f,
                      static_cast<int>(size % 7) - 3);
    schedule.SetRegionKeyPrefix(static_cast<uint32_t>(size));
    schedule.GetIdealBucket();
    // The step grows with the elapsed time (0, 1, 3, 7, 15), so a long configured wait still takes
    // few passes. With a maxWaitTime of 10 the bound is 6 and the passes are 0, 1 and 3.
    for (float elapsed = 0.0f; elapsed <= expansion.maxWaitTime * 0.5f + 1.0f; elapsed += 1.0f + elapsed)
    {
        float remaining = 0.0f;
        schedule.GetBucketKeys(elapsed, remaining);
        uint32_t retries = 0;
        uint32_t delay = 0;
        CFindMatchState::ComputeRetries(remaining, retries, delay);
    }

    CRelayAllowList relays;
    relays.ApplyConfiguration(settings);
    QXMatch match;
    QXJSON::TryParse(match, answer);
    CMatchData record;
    // The parse result above is not checked, so this test decides whether the answer reaches the
    // relay reader.
    if (MatchId::IsValid(match.matchID))
        CCreateMatchState::ReadRelay(match, relays, record);

    static CEventManager events;
    CMatchmakingBlueprint wish;
    wish.isRematch = true;
    wish.isPrivate = (size & 1) != 0;
    QXModuleMatchMaker module;
    CJoinMatchState join(&module, &events, &wish, nullptr, match.matchID);
    join.ApplyConfiguration(settings);
    // The answer goes straight to the callback with no request behind it. The configuration is
    // applied first, so the state handles the answer with the input's settings.
    join.RequestCallback(nullptr, match);
    CMatchmakingManager::eState id = CMatchmakingManager::eNone;
    CMatchmakingState *next = nullptr;
    // When a next state is handed out, it belongs to the caller and must be deleted here.
    if (join.GetNextState(id, next))
        delete next;
    return 0;
}
