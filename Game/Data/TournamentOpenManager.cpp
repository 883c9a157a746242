/*
 * Finds an open by its id in the season data, then the season that open names, and keeps copies of
 * both, replaced or cleared together so they always belong to each other.
 */
#include "Game/Data/TournamentOpenManager.h"

#include <utility>

CTournamentOpenManager::CTournamentOpenManager(const TournamentSeason::CTournamentSeasonData *seasons)
    : m_pSeasons(seasons)
{
}

CTournamentOpenManager::~CTournamentOpenManager() = default;

bool CTournamentOpenManager::SetCurrentTournament(const std::string &openId)
{
    if (openId == m_currentOpen.id)
        return true;
    TournamentSeason::SSeasonStage open =
        m_pSeasons != nullptr ? m_pSeasons->GetSeasonStage(openId) : TournamentSeason::SSeasonStage();
    // An open that was not found carries an empty season id, so no valid season can come back.
    TournamentSeason::SSeason season =
        m_pSeasons != nullptr ? m_pSeasons->GetSeasonForStage(open) : TournamentSeason::SSeason();
    m_viewLoaded = false;
    const bool valid = season.IsValid();
    if (valid)
    {
        m_currentOpen = std::move(open);
        m_currentSeason = std::move(season);
    }
    else
    {
        m_currentOpen = TournamentSeason::SSeasonStage();
        m_currentSeason = TournamentSeason::SSeason();
    }
    return valid;
}
