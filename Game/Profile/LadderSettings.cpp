/*
 * Keeps the ladder's score settings and its list of seasons, and moves the player's profile along
 * with the season that is running. ProcessEvents turns the season events into a fresh list, loads
 * the award bands of the first active season, updates and saves the profile if needed, and stores
 * the list when it differs. The two season queries read only that stored list, so they know
 * nothing before ProcessEvents has run with server time. Without server time neither the list nor
 * the profile is touched.
 */
#include "Game/Profile/LadderSettings.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/md5wrapper.h"

#include <utility>

namespace NLadder
{
// Reset repeats these two defaults as literals; change both places together.
std::int64_t SSettings::iScoreMultiplier = 10;
std::int64_t SSettings::iScoreMinimum = 1;
std::vector<SLadderSeason> SSettings::vSeasons;

namespace
{
// The whole number under the key into value when it lies in minimum..maximum. False (value kept, logged) for
// one of the wrong type or out of range; a missing key is read.
bool ReadLadderCount(const json_spirit::mObject &section, const char *key, std::int64_t minimum,
                     std::int64_t maximum, std::int64_t &value)
{
    const auto found = section.find(key);
    if (found == section.end())
        return true;
    // The type test comes first so that get_int64 is reached only for a whole number.
    if (found->second.type() != json_spirit::int_type || found->second.get_int64() < minimum ||
        found->second.get_int64() > maximum)
    {
        QX_PRINT("Ladder: setting %s is not a whole number from %lld to %lld; kept", key,
                 static_cast<long long>(minimum), static_cast<long long>(maximum));
        return false;
    }
    value = found->second.get_int64();
    return true;
}

// The ladder award list's last load from a season: the list and the MD5 of its text. A list rebuilt elsewhere
// is no longer initialised and is loaded again.
struct SLoadedBands
{
    const CWeeklyAwardsDataList *list = nullptr;
    std::string digest;
};

// One record for the whole process, made on first use. Reset clears it, which forces the next
// active season to load its bands again.
SLoadedBands &LoadedBands()
{
    static SLoadedBands loaded;
    return loaded;
}

std::string BandingDigest(const std::string &text)
{
    md5wrapper md5;
    return md5.HashString(text);
}

// Loads the season's bands unless the list holds them already; false when the text does not load twice.
bool LoadSeasonBands(CWeeklyAwardsDataList &list, const std::string &banding)
{
    SLoadedBands &loaded = LoadedBands();
    const std::string digest = BandingDigest(banding);
    // All three must hold: the same list object, the same text and a list that is still
    // initialised. This spares a reload on every call while a season runs.
    if (loaded.list == &list && loaded.digest == digest && list.IsInitialised())
        return true;
    // Forgotten before the attempt, so a failed load is not taken for a loaded one and the next
    // call tries again.
    loaded = SLoadedBands();
    if (!list.LoadFromAwardString(banding) && !list.LoadFromAwardString(banding))
    {
        _QXAssert(false, "Failed to load rewards from event - bad event data?", __FILE__, __PRETTY_FUNCTION__,
                  __LINE__);
        return false;
    }
    loaded.list = &list;
    loaded.digest = digest;
    return true;
}

// Called only after the profile's season was changed, so calls without a change neither upload nor
// write.
void SaveSeasons(CGameSystemPointers *pointers, CPlayerProfileV1 &profile)
{
    profile.RequestUpload(CPlayerProfileV1::kUploadNow);
    profile.MarkDirty();
    profile.Save(NLeaderboard::SystemsOfBundle(pointers).files, nullptr);
}

// Moves the profile on to the active season; whether it changed.
bool ApplyActiveSeason(CPlayerProfileV1 &profile, const SLadderSeason &season)
{
    const SLadderSeason &current = profile.m_social.CurrentSeason;
    // A season without an Id never starts a new one; it can only reach the update below.
    if (!season.Id.empty() && season.Id != current.Id)
    {
        profile.StartSeason(season, false);
        return true;
    }
    // Same season under another event, for example one published again: the data is updated
    // without starting the season anew.
    if (season.EventId != current.EventId)
    {
        profile.UpdateCurrentSeason(season, false);
        // Counts as a change only if the profile really holds the season now; otherwise nothing is
        // saved.
        return profile.m_social.CurrentSeason == season;
    }
    return false;
}

// Negative times become 0. A plain cast would turn -1 into 18446744073709551615, and a season with
// that end would practically never finish.
std::uint64_t SeasonTime(std::int64_t ms)
{
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

// The start belongs to the season and the end does not: 1000 to 2000 holds 1000 but not 2000, so a
// season starting at 2000 follows without overlap.
bool Contains(const SLadderSeason &season, std::uint64_t now)
{
    return season.StartTime <= now && now < season.EndTime;
}
} // namespace

bool SSettings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    const std::int64_t multiplier = iScoreMultiplier;
    const std::int64_t minimum = iScoreMinimum;
    // A refused multiplier skips the minimum too, but a refused minimum does not undo the
    // multiplier: 20 with a minimum of -1 sets the multiplier to 20, keeps the old minimum and
    // returns true.
    if (ReadLadderCount(section, "ScoreMultiplier", 1, kMaxScoreMultiplier, iScoreMultiplier))
        ReadLadderCount(section, "ScoreMinimum", 0, kMaxScoreMinimum, iScoreMinimum);
    return multiplier != iScoreMultiplier || minimum != iScoreMinimum;
}

void SSettings::Reset()
{
    iScoreMultiplier = 10;
    iScoreMinimum = 1;
    vSeasons.clear();
    LoadedBands() = SLoadedBands();
}

bool SSettings::ProcessEvents(CGameSystemPointers *pointers)
{
    if (!NLeaderboard::IsServerTimeSynced())
    {
        QX_PRINT("Ladder: NO SERVER TIME FOUND");
        return false;
    }
    const std::uint64_t now = SeasonTime(NLeaderboard::GetServerTime());
    std::vector<SLadderSeason> seasons;
    if (const CSpecialEvents *events = CSpecialEvents::Instance())
    {
        for (const CSpecialEvents::SpecialEvent *event : events->GetEventsOfType(kSeasonEventType))
        {
            SLadderSeason season;
            // An event of another class still becomes a season with its times and event id, but
            // with no name, Id or banding from the event.
            if (const auto *ladder = dynamic_cast<const CVornSpecialEvents::LadderSeasonEvent *>(event))
            {
                season.Name = ladder->SeasonName;
                season.Id = ladder->SeasonId;
                season.Banding = ladder->Banding;
            }
            season.EventId = event->id;
            season.StartTime = SeasonTime(event->start);
            season.EndTime = SeasonTime(event->end);
            seasons.push_back(std::move(season));
        }
    }
    const NLeaderboard::SBundleSystems systems = NLeaderboard::SystemsOfBundle(pointers);
    // A profile that holds no loaded state yet takes no season: it could not be saved, and its load replaces it.
    CPlayerProfileV1 *profile = systems.profile != nullptr && systems.profile->IsValid() ? systems.profile : nullptr;
    CWeeklyAwardsDataList *bands = systems.weeklyAwardLists[kLadderAwardList];
    // Only the first active season counts: overlapping ones would take the profile in turn on every frame.
    bool handled = false;
    for (const SLadderSeason &season : seasons)
    {
        if (!Contains(season, now))
            continue;
        // Without an award list there is nothing to load and the season counts as handled. If the
        // bands fail to load, the profile does not take the season, and the block after the loop
        // may end the one it holds.
        handled = bands == nullptr || LoadSeasonBands(*bands, season.Banding);
        if (handled && profile != nullptr && ApplyActiveSeason(*profile, season))
            SaveSeasons(pointers, *profile);
        break;
    }
    // Seasons are known, but none is active with its bands loaded, so the profile's season is
    // replaced by an empty one. An empty event list does not end it. The Id test avoids a save on
    // every call once the profile holds no season.
    if (!handled && !seasons.empty() && profile != nullptr && !profile->m_social.CurrentSeason.Id.empty())
    {
        profile->StartSeason(SLadderSeason(), false);
        SaveSeasons(pointers, *profile);
    }
    // The result tells whether the stored list changed, not whether the profile did.
    if (seasons == vSeasons)
        return false;
    vSeasons = std::move(seasons);
    return true;
}

ActiveSeasonResult GetActiveSeason()
{
    ActiveSeasonResult result;
    if (!NLeaderboard::IsServerTimeSynced())
    {
        QX_PRINT("Ladder: NO SERVER TIME FOUND");
        return result;
    }
    const std::uint64_t now = SeasonTime(NLeaderboard::GetServerTime());
    // Takes the first match in stored order, the same choice ProcessEvents makes, but without
    // regard to whether its bands loaded.
    for (const SLadderSeason &season : SSettings::vSeasons)
    {
        if (Contains(season, now))
        {
            result.season = season;
            result.found = true;
            break;
        }
    }
    return result;
}

ActiveSeasonResult GetLatestEndedSeason()
{
    ActiveSeasonResult result;
    if (!NLeaderboard::IsServerTimeSynced())
        return result;
    const std::uint64_t now = SeasonTime(NLeaderboard::GetServerTime());
    for (const SLadderSeason &season : SSettings::vSeasons)
    {
        // The best season so far sets the bar: with ends at 2000 and 3000 and the time at 3500,
        // the one ending at 3000 wins, and an equal end keeps the earlier entry. A season ending
        // exactly now is not yet counted.
        if (season.StartTime < now && season.EndTime < now && season.EndTime > result.season.EndTime)
        {
            result.season = season;
            result.found = true;
        }
    }
    return result;
}
} // namespace NLadder
