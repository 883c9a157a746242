#pragma once

#include "servers/WebAPI/LoopbackWebAPI.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The presence calls of the loopback web API:
// - "/user/online/gamestate": {"gamestate":{name:count}}, the active players by room name: the counts of the
//   source (SetActivePlayersSource) added to the table the test sets (both empty at first), whatever the call's
//   data.
// - "/user/online": marks the account online for the data's "sessionID" (kept with the data's "gamestate"
//   and "duration"), answered {"online":{"hasSession":true,"sessionID","expiresIn"}}; a call whose data is not
//   an object with those three members is refused with 400 "ERR_INVALID_DATA".
// - "/user/online/check": {"online":{"hasSession","sessionID","expiresIn","gamestate"}} of the last mark, or
//   of the other device once SwitchToAnotherDevice was called; hasSession false before any.
// With a session resolver each account has its own mark (the user of the call's session); without one there is
// one mark for every caller. State is read and changed under its family's lock (LoopbackWebAPI.h).
class CLoopbackPresence
{
public:
    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackPresence(CLoopbackWebAPI &api);

    void SetGamestateCounts(const std::map<std::string, uint64_t> &counts);
    // Asked, under this service's family lock, for the players active in each room now (the matchmaker's, whose
    // lock comes after this one's).
    void SetActivePlayersSource(std::function<std::map<std::string, uint64_t>()> source);
    // Asked, under this service's family lock, for the user of a call's session ("" for none).
    void SetSessionResolver(std::function<std::string(const std::string &session)> resolver);
    // The account is now marked online by a session of another device, whatever this device marks later
    // (its marks are still recorded).
    void SwitchToAnotherDevice(const std::string &otherSessionID);

    // The game states of the marks, in order.
    std::vector<std::string> GetMarkedGamestates() const;
    uint64_t GetLastMarkDuration() const;
    int GetCheckCount() const;

private:
    struct SMark
    {
        bool marked = false;
        std::string sessionID;
        std::string gamestate;
        uint64_t duration = 0;
    };

    SMark &MarkOf(const SWebAPICall &call);
    SWebAPIReply Gamestate(const SWebAPICall &call);
    SWebAPIReply Mark(const SWebAPICall &call);
    SWebAPIReply Check(const SWebAPICall &call);

    CLoopbackWebAPI::CFamily m_api;
    std::map<std::string, uint64_t> m_counts;
    std::function<std::map<std::string, uint64_t>()> m_activePlayers;
    std::function<std::string(const std::string &)> m_sessionResolver;
    // The account's user ("" without a resolver) -> its last mark.
    std::map<std::string, SMark> m_marks;
    uint64_t m_lastDuration = 0;
    std::string m_otherDeviceSession;
    std::vector<std::string> m_markedGamestates;
    int m_checks = 0;
};
