#pragma once

// Stand-in: searches no tournaments yet.
class CTournamentSearch
{
public:
    virtual ~CTournamentSearch();
};
