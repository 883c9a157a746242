#pragma once

namespace Tournament
{
// Stand-in: follows no tournaments yet.
class CService
{
public:
    virtual ~CService();
};
} // namespace Tournament
