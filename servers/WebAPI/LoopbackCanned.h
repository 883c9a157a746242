#pragma once

#include "servers/WebAPI/LoopbackWebAPI.h"

#include <map>
#include <string>

// The canned data a loopback service answers on a path in place of its own, when the test set some.
inline bool FindCannedReply(const std::map<std::string, std::string> &canned, const std::string &path,
                            SWebAPIReply &reply)
{
    const auto found = canned.find(path);
    if (found == canned.end() || found->second.empty())
        return false;
    reply = SWebAPIReply();
    reply.data = found->second;
    return true;
}
