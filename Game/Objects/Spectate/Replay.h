#pragma once

#include "Game/Objects/Spectate/MatchMetadata.h"

#include <memory>
#include <string>

namespace Replays
{
// A downloaded match: what its document says of it and its recorded data (see CSpectateClient::DigestReplay).
struct CReplay
{
    SMatchMetadata metadata;
    std::string replayData;
};
using tSharedReplay = std::shared_ptr<CReplay>;
} // namespace Replays
