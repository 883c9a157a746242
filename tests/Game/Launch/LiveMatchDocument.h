#pragma once

// A running match in the local servers' match index, on their relay: a shipped recording's document made live
// under the id, played by this build.
#include "Platform/Shared/SharedConstants.h"
#include "servers/LocalServers.h"
#include "servers/Relay/LoopbackRelay.h"
#include "servers/WebAPI/LoopbackSearchStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace LiveMatchDocument
{
inline void AddLiveMatch(CLocalServers &servers, const std::string &matchID)
{
    std::optional<json_spirit::mObject> document =
        servers.GetSearchStore().GetDocument("matches", CLocalServers::kRecordedMatchIDs[0]);
    ASSERT_TRUE(document.has_value());
    (*document)["id"] = matchID;
    (*document)["matchID"] = matchID;
    (*document)["state"] = std::string("running");
    json_spirit::mObject &metadata = (*document)["metadata"].get_obj();
    metadata["matchmaking_version"] = GetGameVersionString();
    metadata["relay_server_ip"] = std::string("127.0.0.1");
    metadata["relay_server_port"] = static_cast<std::int64_t>(servers.GetRelay().GetPort());
    ASSERT_TRUE(servers.GetSearchStore().AddDocument("matches", *document, CLocalServers::kRecordingOwner));
}
} // namespace LiveMatchDocument
