// The server's "matchmaking" settings section and a room's "MatchmakingOverride", split at the first line feed,
// applied by the matchmaking manager to each kind of state it installs (a quick match's, a joined private
// match's, its handshake and the match itself), then a few frames.
#include "Events/EventManager.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Online/Matchmaking/States/CleanupMatchState.h"
#include "Game/Online/Matchmaking/States/InGameState.h"
#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
// Text that does not parse, or parses to something other than an object, becomes an empty object,
// so the run goes on with no settings instead of stopping.
json_spirit::mObject ReadSettingsObject(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return {};
    return value.get_obj();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // These two outlive a single input, while the manager below is built afresh each time. The
    // profile's wait time is overwritten on every run before the search starts.
    static CEventManager events;
    static CPlayerProfileV1 profile;
    const std::string text(reinterpret_cast<const char *>(data), size);
    const size_t split = text.find('\n');
    const json_spirit::mObject settings = ReadSettingsObject(text.substr(0, split));
    // Without a line feed the room's text is empty. The test is needed because npos + 1 wraps to
    // 0, which would read the settings a second time as the room's override. For "{}\n{}" the
    // split is 2 and the room's text starts at 3.
    const json_spirit::mObject room =
        ReadSettingsObject(split == std::string::npos ? std::string() : text.substr(split + 1));

    CMatchmakingManager manager(std::make_unique<QXModuleMatchMaker>(), &events, nullptr, &profile, nullptr);
    // Both layers go in before FindMatch, so the search and each later state run with them in
    // place.
    manager.SetConfiguration(settings);
    manager.SetRoomConfiguration(room);
    CMatchmakingBlueprint wish;
    wish.medallions = static_cast<uint32_t>(size * 997);
    // Gives -1 to 5, so negative and zero waits occur too: size 7 gives -1, size 8 gives 0.
    profile.m_matchmakingWaitTime = static_cast<float>(size % 7) - 1.0f;
    manager.FindMatch(wish);
    GameTime frame;
    frame.elapsed = 1.0f;
    for (int step = 0; step < 3; ++step)
        manager.Process(frame);
    // Installed directly, so this state is reached whatever the search above came to.
    manager.ChangeState(CMatchmakingManager::eCleanupMatch,
                        new CCleanupMatchState(manager.GetModule(), &events, &manager.GetBlueprint(), nullptr, "m"));
    manager.Process(frame);
    manager.Reset();
    manager.Process(frame);
    // The same kind of state again, now in the background slot and after a Reset.
    manager.ChangeBackgroundState(CMatchmakingManager::eCleanupMatch,
                                  new CCleanupMatchState(manager.GetModule(), &events, &manager.GetBlueprint(),
                                                         nullptr, "m"));
    manager.Process(frame);

    CMatchmakingBlueprint privateWish;
    privateWish.isPrivate = true;
    // Odd sizes take the creator's side, even sizes the joining side.
    privateWish.isPrivateMatchCreator = (size & 1) != 0;
    manager.ChangeState(CMatchmakingManager::eIdle, nullptr);
    manager.JoinMatch("m", privateWish, CPrivateMatchInvite());
    // Replaces whatever state JoinMatch left, with default match data and invite.
    manager.ChangeState(CMatchmakingManager::eInitialHandshake,
                        new CInitialHandshakeState(manager.GetModule(), &events, &manager.GetBlueprint(), nullptr,
                                                   CMatchData(), nullptr, CPrivateMatchInvite(), nullptr));
    manager.Process(frame);
    manager.ChangeState(CMatchmakingManager::eInGame,
                        new CInGameState(manager.GetModule(), &events, &manager.GetBlueprint(), nullptr, CMatchData(),
                                         nullptr, "o", CPrivateMatchInvite()));
    manager.Process(frame);
    return 0;
}
