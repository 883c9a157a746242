#pragma once

class CPath;

// Finds a route through a path graph and hands it to the path.
class IPathFinder
{
public:
    virtual ~IPathFinder() = default;
    // An end of -1 means any end (a dead end or a loop end). On failure the route is left as it was.
    virtual bool FindPath(const int &start, const int &end, CPath &route) = 0;
};
