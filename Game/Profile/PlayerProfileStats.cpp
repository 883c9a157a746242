/*
 * Builds the player's public record from the profile's levels, badges and clan, and uploads it
 * when it has changed. The publishing step takes a snapshot without service ids, writes it to text
 * and compares that with the text last sent. Uploads and lookups finish later, so their callbacks
 * hold a weak reference to m_publicStatsRetry, which serves both as the retry flag and as a sign
 * that the profile still exists.
 */
#include "Game/Profile/PlayerProfileV1.h"

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/PlatformAccountService.h"
#include "Platform/Shared/SharedConstants.h"

#include <memory>

// Guilds is kept newest first, so this finds the newest membership that is neither a pending
// request nor already left. Without one the id is empty.
std::string CPlayerProfileV1::GetGuildID() const
{
    for (const SGuildMembership &membership : m_social.Guilds)
    {
        if (!membership.pending && !membership.left)
            return membership.id;
    }
    return std::string();
}

SPlayerStats CPlayerProfileV1::GetPlayerStats(bool withServiceIds) const
{
    SPlayerStats stats;
    QXSession *session = QXSession::Instance();
    // Without an open session QXID keeps its default value, while the rest is still filled from
    // the profile.
    if (session->GetState() == QXSessionStateOpen)
        stats.QXID = session->GetUserID().qxapiID;
    stats.Name = GetDisplayName();
    stats.CountryCode = m_levels.LeaderboardCountryCode;
    stats.Version = m_systems.appVersion;
    // Packs the version into one number: 3.7 becomes 307. Versions stay distinct and in order only
    // while the minor part is below 100.
    stats.MatchmakingVersion = GetGameVersionMajor() * 100 + GetGameVersionMinor();
    stats.Avatar = static_cast<std::uint32_t>(m_levels.Avatar);
    stats.UseSocialAvatar = m_levels.UseSocialAvatar;
    stats.Wins = m_levels.Wins;
    stats.WinsCard = m_levels.WinsCard;
    stats.WinsStandard = m_levels.WinsStandard;
    stats.Losses = m_levels.Losses;
    stats.LossesCard = m_levels.LossesCard;
    stats.LossesStandard = m_levels.LossesStandard;
    stats.TournamentWins = m_levels.TournamentWins;
    stats.TournamentWinsCard = m_levels.TournamentWinsCard;
    stats.TournamentWinsStandard = m_levels.TournamentWinsStandard;
    stats.TournamentLosses = m_levels.TournamentLosses;
    stats.TournamentLossesCard = m_levels.TournamentLossesCard;
    stats.TournamentLossesStandard = m_levels.TournamentLossesStandard;
    stats.WholeTournamentWins = m_levels.WholeTournamentWins;
    stats.WholeTournamentWinsCard = m_levels.WholeTournamentWinsCard;
    stats.WholeTournamentWinsStandard = m_levels.WholeTournamentWinsStandard;
    stats.WholeTournamentLosses = m_levels.WholeTournamentLosses;
    stats.WholeTournamentLossesCard = m_levels.WholeTournamentLossesCard;
    stats.WholeTournamentLossesStandard = m_levels.WholeTournamentLossesStandard;
    stats.CurrentWinStreak = m_levels.CurrentWinStreak;
    stats.BestWinStreak = m_levels.BestWinStreak;
    stats.Battlescore = m_levels.VornCore;
    stats.MedallionsCurrent = m_levels.Medallions;
    stats.MedallionWinsTotal = m_levels.MedallionWinsTotal;
    stats.MedallionWinsWeekly = m_levels.MedallionWinsWeekly;
    stats.CurrentLeaderboard = m_levels.CurrentLeaderboard;
    stats.Badges = m_social.BadgesList;
    stats.FeaturedBadge = m_social.BadgeFeatured;
    stats.GuildID = GetGuildID();
    if (!withServiceIds || m_systems.accountServices == nullptr)
        return stats;
    // Signed-out services are skipped and leave their id at its default. If two services of one
    // kind are signed in, the later one in the container wins.
    for (const auto &[key, service] : *m_systems.accountServices)
    {
        if (service == nullptr || !service->IsSignedIn())
            continue;
        const std::string id = service->GetIDPrefix() + service->GetUserID();
        switch (service->GetKind())
        {
        case IPlatformAccountService::kGameCenter:
            stats.GCID = id;
            break;
        case IPlatformAccountService::kAltMobile:
            stats.AMID = id;
            break;
        case IPlatformAccountService::kDesktop:
            stats.DKID = id;
            break;
        default:
            break;
        }
    }
    return stats;
}

SPlayerStatsAccess CPlayerProfileV1::GetPlayerStatsAccess() const
{
    SPlayerStatsAccess access;
    access.eventManager = m_systems.eventManager;
    access.fileIO = m_fileAccess;
    access.connectivity = m_systems.connectivity;
    // The callback may run after the profile is destroyed, so it tests this reference before it
    // touches m_levels through the captured pointer.
    const std::weak_ptr<bool> alive = m_publicStatsRetry;
    // The local week as the profile holds it when the answer arrives.
    access.currentLeaderboard = [this, alive] { return alive.expired() ? std::string() : m_levels.CurrentLeaderboard; };
    return access;
}

// Sends the record when a change is flagged or when its text differs from the last one sent. An
// invalid or unsavable profile publishes nothing.
void CPlayerProfileV1::PublishPlayerStatsIfChanged()
{
    if (!m_valid || !m_savable)
        return;
    const SPlayerStats stats = GetPlayerStats(false);
    std::string text;
    if (!NPlayerStats::WriteDocument(stats, text))
        return;
    if (!IsPublicStatsChanged() && text == m_publishedStats)
        return;
    const std::weak_ptr<bool> retry = m_publicStatsRetry;
    // Runs if the upload fails later. It captures only the weak reference, not the profile, and
    // does nothing once the flag is gone.
    const auto failed = [retry] {
        if (const std::shared_ptr<bool> flag = retry.lock())
            *flag = true;
    };
    // Offline or signed out nothing goes out and the record waits for the next upload.
    if (!NPlayerStats::UploadPlayerStats(GetPlayerStatsAccess(), stats, failed))
        return;
    // Reached only after the upload was accepted; an earlier return keeps the flags and the old
    // text, so the change isn't forgotten. The text is stored before the outcome is known, so
    // after a failure the comparison alone would find nothing new, which is why the callback
    // raises the retry flag.
    m_publicStatsChanged = false;
    *m_publicStatsRetry = false;
    m_publishedStats = text;
}
