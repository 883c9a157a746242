/*
 * Sends matchmaking events through an event manager and checks what the forwarding object makes of
 * them in the tournament service. Each case puts the active match context into a starting state,
 * sends one event, and expects the state back at 0 with the match id cleared. Two counting
 * callbacks in the service's port show whether the match was also reported finished and
 * disconnected.
 */
#include "Game/Objects/Matchmaking/TournamentMatchEvents.h"

#include "Game/Objects/Profile/Tournaments/TournamentService.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
TEST(TournamentMatchEvents, MatchmakingAnswersEndOrBackOutTheActiveMatchAttempt)
{
    struct SCase
    {
        const char *name;
        std::int32_t stateBefore;
        std::function<IEvent *()> event;
        int finishedPosts; // finished-match events the service asks for
    };
    // The outcome depends on the event as well as the state: from state 4 a finished match makes
    // no callback, while an invalid room makes one of each.
    const std::vector<SCase> cases {
        {"a finished match", 4, [] { return new MatchmakingEvents::CFinishedMatchEvent(); }, 0},
        {"a full room while starting", 3, [] { return new MatchmakingEvents::CMatchFullEvent(); }, 1},
        {"a missing room while pending", 2, [] { return new MatchmakingEvents::CMatchDoesNotExist(); }, 0},
        {"an invalid room while matched", 4, [] { return new MatchmakingEvents::CInvalidMatchEvent(); }, 1},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        CEventManager events;
        Tournament::CService service;
        int finished = 0;
        int disconnects = 0;
        Tournament::CService::SMatchPort port;
        port.finishedMatch = [&] { ++finished; };
        port.disconnect = [&] { ++disconnects; };
        service.SetMatchPort(std::move(port));
        // Declared after the service and the event manager, so it is destroyed before the two
        // objects it points to.
        CTournamentMatchEvents forwarding(&service, &events);
        Tournament::CService::STournamentContext &context = *service.GetActiveMatchContext();
        context.matchState = c.stateBefore;
        context.matchId = "m-1";
        events.SendEvent(c.event());
        EXPECT_EQ(context.matchState, 0);
        EXPECT_TRUE(context.matchId.empty());
        EXPECT_EQ(finished, c.finishedPosts);
        EXPECT_EQ(disconnects, c.finishedPosts);
    }
}
} // namespace
