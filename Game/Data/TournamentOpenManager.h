#pragma once

#include "Game/Data/TournamentSeasonData.h"

#include <string>

// The client's picture of one open tournament: which open of which season is current. Least form: the open and
// its season are taken from the season data it is made with (the bundle's); the open's server data,
// progressions, entry windows and prizes are not asked for yet.
class CTournamentOpenManager
{
public:
    explicit CTournamentOpenManager(const TournamentSeason::CTournamentSeasonData *seasons);
    virtual ~CTournamentOpenManager();

    // Makes the open with that id current; true when it is usable (its season is valid). The current open's id
    // answers true at once; an id no season holds leaves no current open and answers false.
    bool SetCurrentTournament(const std::string &openId);

    const std::string &GetCurrentTournamentId() const { return m_currentOpen.id; }
    const TournamentSeason::SSeasonStage &GetCurrentOpen() const { return m_currentOpen; }
    const TournamentSeason::SSeason &GetCurrentSeason() const { return m_currentSeason; }
    bool IsViewLoaded() const { return m_viewLoaded; }

private:
    const TournamentSeason::CTournamentSeasonData *m_pSeasons = nullptr;
    TournamentSeason::SSeasonStage m_currentOpen;
    TournamentSeason::SSeason m_currentSeason;
    bool m_viewLoaded = false;
};
