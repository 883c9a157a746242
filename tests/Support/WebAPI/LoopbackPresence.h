#pragma once

#include "Support/WebAPI/LoopbackWebAPI.h"

#include <cstdint>
#include <map>
#include <string>

// The presence calls of the loopback web API:
// - "/user/online/gamestate": {"gamestate":{name:count}} from the table the test sets (empty at first),
//   whatever the call's data.
// State is read and changed under the API's lock.
class CLoopbackPresence
{
public:
    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackPresence(CLoopbackWebAPI &api);

    void SetGamestateCounts(const std::map<std::string, uint64_t> &counts);

private:
    SWebAPIReply Gamestate(const SWebAPICall &call);

    CLoopbackWebAPI &m_api;
    std::map<std::string, uint64_t> m_counts;
};
