// Small records of the player profile: new items and features, seen lists, event markers, opponents,
// following, clan memberships, the age-gate clock, provider tries and the display name.
#include "Game/Profile/PlayerProfileV1.h"

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace PlayerProfileMarkers
{
// The two features of the powers screens, counted among the new items while unseen.
const char *const kCountedFeatures[] = {"POWERS_ECONOMY_FEATURE", "POWERS_SABOTAGE_FEATURE"};
// Last resort of GetDisplayName, when neither the profile, the session nor Game Center supplies a
// name.
const char *const kNoName = "PLAYER";

bool ListHolds(const std::vector<std::string> &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Appends when set and absent, erases when not set.
void SetListed(std::vector<std::string> &names, const std::string &name, bool listed)
{
    // Erasing removes every copy of the name and does nothing if it is absent. Together with the
    // check before appending, repeated calls leave the list unchanged.
    if (!listed)
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
    else if (!ListHolds(names, name))
        names.push_back(name);
}

void SetInSet(std::set<std::string> &names, const std::string &name, bool listed)
{
    if (listed)
        names.insert(name);
    else
        names.erase(name);
}

// Event markers live in the same set as the initially seen offers, and the prefix keeps them apart
// from plain offer names. Event "7" becomes "EventID_7" here and "EventGiftID_7" for its gift, so
// seen and claimed are tracked separately.
std::string EventMarker(const std::string &event) { return "EventID_" + event; }

std::string EventGiftMarker(const std::string &event) { return "EventGiftID_" + event; }

// Adding and looking up opponents must both go through this function, since the played list stores
// the hash and not the name.
std::int32_t OpponentHash(const std::string &opponent)
{
    return static_cast<std::int32_t>(StringHelper::HashDJB(opponent.c_str()));
}

// A negative time becomes 0; cast directly, -1 would turn into the highest 64-bit value and look
// like a time far in the future.
std::uint64_t ServerMSAsUnsigned(std::int64_t ms) { return static_cast<std::uint64_t>(std::max<std::int64_t>(ms, 0)); }
} // namespace PlayerProfileMarkers

// Creates the category on first use and keeps each id once, so GetNumNewItems does not count an
// item twice.
void CPlayerProfileV1::AddNewItem(const std::string &category, std::int32_t id)
{
    std::vector<std::int32_t> &ids = m_unlocks.New[category];
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

bool CPlayerProfileV1::IsItemNew(const std::string &category, std::int32_t id) const
{
    // Uses find rather than indexing, which would not compile in a const method and would
    // otherwise add an empty category for each question asked.
    const auto found = m_unlocks.New.find(category);
    return found != m_unlocks.New.end() &&
           std::find(found->second.begin(), found->second.end(), id) != found->second.end();
}

void CPlayerProfileV1::RemoveNewItem(const std::string &category, std::int32_t id)
{
    const auto found = m_unlocks.New.find(category);
    if (found == m_unlocks.New.end())
        return;
    std::vector<std::int32_t> &ids = found->second;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    // Drops the category with its last id. This comes last because ids refers to the vector inside
    // the erased entry.
    if (ids.empty())
        m_unlocks.New.erase(found);
}

// Sums the ids of all categories and adds one for each counted feature still unseen: categories of
// 2 and 3 ids with one unseen feature give 6.
std::uint32_t CPlayerProfileV1::GetNumNewItems() const
{
    std::uint32_t count = 0;
    for (const auto &[category, ids] : m_unlocks.New)
        count += static_cast<std::uint32_t>(ids.size());
    for (const char *feature : PlayerProfileMarkers::kCountedFeatures)
    {
        if (!IsNewFeatureSeen(feature))
            ++count;
    }
    return count;
}

// Answers whether GetNumNewItems would be above 0, stopping at the first hit. The two must keep
// the same rules, or a badge and its number could disagree.
bool CPlayerProfileV1::HasNewItems() const
{
    for (const char *feature : PlayerProfileMarkers::kCountedFeatures)
    {
        if (!IsNewFeatureSeen(feature))
            return true;
    }
    return std::any_of(m_unlocks.New.begin(), m_unlocks.New.end(),
                       [](const auto &category) { return !category.second.empty(); });
}

// A feature with no entry counts as seen, so it is not shown as new until MarkFeatureUnseen has
// recorded it.
bool CPlayerProfileV1::IsNewFeatureSeen(const std::string &feature) const
{
    const auto found = m_features.NewFeatures.find(feature);
    return found == m_features.NewFeatures.end() || found->second;
}

// Differs from IsNewFeatureSeen for a feature with no entry: this one answers false, because it
// asks for a recorded sighting.
bool CPlayerProfileV1::HasSeenFeature(const std::string &feature) const
{
    const auto found = m_features.NewFeatures.find(feature);
    return found != m_features.NewFeatures.end() && found->second;
}

void CPlayerProfileV1::MarkFeatureSeen(const std::string &feature) { m_features.NewFeatures[feature] = true; }

// Stores an explicit false, which is what makes IsNewFeatureSeen report the feature as new;
// removing the entry instead would make it count as seen.
void CPlayerProfileV1::MarkFeatureUnseen(const std::string &feature) { m_features.NewFeatures[feature] = false; }

void CPlayerProfileV1::SetTimeLimitItemFirstSeen(const std::string &item, std::uint64_t time)
{
    // Replaces any earlier time, so a caller that wants to keep the first one has to check
    // GetTimeLimitItemFirstSeen beforehand.
    m_features.TimeLimitItemFirstSeen[item] = time;
}

std::uint64_t CPlayerProfileV1::GetTimeLimitItemFirstSeen(const std::string &item) const
{
    const auto found = m_features.TimeLimitItemFirstSeen.find(item);
    // 0 stands for an item with no recorded time.
    return found == m_features.TimeLimitItemFirstSeen.end() ? 0 : found->second;
}

bool CPlayerProfileV1::HasViewedScreenHelp(const std::string &name) const
{
    return PlayerProfileMarkers::ListHolds(m_unlocks.ViewedScreenHelp, name);
}

void CPlayerProfileV1::SetViewedScreenHelp(const std::string &name, bool viewed)
{
    PlayerProfileMarkers::SetListed(m_unlocks.ViewedScreenHelp, name, viewed);
}

bool CPlayerProfileV1::HasViewedRuleSet(const std::string &name) const
{
    return PlayerProfileMarkers::ListHolds(m_unlocks.ViewedRuleSet, name);
}

void CPlayerProfileV1::SetViewedRuleSet(const std::string &name, bool viewed)
{
    PlayerProfileMarkers::SetListed(m_unlocks.ViewedRuleSet, name, viewed);
}

bool CPlayerProfileV1::HasSeenOfferInitial(const std::string &offer) const
{
    return m_items.OfferSeen_Initial.count(offer) != 0;
}

void CPlayerProfileV1::SetOfferSeenInitial(const std::string &offer, bool seen)
{
    // Offers, events and event gifts all end up in this set; the 24-hour reminder has its own, so
    // the two stages of one offer are independent.
    PlayerProfileMarkers::SetInSet(m_items.OfferSeen_Initial, offer, seen);
}

bool CPlayerProfileV1::HasSeenOffer24HRemain(const std::string &offer) const
{
    return m_items.OfferSeen_24HRemain.count(offer) != 0;
}

void CPlayerProfileV1::SetOfferSeen24HRemain(const std::string &offer, bool seen)
{
    PlayerProfileMarkers::SetInSet(m_items.OfferSeen_24HRemain, offer, seen);
}

bool CPlayerProfileV1::IsEventSeen(const std::string &event) const
{
    return HasSeenOfferInitial(PlayerProfileMarkers::EventMarker(event));
}

void CPlayerProfileV1::SetEventSeen(const std::string &event, bool seen)
{
    SetOfferSeenInitial(PlayerProfileMarkers::EventMarker(event), seen);
}

bool CPlayerProfileV1::IsEventGiftClaimed(const std::string &event) const
{
    return HasSeenOfferInitial(PlayerProfileMarkers::EventGiftMarker(event));
}

void CPlayerProfileV1::SetEventGiftClaimed(const std::string &event, bool claimed)
{
    SetOfferSeenInitial(PlayerProfileMarkers::EventGiftMarker(event), claimed);
}

void CPlayerProfileV1::AddPlayedOpponent(const std::string &opponent)
{
    // Appends without looking for the hash first, so a repeated opponent is listed again; the
    // lookup stops at the first match.
    m_social.PlayedOpponents.push_back(PlayerProfileMarkers::OpponentHash(opponent));
}

bool CPlayerProfileV1::HasPlayedOpponent(const std::string &opponent) const
{
    const std::vector<std::int32_t> &played = m_social.PlayedOpponents;
    // Compares hashes, so a match means equal hash values rather than equal names.
    return std::find(played.begin(), played.end(), PlayerProfileMarkers::OpponentHash(opponent)) != played.end();
}

std::uint32_t CPlayerProfileV1::GetWinStreakAgainst(const std::string &opponent) const
{
    const auto found = m_social.CurrentPlayedInfo.find(opponent);
    return found == m_social.CurrentPlayedInfo.end() ? 0 : static_cast<std::uint32_t>(found->second.WinStreak);
}

// The first win creates the opponent's entry. The streak and the total rise together, but only the
// streak is cleared by ResetWinStreakAgainst.
void CPlayerProfileV1::RecordWinAgainst(const std::string &opponent)
{
    SPlayedInfo &info = m_social.CurrentPlayedInfo[opponent];
    ++info.WinStreak;
    ++info.WinTotal;
}

void CPlayerProfileV1::ResetWinStreakAgainst(const std::string &opponent)
{
    // Looked up with find so that resetting an unknown opponent does not create an entry.
    const auto found = m_social.CurrentPlayedInfo.find(opponent);
    if (found != m_social.CurrentPlayedInfo.end())
        found->second.WinStreak = 0;
}

void CPlayerProfileV1::AddFollowing(const std::string &player)
{
    // An empty player id is ignored here and in RemoveFollowing, so these calls never put one in
    // the list.
    if (!player.empty())
        PlayerProfileMarkers::SetListed(m_social.Following, player, true);
}

void CPlayerProfileV1::RemoveFollowing(const std::string &player)
{
    if (!player.empty())
        PlayerProfileMarkers::SetListed(m_social.Following, player, false);
}

bool CPlayerProfileV1::IsFollowing(const std::string &player) const
{
    return PlayerProfileMarkers::ListHolds(m_social.Following, player);
}

// Keeps the memberships newest first, which lets EndGuildMembership find the latest one for an id
// and makes index 0 the current entry.
void CPlayerProfileV1::AddGuildMembership(const std::string &id, const std::string &name, bool pending)
{
    std::deque<SGuildMembership> &guilds = m_social.Guilds;
    // Makes room before the new entry goes in: a full list loses its last, oldest entry, so the
    // size stays within kMaxGuildMemberships after the push.
    while (guilds.size() >= kMaxGuildMemberships)
        guilds.pop_back();
    const std::uint64_t now = PlayerProfileMarkers::ServerMSAsUnsigned(ServerNowMS());
    // A request still pending lapses with the next membership.
    for (SGuildMembership &entry : guilds)
    {
        // Runs before the new entry is added, otherwise a new pending request would be closed at
        // once. Entries that are not pending keep their leave time and state.
        if (entry.pending)
        {
            entry.leaveMS = now;
            entry.pending = false;
            entry.left = true;
        }
    }
    guilds.push_front({id, name, now, 0, pending, false});
}

void CPlayerProfileV1::EndGuildMembership(const std::string &id, bool flag)
{
    for (SGuildMembership &entry : m_social.Guilds)
    {
        // Ends the first match, which is the most recent membership for that id, and returns, so
        // older stays in the same clan keep their dates. The leave time is written for either
        // value of flag; a true flag leaves the entry not marked as left.
        if (entry.id == id)
        {
            entry.leaveMS = PlayerProfileMarkers::ServerMSAsUnsigned(ServerNowMS());
            entry.left = !flag;
            return;
        }
    }
}

void CPlayerProfileV1::SetGuildMembershipPending(std::size_t index, bool pending)
{
    // An index past the end is ignored and does not mark the profile dirty.
    if (index >= m_social.Guilds.size())
        return;
    m_social.Guilds[index].pending = pending;
    MarkDirty();
}

// Turns an age into a birth moment that many years before the local time. On 15 March 2024 at
// 10:00, an age of 20 gives 15 March 2004 at 10:00, stored as seconds since 1970.
void CPlayerProfileV1::SetAgeYears(std::uint32_t age)
{
    using namespace std::chrono;
    const sys_seconds now{seconds{LocalNowMS() / 1000}};
    // Splits the moment into a calendar day and a time of day, because years have to be subtracted
    // on the calendar and not as a fixed number of seconds.
    const sys_days today = floor<days>(now);
    const year_month_day date{today};
    // The limit is applied before the cast, so a huge unsigned age cannot become a negative int
    // and move the birth into the future. From 29 February 2024, an age of 1 gives 29 February
    // 2023, which the check below turns into 28 February.
    year_month_day birth = date - years{static_cast<int>(std::min(age, kMaxAgeYears))};
    // 29 February of a year that has none.
    if (!birth.ok())
        birth = birth.year() / birth.month() / last;
    // Adds the time of day back to the birth date. For a birth before 1970 the count of seconds is
    // negative.
    m_items.SyncClock = (sys_days{birth} + (now - today)).time_since_epoch().count();
}

bool CPlayerProfileV1::HasProviderLinkTry(std::int32_t provider) const
{
    const std::vector<std::int32_t> &tries = m_social.ProviderLinkTries;
    return std::find(tries.begin(), tries.end(), provider) != tries.end();
}

void CPlayerProfileV1::AddProviderLinkTry(std::int32_t provider)
{
    // Each provider is noted once, however many tries are made.
    if (!HasProviderLinkTry(provider))
        m_social.ProviderLinkTries.push_back(provider);
}

std::uint64_t CPlayerProfileV1::GetPubSubStamp(const std::string &channel) const
{
    const auto found = m_features.PubSubStamps.find(channel);
    // An unknown channel gives 0, the same as a stored stamp of 0.
    return found != m_features.PubSubStamps.end() ? found->second : 0;
}

// The first source with a non-empty name wins: the name in the profile, then the open session,
// then the Game Center alias, then the fixed fallback.
std::string CPlayerProfileV1::GetDisplayName() const
{
    if (!m_social.PlayerName.empty())
        return CProfanityFilter::GetCensored(m_systems.profanityFilter, m_social.PlayerName);
    QXSession *session = QXSession::Instance();
    // The session's name is used only while the session is open; in other states the search moves
    // on to Game Center.
    if (session->GetState() == QXSessionStateOpen && !session->GetUserID().displayName.empty())
        return session->GetUserID().displayName;
    // The pointer is tested first because the profile may have no Game Center interface, and the
    // alias is read only for an authenticated player.
    if (m_systems.gameCenter != nullptr && m_systems.gameCenter->IsAuthenticated())
    {
        const std::string alias = m_systems.gameCenter->GetLocalPlayer().alias;
        if (!alias.empty())
            return CProfanityFilter::GetCensored(m_systems.profanityFilter, alias);
    }
    return PlayerProfileMarkers::kNoName;
}

// Builds one line of name=value pairs in the order of the table, for example "MusicOn=1,SFXOn=0"
// and so on. A new switch needs just another row.
std::string CPlayerProfileV1::GetSettingsText() const
{
    const std::pair<const char *, bool> switches[] = {
        {"MusicOn", m_items.MusicOn},
        {"SFXOn", m_items.SFXOn},
        {"RecordingOn", m_items.RecordingOn},
        {"AudioCommentaryOn", m_items.AudioCommentaryOn},
        {"FaceCamCommentaryOn", m_items.FaceCamCommentaryOn},
        {"RegisteredPushNotes", m_device.RegisteredPushNotes},
    };
    std::string text;
    for (const auto &[name, on] : switches)
    {
        // The text is empty only before the first pair, so the commas fall between pairs with none
        // at either end.
        if (!text.empty())
            text += ',';
        text += name;
        text += on ? "=1" : "=0";
    }
    return text;
}
