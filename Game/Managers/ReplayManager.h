#pragma once

namespace Replays
{
// Stand-in: finds and plays no replays yet.
class CReplayManager
{
public:
    virtual ~CReplayManager();
};
} // namespace Replays
