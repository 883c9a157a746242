/*
 * Keeps the service's tournament contexts and the profile's active tournament ids in step, and
 * compares this build's versions with those of a tournament. The profile is reached only through
 * the callbacks in its link; one that is not set is skipped, since calling an empty std::function
 * throws. Leaving or resetting drops the held public data first and then passes an empty id to the
 * profile.
 */
#include "Game/Objects/Profile/Tournaments/TournamentService.h"

#include "Platform/Shared/SharedConstants.h"

namespace Tournament
{
CService::~CService() = default;

void CService::Process(float frameTime)
{
    static_cast<void>(frameTime);
}

void CService::HandleEvent(IsInTournamentEvent *event, bool &)
{
    if (event == nullptr || !event->m_success)
        return;
    // The two ids are handled separately, and an empty one leaves the profile's current id alone
    // instead of clearing it.
    if (!event->m_tournamentID.empty() && m_profile.setActiveTournamentID)
        m_profile.setActiveTournamentID(event->m_tournamentID);
    if (!event->m_openTournamentID.empty() && m_profile.setActiveOpenTournamentID)
        m_profile.setActiveOpenTournamentID(event->m_openTournamentID);
}

void CService::LeaveActiveRegularTournament()
{
    m_regular.reset();
    // One counter serves both kinds of leaving; ResetOpenTournament does not raise it.
    ++m_leaves;
    if (m_profile.setActiveTournamentID)
        m_profile.setActiveTournamentID(std::string());
}

void CService::LeaveActiveOpenTournament()
{
    m_open.reset();
    ++m_leaves;
    if (m_profile.setActiveOpenTournamentID)
        m_profile.setActiveOpenTournamentID(std::string());
}

void CService::ResetOpenTournament(bool save)
{
    m_open.reset();
    if (m_profile.setActiveOpenTournamentID)
        m_profile.setActiveOpenTournamentID(std::string());
    // Saving comes last so that the cleared id is part of what is saved.
    if (save && m_profile.save)
        m_profile.save();
}

namespace
{
int Order(const std::string &mine, const std::string &theirs)
{
    // Only the sign of compare is defined, so it is reduced to -1, 0 or 1.
    const int compared = mine.compare(theirs);
    return compared < 0 ? -1 : (compared > 0 ? 1 : 0);
}
} // namespace

SVersionComparison CompareTournamentVersions(const STournamentPublicData &publicData)
{
    return CompareTournamentVersions(publicData, GetGameVersionString());
}

SVersionComparison CompareTournamentVersions(const STournamentPublicData &publicData, const std::string &gameVersion)
{
    const std::string format = kTournamentFormatVersion;
    SVersionComparison result;
    // Versions are ordered as text, not as numbers: "1.10" comes before "1.9" because '1' is less
    // than '9'.
    result.formatOrder = Order(format, publicData.tournamentVersion);
    result.gameOrder = Order(gameVersion, publicData.matchmakingVersion);
    // Tells a longer version from one that differs within the same length: "1.2" against "1.2.1"
    // gives order -1 and differing lengths.
    result.formatLengthDiffers = format.size() != publicData.tournamentVersion.size();
    result.gameLengthDiffers = gameVersion.size() != publicData.matchmakingVersion.size();
    return result;
}

} // namespace Tournament
