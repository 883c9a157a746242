#pragma once

#include "Support/WebAPI/LoopbackWebAPI.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The matchmaking calls of the loopback web API, as far as they are built:
// - "/matchmaking/remove" {"matchID"}: removes the match, {"removed_match":true}, false for an unknown one;
// - "/matchmaking/anon/leave" {"matchID","playerGlobalID"}: takes the player out of the match,
//   {"leftMatch":true}, false when the player was not in it;
// - "/utility/time" and the fast time path: {"date":{"time":<ms>}} from the clock the test sets.
// The control calls (AddMatch, GetMatches) list the matches the service holds and their players. State is read
// and changed under the API's lock.
class CLoopbackMatchmaker
{
public:
    static constexpr const char *kFastTimePath = "/time/now";

    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackMatchmaker(CLoopbackWebAPI &api);

    void AddMatch(const std::string &matchID, const std::set<std::string> &players);
    // Match id -> players, in id order.
    std::map<std::string, std::set<std::string>> GetMatches();
    void SetServerTime(uint64_t timeMS);
    // The time answers sent so far.
    int GetTimeAnswers();

private:
    SWebAPIReply Remove(const SWebAPICall &call);
    SWebAPIReply Leave(const SWebAPICall &call);
    SWebAPIReply Time(const SWebAPICall &call);

    CLoopbackWebAPI &m_api;
    std::map<std::string, std::set<std::string>> m_matches;
    uint64_t m_timeMS = 1700000000000;
    int m_timeAnswers = 0;
};
