// The last group of the profile document, "QXGifts" to "DateTime": gifts, opponents, ads, spend, badges,
// seasons, weekly rewards, cards, chat packs, clans, skins, replays, tournaments, the power-trees record and the
// save time.
#include "Game/Profile/ProfileDocument.h"
#include "Game/Profile/ProfileDocumentTable.h"

#include "Game/Definitions/Data/GameValues.h"
#include "Game/Profile/CompressedText.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Platform/Shared/DebugStream.h"

namespace ProfileDocument
{
// A named namespace: the library is built in unity units beside the other table files.
namespace TailFields
{
using namespace Table;

constexpr std::size_t kMaxPurchaseLogRead = 20;
constexpr std::size_t kMaxChatPacksRead = 20;
constexpr std::size_t kLegacyWeeklySlot = 2;
constexpr char kLikedSeparator = ';';
constexpr const char *kPendingDecalBundles = "PendingDecalBundles";

// Two overloads, so that readers get a mutable group and most writers a const one. Writers that
// share a non-const selector with their reader, such as Int32List or Season, go through
// state.profile instead.
SProfileSocial &Social(SReadState &state) { return state.profile->m_social; }
const SProfileSocial &Social(const SWriteState &state) { return state.profile->m_social; }

// The values go out signed, so a negative entry such as -1 keeps its sign in the document and
// AsInt32 restores it.
json_spirit::Array WriteInt32s(const std::vector<std::int32_t> &values)
{
    json_spirit::Array list;
    for (const std::int32_t value : values)
        list.emplace_back(static_cast<std::int64_t>(value));
    return list;
}

// arg 0: "PlayedOpponents", 1: "ProviderLinkTries", 2: "ChatPacks".
std::vector<std::int32_t> &Int32List(SProfileSocial &social, std::int32_t arg)
{
    return arg == 0 ? social.PlayedOpponents : arg == 1 ? social.ProviderLinkTries : social.ChatPacks;
}

// Replaces the list. The chat packs are cut to their first 20 elements, so 25 elements leave
// indexes 0 to 19, while the other two lists are read whole. A mistyped element throws under its
// index, and by then the old list has been cleared.
void ReadInt32List(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t arg)
{
    const json_spirit::mArray &elements = AsArray(value, key);
    std::vector<std::int32_t> &list = Int32List(Social(state), arg);
    list.clear();
    const std::size_t limit = arg == 2 ? kMaxChatPacksRead : elements.size();
    for (std::size_t i = 0; i < elements.size() && i < limit; ++i)
        list.push_back(AsInt32(elements[i], std::to_string(i)));
}

// Reader and writer get the same arg from their shared table row, so both address the same list.
json_spirit::Value WriteInt32List(SWriteState &state, std::int32_t arg)
{
    return WriteInt32s(Int32List(state.profile->m_social, arg));
}

// Gifts. A gift that does not read is dropped alone: one bad gift must not make the profile unloadable.
void ReadGifts(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // Unlike most list readers here, this one reports a bad element and goes on, so gifts 0 and 2
    // still load when gift 1 is broken. The remaining gifts keep their order.
    const json_spirit::mArray &elements = AsArray(value, key);
    std::vector<SGiftData> &gifts = Social(state).QXGifts;
    gifts.clear();
    for (std::size_t i = 0; i < elements.size(); ++i)
    {
        std::optional<SGiftData> gift;
        if (elements[i].type() == json_spirit::obj_type)
            gift = SGiftData::FromJSON(elements[i].get_obj());
        if (gift.has_value())
            gifts.push_back(std::move(*gift));
        else
            QX_PRINT("Profile gift %zu dropped: not a readable gift", i);
    }
}

json_spirit::Value WriteGifts(SWriteState &state, std::int32_t)
{
    json_spirit::Array list;
    for (const SGiftData &gift : Social(state).QXGifts)
        list.emplace_back(gift.ToJSON(true));
    return list;
}

// Entries go through SetPlayedInfo and not straight into the map, and nothing is cleared here
// first. An entry without "WinStreak" or "WinTotal" throws and so refuses the whole document.
void ReadPlayedInfo(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    for (const json_spirit::mValue &element : AsArray(value, key))
    {
        const json_spirit::mObject &entry = AsObject(element, key);
        const std::string id = GetString(entry, "ID");
        SPlayedInfo info;
        info.WinStreak = AsInt32(RequireMember(entry, "WinStreak"), "WinStreak");
        info.WinTotal = AsInt32(RequireMember(entry, "WinTotal"), "WinTotal");
        state.profile->SetPlayedInfo(id, info);
    }
}

json_spirit::Value WritePlayedInfo(SWriteState &state, std::int32_t)
{
    json_spirit::Array list;
    for (const auto &[id, info] : Social(state).CurrentPlayedInfo)
    {
        json_spirit::Object entry;
        entry.emplace_back("ID", id);
        entry.emplace_back("WinStreak", static_cast<std::int64_t>(info.WinStreak));
        entry.emplace_back("WinTotal", static_cast<std::int64_t>(info.WinTotal));
        list.emplace_back(std::move(entry));
    }
    return list;
}

// Ad tracking: every member optional; "GameSpend" takes any number.
void ReadGameSpend(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // Both number types are accepted because a whole amount may stand in the text as 5 instead of
    // 5.0, which parses as an integer. get_real() converts either one.
    if (value.type() != json_spirit::int_type && value.type() != json_spirit::real_type)
        ThrowMistyped(key);
    Social(state).AdTrackingData.GameSpend = static_cast<float>(value.get_real());
}

json_spirit::Value WriteGameSpend(SWriteState &state, std::int32_t)
{
    // Widening a float to double is exact, so narrowing it again in ReadGameSpend gives back the
    // same value.
    return static_cast<double>(Social(state).AdTrackingData.GameSpend);
}

// The rows of the nested "AdTrackingData" object, built on the first call and shared by its reader
// and writer. GameSpend needs custom functions because it is a float, a type for which ReadScalar
// has no branch. The keys are the saved names, so renaming one would orphan the value in existing
// documents.
const std::vector<SField<SAdTrackingData>> &AdTrackingFields()
{
    using A = SAdTrackingData;
    static const std::vector<SField<A>> fields = {
        {"GameStartTime", &A::GameStartTime},
        {"GameSpend", SCustomField{ReadGameSpend, WriteGameSpend}},
        {"TNInterstitial", &A::TNInterstitial},
        {"NInterstitial", &A::NInterstitial},
        {"TNPrompt", &A::TNPrompt},
        {"NRewardedPrompts", &A::NRewardedPrompts},
        {"NRewardedSeen", &A::NRewardedSeen},
        {"TNBoxPrompt", &A::TNBoxPrompt},
        {"NBoxPrompts", &A::NBoxPrompts},
        {"TNCrossPromo", &A::TNCrossPromo},
        {"NCrossPromo", &A::NCrossPromo},
        {"TNSalePrompt", &A::TNSalePrompt},
        {"NSalePrompts", &A::NSalePrompts},
        {"TNNewsPopup", &A::TNNewsPopup},
        {"SpendAdjustment", &A::SpendAdjustment},
        {"TLIAPSale", &A::TLIAPSale},
        {"TLOfferwallPrompt", &A::TLOfferwallPrompt},
        {"NOfferwallPrompts", &A::NOfferwallPrompts},
    };
    return fields;
}

void ReadAdTracking(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // Uses the table reader a second time, inside the social table's own read. Without bounds the
    // window covers every read order, so the nested table is read in one go.
    ReadTable(AsObject(value, key), AdTrackingFields(), Social(state).AdTrackingData, state);
}

json_spirit::Value WriteAdTracking(SWriteState &state, std::int32_t)
{
    json_spirit::Object record;
    // The record is written even when all its counters are zero, since an empty-looking record is
    // not turned into a null value.
    WriteTable(record, AdTrackingFields(), Social(state).AdTrackingData, state);
    return record;
}

void ReadAdTimerField(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // The document wraps this one number in an object of its own, so the reader and WriteAdTimer
    // both go through "NextTime" where a plain field could not.
    Social(state).AdTimerNextTime = GetSigned(AsObject(value, key), "NextTime");
}

json_spirit::Value WriteAdTimer(SWriteState &state, std::int32_t)
{
    json_spirit::Object timer;
    timer.emplace_back("NextTime", Social(state).AdTimerNextTime);
    return timer;
}

// An absent flag loads as false even if the profile held true. A plain optional field would have
// kept the held value.
void MedallionsFlagMissing(SReadState &state, std::int32_t) { Social(state).RequiresStartingMedallions = false; }

void ReadMedallionsFlag(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    Social(state).RequiresStartingMedallions = AsBool(value, key);
}

json_spirit::Value WriteMedallionsFlag(SWriteState &state, std::int32_t)
{
    return Social(state).RequiresStartingMedallions;
}

// The process-wide analytics sample: only a non-zero value replaces it.
void ReadThrottle(const char *key, const json_spirit::mValue &value, SReadState &, std::int32_t)
{
    // The zero test applies to the narrowed number, so 4294967296, whose low 32 bits are zero,
    // leaves the sample alone too.
    const std::int32_t throttle = AsInt32(value, key);
    if (throttle != 0)
        SetAnalyticsSampleValue(throttle);
}

json_spirit::Value WriteThrottle(SWriteState &, std::int32_t)
{
    // The value comes from the process and not from the profile, so the document records the
    // sample in force at the moment of saving.
    return static_cast<std::int64_t>(GetAnalyticsSampleValue());
}

// Kept to 8 bits; 0 leaves the value.
void ReadMatchIDAppend(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    const std::uint64_t append = AsUnsigned(value, key);
    // The zero test looks at the full number and the cast comes after it: 300 is stored as 300 -
    // 256 = 44.
    if (append != 0)
        Social(state).MatchIDAppend = static_cast<std::uint8_t>(append);
}

json_spirit::Value WriteMatchIDAppend(SWriteState &state, std::int32_t)
{
    return static_cast<std::int64_t>(Social(state).MatchIDAppend);
}

// Badges.
void ReadLegacyBadges(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // Writes into the map by number, so a repeated "Id" ends with its last "Num", and badges that
    // the document does not mention stay as they were.
    for (const json_spirit::mValue &element : AsArray(value, key))
    {
        const json_spirit::mObject &entry = AsObject(element, key);
        const std::uint64_t number = GetUnsigned(entry, "Id");
        Social(state).Badges[number] = GetUnsigned(entry, "Num");
    }
}

json_spirit::Value WriteLegacyBadges(SWriteState &state, std::int32_t)
{
    json_spirit::Array list;
    for (const auto &[number, count] : Social(state).Badges)
    {
        json_spirit::Object entry;
        entry.emplace_back("Id", number);
        entry.emplace_back("Num", count);
        list.emplace_back(std::move(entry));
    }
    return list;
}

// Shared by the badge list and the featured badge, so both have the same layout. "Type" and
// "Count" are written each time even though ReadBadgeMembers does not insist on them.
json_spirit::Object WriteBadge(const SBadgeWinData &badge)
{
    json_spirit::Object entry;
    entry.emplace_back("Id", badge.id);
    entry.emplace_back("Type", badge.type);
    entry.emplace_back("CountryCode", badge.cc);
    entry.emplace_back("Rank", static_cast<std::int64_t>(badge.rank));
    entry.emplace_back("Score", static_cast<std::int64_t>(badge.score));
    entry.emplace_back("Count", static_cast<std::int64_t>(badge.count));
    return entry;
}

// Reads the badge's members over it; required members throw when missing.
void ReadBadgeMembers(const json_spirit::mObject &entry, SBadgeWinData &badge, bool listEntry)
{
    // Both helpers leave the target alone when an optional key is absent. The badge passed in thus
    // supplies the defaults, which is why both callers start from an empty SBadgeWinData.
    const auto text = [&](const char *key, std::string &target, bool required)
    {
        if (required || entry.count(key) != 0)
            target = GetString(entry, key);
    };
    const auto number = [&](const char *key, long long &target, bool required)
    {
        if (required || entry.count(key) != 0)
            target = GetSigned(entry, key);
    };
    // For a list entry the id, country code, rank and score are required. "Type" and "Count" may
    // be missing in either use, and then keep their defaults.
    text("Id", badge.id, listEntry);
    text("Type", badge.type, false);
    text("CountryCode", badge.cc, listEntry);
    number("Rank", badge.rank, listEntry);
    number("Score", badge.score, listEntry);
    number("Count", badge.count, false);
}

// Replaces the list. A badge joins it after all its members have been read, but one entry without
// a required member throws and refuses the document, unlike a bad gift.
void ReadBadgeList(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    const json_spirit::mArray &elements = AsArray(value, key);
    std::vector<SBadgeWinData> &badges = Social(state).BadgesList;
    badges.clear();
    for (const json_spirit::mValue &element : elements)
    {
        SBadgeWinData badge;
        ReadBadgeMembers(AsObject(element, key), badge, true);
        badges.push_back(std::move(badge));
    }
}

json_spirit::Value WriteBadgeList(SWriteState &state, std::int32_t)
{
    json_spirit::Array list;
    for (const SBadgeWinData &badge : Social(state).BadgesList)
        list.emplace_back(WriteBadge(badge));
    return list;
}

// The featured badge is emptied whether or not the document holds one.
void FeaturedBadgeMissing(SReadState &state, std::int32_t) { Social(state).BadgeFeatured = SBadgeWinData(); }

void ReadFeaturedBadge(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    SBadgeWinData &featured = Social(state).BadgeFeatured;
    // Emptied first because all members are optional here: without the reset, a document that
    // gives just a new id would leave the old badge's rank and score beside it.
    featured = SBadgeWinData();
    ReadBadgeMembers(AsObject(value, key), featured, false);
}

json_spirit::Value WriteFeaturedBadge(SWriteState &state, std::int32_t)
{
    const SBadgeWinData &featured = Social(state).BadgeFeatured;
    // An empty id stands for "no featured badge". The null value keeps the member out of the
    // document, and on the next load FeaturedBadgeMissing empties the badge to match.
    return featured.id.empty() ? json_spirit::Value() : json_spirit::Value(WriteBadge(featured));
}

// arg 0: "CurrentSeason", 1: "PendingSeason". Every member is required.
NLadder::SLadderSeason &Season(SProfileSocial &social, std::int32_t arg)
{
    return arg == 0 ? social.CurrentSeason : social.PendingSeason;
}

void ReadSeason(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t arg)
{
    const json_spirit::mObject &object = AsObject(value, key);
    // Filled as a local and moved in at the end, so a missing member that throws halfway leaves
    // the held season whole and not a mix of two.
    NLadder::SLadderSeason season;
    season.Id = GetString(object, "Id");
    season.EventId = GetString(object, "EventId");
    season.Name = GetString(object, "Name");
    season.StartTime = GetUnsigned(object, "StartTime");
    season.EndTime = GetUnsigned(object, "EndTime");
    season.Banding = GetString(object, "Banding");
    Season(Social(state), arg) = std::move(season);
}

json_spirit::Value WriteSeason(SWriteState &state, std::int32_t arg)
{
    const NLadder::SLadderSeason &season = Season(state.profile->m_social, arg);
    // A season without an id is not written. Neither season row has a readMissing function, so
    // loading a document without the member keeps the season the profile already has.
    if (season.Id.empty())
        return json_spirit::Value();
    json_spirit::Object object;
    object.emplace_back("Id", season.Id);
    object.emplace_back("EventId", season.EventId);
    object.emplace_back("Name", season.Name);
    object.emplace_back("StartTime", season.StartTime);
    object.emplace_back("EndTime", season.EndTime);
    object.emplace_back("Banding", season.Banding);
    return object;
}

// Weekly rewards. arg 0: current, 1: previous.
std::array<std::string, SProfileSocial::kWeeklyRewardSlots> &WeeklyRewards(SProfileSocial &social, std::int32_t arg)
{
    return arg == 0 ? social.CurrentWeeklyRewards : social.PreviousWeeklyRewards;
}

// Lenient: a missing or non-string element leaves its slot.
void ReadWeeklyRewards(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t arg)
{
    const json_spirit::mArray &elements = AsArray(value, key);
    auto &slots = WeeklyRewards(Social(state), arg);
    // Bounded by both sizes, so surplus elements are ignored and a short array leaves the later
    // slots alone. With ["a", 5, "c"], slot 0 becomes "a", slot 1 keeps its value and slot 2
    // becomes "c".
    for (std::size_t i = 0; i < elements.size() && i < slots.size(); ++i)
        if (elements[i].type() == json_spirit::str_type)
            slots[i] = elements[i].get_str();
}

json_spirit::Value WriteWeeklyRewards(SWriteState &state, std::int32_t arg)
{
    const auto &slots = WeeklyRewards(state.profile->m_social, arg);
    // Every slot is written, empty ones as "", so that each reward keeps its index when read back.
    return json_spirit::Array(slots.begin(), slots.end());
}

// The older single-string form fills slot 2.
void ReadLegacyWeeklyReward(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t arg)
{
    // The legacy keys have earlier read orders than the array keys. When a document holds both
    // forms, a string at index 2 of the array therefore replaces this value. The table gives the
    // legacy rows no write function.
    WeeklyRewards(Social(state), arg)[kLegacyWeeklySlot] = AsString(value, key);
}

// arg 0: "AttemptedPurchases", 1: "CompletedPurchases". At most 20 are read.
void ReadPurchaseLog(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t arg)
{
    const json_spirit::mArray &elements = AsArray(value, key);
    std::vector<std::string> &log = arg == 0 ? Social(state).AttemptedPurchases : Social(state).CompletedPurchases;
    log.clear();
    // Takes the first 20 elements from the front: of 25, indexes 0 to 19 are kept and the last
    // five are not even checked for their type. A mistyped element among the first 20 throws under
    // its index.
    for (std::size_t i = 0; i < elements.size() && i < kMaxPurchaseLogRead; ++i)
        log.push_back(AsString(elements[i], std::to_string(i)));
}

json_spirit::Value WritePurchaseLog(SWriteState &state, std::int32_t arg)
{
    // Writes the log in full; the limit of 20 applies when it is read.
    const std::vector<std::string> &log = arg == 0 ? Social(state).AttemptedPurchases : Social(state).CompletedPurchases;
    return json_spirit::Array(log.begin(), log.end());
}

// Battle cards. A deck element that is not an array is cleared; a slot that is not a string is empty.
void ReadDecks(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // Decks keep their position. A deck that cannot be read is replaced in place and not dropped,
    // so the decks after it do not move to another index.
    const json_spirit::mArray &elements = AsArray(value, key);
    auto &decks = Social(state).BattleCardDecks;
    decks.resize(elements.size());
    for (std::size_t j = 0; j < elements.size(); ++j)
    {
        if (elements[j].type() != json_spirit::array_type)
        {
            QXAssert(false, "Failed to read battle card deck");
            // The replacement has kDeckSlots empty strings, so code that indexes the slots finds a
            // deck of the usual length.
            decks[j].assign(CPlayerProfileV1::kDeckSlots, std::string());
            continue;
        }
        const json_spirit::mArray &slots = elements[j].get_array();
        // A readable deck takes its length from the document. Every slot is then assigned in the
        // loop, so no card of the deck held before survives the resize.
        decks[j].resize(slots.size());
        for (std::size_t k = 0; k < slots.size(); ++k)
            decks[j][k] = slots[k].type() == json_spirit::str_type ? slots[k].get_str() : std::string();
    }
}

json_spirit::Value WriteDecks(SWriteState &state, std::int32_t)
{
    json_spirit::Array decks;
    for (const std::vector<std::string> &deck : Social(state).BattleCardDecks)
        decks.emplace_back(json_spirit::Array(deck.begin(), deck.end()));
    return decks;
}

// Arg 0: the card unlock progress; 1: the per-room win streaks.
template <typename TSocial> auto &CountMap(TSocial &social, std::int32_t arg)
{
    return arg == 0 ? social.CardUnlockProgress : social.RoomWinStreaks;
}

// Lenient: members that are not integers are skipped; the map is added to.
void ReadCardProgress(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t arg)
{
    // Cards the document does not name keep their held counts, and a named card is overwritten.
    // Counts are stored in 32 bits.
    for (const auto &[card, progress] : AsObject(value, key))
        if (progress.type() == json_spirit::int_type)
            CountMap(Social(state), arg)[card] = static_cast<std::uint32_t>(progress.get_uint64());
}

// The win streaks are written only while some are held: documents without them stay as they were.
json_spirit::Value WriteCardProgress(SWriteState &state, std::int32_t arg)
{
    // The exception is for arg 1. The card progress of arg 0 is written even when empty, as an
    // empty object.
    if (arg != 0 && CountMap(Social(state), arg).empty())
        return json_spirit::Value();
    json_spirit::Object progress;
    for (const auto &[card, count] : CountMap(Social(state), arg))
        progress.emplace_back(card, static_cast<std::uint64_t>(count));
    return progress;
}

// Pack 0 is always owned: a list without it gets it back, and the repair is reported after the load.
void RepairChatPacks(SReadState &state, std::int32_t)
{
    std::vector<std::int32_t> &packs = Social(state).ChatPacks;
    if (std::find(packs.begin(), packs.end(), 0) != packs.end())
        return;
    packs.push_back(0);
    state.chatPackFixed = true;
}

void ReadChatPacks(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t arg)
{
    // The arg from the table row must be 2 here, since it selects both the chat pack list and its
    // limit of 20. The repair runs second and so checks the list as it stands after the cut.
    ReadInt32List(key, value, state, arg);
    RepairChatPacks(state, arg);
}

void ReadEmoteUse(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // The round trip through int32 loses nothing: 4294967295 becomes -1 and then 4294967295 again.
    // Custom functions are needed because ReadScalar has no branch for a 32-bit unsigned member.
    Social(state).CannedChatEmoteUse = static_cast<std::uint32_t>(AsInt32(value, key));
}

json_spirit::Value WriteEmoteUse(SWriteState &state, std::int32_t)
{
    return static_cast<std::uint64_t>(Social(state).CannedChatEmoteUse);
}

// Clans: the history keeps the document's order, newest first.
void ReadGuilds(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // Appending here and walking forward in WriteGuilds preserve the order over any number of
    // saves, so the front of the deque remains the newest membership.
    const json_spirit::mArray &elements = AsArray(value, key);
    std::deque<SGuildMembership> &guilds = Social(state).Guilds;
    guilds.clear();
    for (const json_spirit::mValue &element : elements)
        guilds.push_back(SGuildMembership::FromJSON(AsObject(element, key)));
}

json_spirit::Value WriteGuilds(SWriteState &state, std::int32_t)
{
    json_spirit::Array list;
    for (const SGuildMembership &membership : Social(state).Guilds)
        list.emplace_back(membership.ToJSON());
    return list;
}

// Skins and rewards. arg 0 to 4: profile skins, projectile skins, tower skins, active tower skins, challenge
// rewards. Lenient: elements that are not strings are skipped.
std::vector<std::string> &SkinList(CPlayerProfileV1 &profile, std::int32_t arg)
{
    switch (arg)
    {
    case 0:
        return profile.m_unlocks.ProfileSkinUnlocks;
    case 1:
        return profile.m_unlocks.ProjectileSkinUnlocks;
    case 2:
        return profile.m_unlocks.TowerSkinUnlocks;
    case 3:
        return profile.m_unlocks.ActiveTowerSkins;
    default:
        return profile.m_social.ChallengeRewardsReceived;
    }
}

void ReadSkinList(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t arg)
{
    const json_spirit::mArray &elements = AsArray(value, key);
    std::vector<std::string> &list = SkinList(*state.profile, arg);
    // The list is replaced, so skins missing from the document are gone after the load. With ["a",
    // 7, "b"] the result is "a", "b": the skipped element leaves no gap, unlike in a battle card
    // deck.
    list.clear();
    for (const json_spirit::mValue &element : elements)
        if (element.type() == json_spirit::str_type)
            list.push_back(element.get_str());
}

json_spirit::Value WriteSkinList(SWriteState &state, std::int32_t arg)
{
    const std::vector<std::string> &list = SkinList(*state.profile, arg);
    return json_spirit::Array(list.begin(), list.end());
}

// arg 0: "ProfileSkin", 1: "ProjectileSkin".
void ReadSkin(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t arg)
{
    (arg == 0 ? state.profile->m_unlocks.ProfileSkin : state.profile->m_unlocks.ProjectileSkin) = AsString(value, key);
}

json_spirit::Value WriteSkin(SWriteState &state, std::int32_t arg)
{
    // Written even when no skin is chosen, as an empty string, which ReadSkin accepts.
    return arg == 0 ? state.profile->m_unlocks.ProfileSkin : state.profile->m_unlocks.ProjectileSkin;
}

// Each id followed by ";", compressed. Text after the last ";" is no id; an empty or undecodable text keeps
// the list.
void ReadLikedReplays(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    const std::string text = DecodeCompressedText(AsString(value, key));
    // Tested before the clear below, so a text that yields nothing cannot wipe the held list.
    if (text.empty())
        return;
    std::vector<std::string> &liked = Social(state).LikedReplayMatchIDs;
    liked.clear();
    std::size_t start = 0;
    // For "ab;cd;" the first find gives 2, which pushes "ab" and moves start to 3; the next gives
    // 5, which pushes "cd" and moves start to 6; then nothing is found and the loop ends.
    for (std::size_t end = text.find(kLikedSeparator); end != std::string::npos;
         end = text.find(kLikedSeparator, start))
    {
        liked.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

json_spirit::Value WriteLikedReplays(SWriteState &state, std::int32_t)
{
    std::string text;
    // The separator follows each id, the last one included. If it stood just between ids,
    // ReadLikedReplays would drop the final one.
    for (const std::string &id : Social(state).LikedReplayMatchIDs)
        text += id + kLikedSeparator;
    return EncodeCompressedText(text);
}

// A missing wait loads 0.
void WaitTimeMissing(SReadState &state, std::int32_t) { state.profile->m_matchmakingWaitTime = 0.0f; }

void ReadWaitTime(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // As with GameSpend, a whole number of seconds or a fraction will do, and any other type
    // throws. The target lies on the profile itself, outside the social group, so the row cannot
    // be a plain member.
    if (value.type() != json_spirit::int_type && value.type() != json_spirit::real_type)
        ThrowMistyped(key);
    state.profile->m_matchmakingWaitTime = static_cast<float>(value.get_real());
}

json_spirit::Value WriteWaitTime(SWriteState &state, std::int32_t)
{
    return static_cast<double>(state.profile->m_matchmakingWaitTime);
}

// The power-trees record: a record the module cannot load is kept as the document gave it and written back in
// its place, never a fresh module's record.
void ReadPowerTrees(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    CPlayerProfileV1 &profile = *state.profile;
    // Load expects an object that contains the record under its key, so the bare value is wrapped
    // again in the form it had in the document.
    json_spirit::mObject holder{{key, value}};
    // A successful load also forgets any record kept from an earlier one; otherwise
    // WritePowerTrees would go on writing the old record in place of the module's.
    if (profile.m_powerTrees.Load(holder))
        profile.m_unreadPowerTrees = json_spirit::mValue();
    else
    {
        QX_PRINT("Profile power trees record not loaded; it is kept as it was");
        profile.m_unreadPowerTrees = value;
    }
}

// Converts the map-based values the reader produces into the insertion-ordered values the writer
// needs, recursing into objects and arrays. The members of an object come out in the map's key
// order, so a kept record has the same content but not necessarily the same member order as the
// text it came from.
json_spirit::Value ToOrdered(const json_spirit::mValue &value)
{
    switch (value.type())
    {
    case json_spirit::obj_type:
    {
        json_spirit::Object object;
        for (const auto &[name, member] : value.get_obj())
            object.emplace_back(name, ToOrdered(member));
        return object;
    }
    case json_spirit::array_type:
    {
        json_spirit::Array array;
        for (const json_spirit::mValue &element : value.get_array())
            array.push_back(ToOrdered(element));
        return array;
    }
    case json_spirit::str_type:
        return value.get_str();
    case json_spirit::bool_type:
        return value.get_bool();
    case json_spirit::int_type:
        // Integers beyond the signed 64-bit range are held as unsigned, so the distinction has to
        // be carried over: reading 18446744073709551615 as signed would turn it into -1.
        return value.is_uint64() ? json_spirit::Value(value.get_uint64()) : json_spirit::Value(value.get_int64());
    case json_spirit::real_type:
        return value.get_real();
    default:
        return json_spirit::Value();
    }
}

json_spirit::Value WritePowerTrees(SWriteState &state, std::int32_t)
{
    CPlayerProfileV1 &profile = *state.profile;
    // The kept record goes first: while one is held, the module is not asked to save, and its
    // state does not reach the document.
    if (!profile.m_unreadPowerTrees.is_null())
        return ToOrdered(profile.m_unreadPowerTrees);
    json_spirit::Object holder;
    // A failed save or an empty holder leaves the member out of the document instead of writing an
    // empty record. Testing for empty also makes the back() below valid.
    if (!profile.m_powerTrees.Save(holder, true) || holder.empty())
        return json_spirit::Value();
    // Takes just the value of the last saved member; WriteTable supplies the key from the table
    // row.
    return holder.back().value_;
}

// Written only while bundles are pending: documents without them stay as they were.
void ReadPendingBundles(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // Collected in a local map and moved in at the end, so a bundle whose decals are not all
    // strings throws without touching the pending bundles held so far. On success the document's
    // bundles replace them all. The error names the bundle, not "PendingDecalBundles".
    std::map<std::string, std::vector<std::string>> pending;
    for (const auto &[bundle, decals] : AsObject(value, key))
        pending[bundle] = AsStrings(decals, bundle);
    state.profile->m_unlocks.pendingDecalBundles = std::move(pending);
}

json_spirit::Value WritePendingBundles(SWriteState &state, std::int32_t)
{
    const auto &pending = state.profile->m_unlocks.pendingDecalBundles;
    // With nothing pending the member is absent, and a load of such a document leaves the
    // profile's pending bundles as they are, because the row has no readMissing function.
    if (pending.empty())
        return json_spirit::Value();
    json_spirit::Object bundles;
    for (const auto &[bundle, decals] : pending)
        bundles.emplace_back(bundle, json_spirit::Array(decals.begin(), decals.end()));
    return bundles;
}

// Written only while not empty.
void ReadGrantedTransactions(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // Inserts into the set without clearing it, so transactions the profile already knows stay
    // known and repeated ones collapse. The strings can be moved because AsStrings returns a
    // temporary vector of its own, which lives until the loop ends.
    for (std::string &transaction : AsStrings(value, key))
        Social(state).GrantedPurchaseTransactions.insert(std::move(transaction));
}

json_spirit::Value WriteGrantedTransactions(SWriteState &state, std::int32_t)
{
    const std::set<std::string> &granted = Social(state).GrantedPurchaseTransactions;
    return granted.empty() ? json_spirit::Value() : json_spirit::Value(json_spirit::Array(granted.begin(), granted.end()));
}

// Arg 0: the settled lobby ends; 1: the rewarded matches.
template <typename TSocial> auto &RecentIds(TSocial &social, std::int32_t arg)
{
    return arg == 0 ? social.SettledLobbyEnds : social.RewardedMatches;
}

// Written only while not empty; at most the newest kMaxSettledLobbyEnds are kept.
void ReadSettledLobbyEnds(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t arg)
{
    std::vector<std::string> settled = AsStrings(value, key);
    // The test also protects the arithmetic below: stepping back by the limit from the end of a
    // shorter list would leave the vector.
    if (settled.size() > CPlayerProfileV1::kMaxSettledLobbyEnds)
        settled.erase(settled.begin(),
                      settled.end() - static_cast<std::ptrdiff_t>(CPlayerProfileV1::kMaxSettledLobbyEnds));
    RecentIds(Social(state), arg) = std::move(settled);
}

// Writes the list in its held order, which keeps the newest ids at the end, where the cut on
// reading spares them.
json_spirit::Value WriteSettledLobbyEnds(SWriteState &state, std::int32_t arg)
{
    const std::vector<std::string> &settled = RecentIds(Social(state), arg);
    return settled.empty() ? json_spirit::Value() : json_spirit::Value(json_spirit::Array(settled.begin(), settled.end()));
}

// [{"open", "start", "amount", "failed", "refunded"}], written only while some are held. A malformed entry is
// skipped alone; past kMaxOpenEntryCharges the earliest windows go.
void ReadOpenEntryCharges(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // The map is not cleared, so charges already held stay unless the document names the same key.
    auto &charges = Social(state).OpenEntryCharges;
    for (const json_spirit::mValue &element : AsArray(value, key))
    {
        if (element.type() != json_spirit::obj_type)
            continue;
        const json_spirit::mObject &entry = element.get_obj();
        const json_spirit::mValue *open = FindMember(entry, "open");
        const json_spirit::mValue *start = FindMember(entry, "start");
        const json_spirit::mValue *amount = FindMember(entry, "amount");
        const json_spirit::mValue *failed = FindMember(entry, "failed");
        const json_spirit::mValue *refunded = FindMember(entry, "refunded");
        // Each pointer is tested for null before its type, and all five members are checked before
        // any is used. The getters below therefore cannot meet a wrong type and throw, which would
        // refuse the document over one entry.
        if (open == nullptr || open->type() != json_spirit::str_type || start == nullptr ||
            start->type() != json_spirit::int_type || amount == nullptr || amount->type() != json_spirit::int_type ||
            failed == nullptr || failed->type() != json_spirit::bool_type || refunded == nullptr ||
            refunded->type() != json_spirit::bool_type)
            continue;
        SOpenEntryCharge charge;
        charge.amount = amount->get_uint64();
        charge.failed = failed->get_bool();
        charge.refunded = refunded->get_bool();
        // The entry name and the window start form the key together, so one event can have a
        // charge for each window. If two elements share both, the later one wins.
        charges[{open->get_str(), start->get_uint64()}] = charge;
    }
    // Runs once after the loop, so the limit is applied to the held and the newly read charges
    // together.
    CPlayerProfileV1::TrimOpenEntryCharges(charges);
}

json_spirit::Value WriteOpenEntryCharges(SWriteState &state, std::int32_t)
{
    const auto &charges = Social(state).OpenEntryCharges;
    if (charges.empty())
        return json_spirit::Value();
    json_spirit::Array list;
    // The pair that forms the map key is written as two separate members, from which
    // ReadOpenEntryCharges builds it again.
    for (const auto &[key, charge] : charges)
    {
        json_spirit::Object entry;
        entry.emplace_back("open", key.first);
        entry.emplace_back("start", key.second);
        entry.emplace_back("amount", charge.amount);
        entry.emplace_back("failed", charge.failed);
        entry.emplace_back("refunded", charge.refunded);
        list.emplace_back(std::move(entry));
    }
    return list;
}

// The save time, in seconds since 1970, is taken when the document is written.
void ReadDateTime(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // Read last of all social fields. Its table row is required, so a document without "DateTime"
    // is refused.
    state.profile->m_dateTime = static_cast<std::int64_t>(AsUnsigned(value, key));
}

// Writing changes the profile: m_dateTime takes the time of this save. Two saves of an otherwise
// unchanged profile can therefore differ in this member.
json_spirit::Value WriteDateTime(SWriteState &state, std::int32_t)
{
    state.profile->m_dateTime = state.profile->GetLocalTimeSeconds();
    return state.profile->m_dateTime;
}

// Read orders: the table is in writing order; a load reads in this order. "AdTimer" is read with the features.
enum eSocialRead : std::int32_t
{
    // Kept below eRead_Badges so that both windows of ReadSocial pass over it; ReadAdTimer is the
    // one to read it.
    eRead_AdTimer = -1,
    eRead_Badges = 0,
    eRead_BadgesList,
    eRead_BadgeFeatured,
    eRead_CurrentSeason,
    eRead_PendingSeason,
    eRead_Gifts,
    eRead_SpendConsumable,
    eRead_SpendNonConsumable,
    eRead_PurchaseCount,
    eRead_StartingMedallions,
    eRead_PlayedOpponents,
    eRead_PlayedInfo,
    eRead_AdTracking,
    eRead_ProviderLinkTries,
    eRead_Throttle,
    eRead_MatchIDAppend,
    // The two legacy weekly rewards must stay ahead of the array forms below, which are meant to
    // overwrite them.
    eRead_LegacyCurrentWeekly,
    eRead_LegacyPreviousWeekly,
    eRead_CurrentWeekly,
    eRead_PreviousWeekly,
    eRead_NewsHash,
    eRead_AttemptedPurchases,
    eRead_CompletedPurchases,
    eRead_Decks,
    eRead_CurrentDeck,
    // The card progress and the unlocked, new and seen cards have to come before the unlock pass,
    // so that it works from the loaded state and not from what the profile held earlier.
    eRead_CardProgress,
    eRead_UnlockedCards,
    eRead_NewCards,
    eRead_SeenPopupCards,
    eRead_PromoTime,
    // Upper bound of the first window in ReadSocial. A field the unlock pass depends on must not
    // be placed after it.
    eRead_PromoCard,
    // The unlock pass of earned cards runs here.
    eRead_ChatPacks,
    eRead_EmoteUse,
    eRead_ChatPackAd,
    eRead_Guilds,
    eRead_GuildTOC,
    eRead_ChatEnabled,
    eRead_GuildSymbols,
    eRead_WarChest,
    eRead_WarChestSpend,
    eRead_Following,
    eRead_LinkNag,
    eRead_LinkNagReward,
    eRead_ProfileSkins,
    eRead_ProfileSkin,
    eRead_ProjectileSkins,
    eRead_ProjectileSkin,
    eRead_TowerSkins,
    eRead_ActiveTowerSkins,
    eRead_LikedReplays,
    eRead_ChallengeRewards,
    eRead_Tournament,
    eRead_TournamentViewed,
    eRead_OpenTournament,
    eRead_OpenTournamentViewed,
    eRead_TournamentInbox,
    eRead_WaitTime,
    eRead_DAD,
    eRead_Age,
    eRead_PowerTrees,
    eRead_XpInventory,
    eRead_XpGames,
    eRead_XpLastWatch,
    eRead_XpLastRefresh,
    eRead_XpDeclinedGames,
    eRead_XpLastDecline,
    eRead_PendingBundles,
    eRead_GrantedTransactions,
    eRead_SettledLobbyEnds,
    eRead_RewardedMatches,
    eRead_RoomWinStreaks,
    eRead_OpenEntryCharges,
    // Upper bound of the second window. A value added after this one would be skipped by
    // ReadSocial without any error, although its field would still be written.
    eRead_DateTime,
};
} // namespace TailFields

// Hands out the one table used for reading and for writing the social group, so a key, its member
// and its functions cannot drift apart between the two directions.
const std::vector<SField<SProfileSocial>> &SocialFields()
{
    using namespace TailFields;
    using S = SProfileSocial;
    using E = eFieldLoad;
    using C = SCustomField;
    // Row order is the order in the saved document and the last column is the order of reading:
    // "QXGifts" is written first but read after the badges and seasons. "AdTimer" and "DateTime"
    // are required, "DAD" goes back to its default when missing, and other absent members keep
    // their value unless their row names a readMissing function. Rows that share a reader are told
    // apart by the arg, which must match the selector function's numbering.
    static const std::vector<SField<S>> fields = {
        {"QXGifts", C{ReadGifts, WriteGifts}, E::Optional, eRead_Gifts},
        {"PlayedOpponents", C{ReadInt32List, WriteInt32List, nullptr, 0}, E::Optional, eRead_PlayedOpponents},
        {"CurrentPlayedInfo", C{ReadPlayedInfo, WritePlayedInfo}, E::Optional, eRead_PlayedInfo},
        {"AdTrackingData", C{ReadAdTracking, WriteAdTracking}, E::Optional, eRead_AdTracking},
        {"ProviderLinkTries", C{ReadInt32List, WriteInt32List, nullptr, 1}, E::Optional, eRead_ProviderLinkTries},
        {"Badges", C{ReadLegacyBadges, WriteLegacyBadges}, E::Optional, eRead_Badges},
        {"BadgesList", C{ReadBadgeList, WriteBadgeList}, E::Optional, eRead_BadgesList},
        {"BadgeFeatured", C{ReadFeaturedBadge, WriteFeaturedBadge, FeaturedBadgeMissing}, E::Optional,
         eRead_BadgeFeatured},
        {"CurrentSeason", C{ReadSeason, WriteSeason, nullptr, 0}, E::Optional, eRead_CurrentSeason},
        {"PendingSeason", C{ReadSeason, WriteSeason, nullptr, 1}, E::Optional, eRead_PendingSeason},
        {"AdTimer", C{ReadAdTimerField, WriteAdTimer}, E::Required, eRead_AdTimer},
        {"SpendConsumableInCents", &S::SpendConsumableInCents, E::Optional, eRead_SpendConsumable},
        {"SpendNonConsumableInCents", &S::SpendNonConsumableInCents, E::Optional, eRead_SpendNonConsumable},
        {"PurchaseCount", &S::PurchaseCount, E::Optional, eRead_PurchaseCount},
        {"RequiresStartingMedallions", C{ReadMedallionsFlag, WriteMedallionsFlag, MedallionsFlagMissing},
         E::Optional, eRead_StartingMedallions},
        {"AnalyticsThrottle", C{ReadThrottle, WriteThrottle}, E::Optional, eRead_Throttle},
        {"MatchIDAppend", C{ReadMatchIDAppend, WriteMatchIDAppend}, E::Optional, eRead_MatchIDAppend},
        {"CurrentWeeklyRewards", C{ReadLegacyWeeklyReward, nullptr, nullptr, 0}, E::Optional,
         eRead_LegacyCurrentWeekly},
        {"PreviousWeeklyRewards", C{ReadLegacyWeeklyReward, nullptr, nullptr, 1}, E::Optional,
         eRead_LegacyPreviousWeekly},
        {"CurrentWeeklyRewardsArray", C{ReadWeeklyRewards, WriteWeeklyRewards, nullptr, 0}, E::Optional,
         eRead_CurrentWeekly},
        {"PreviousWeeklyRewardsArray", C{ReadWeeklyRewards, WriteWeeklyRewards, nullptr, 1}, E::Optional,
         eRead_PreviousWeekly},
        {"NewsContentHash", &S::NewsContentHash, E::Optional, eRead_NewsHash},
        {"AttemptedPurchases", C{ReadPurchaseLog, WritePurchaseLog, nullptr, 0}, E::Optional,
         eRead_AttemptedPurchases},
        {"CompletedPurchases", C{ReadPurchaseLog, WritePurchaseLog, nullptr, 1}, E::Optional,
         eRead_CompletedPurchases},
        {"BattleCardDecksNew", C{ReadDecks, WriteDecks}, E::Optional, eRead_Decks},
        {"CurrentBattleCardDeckNew", &S::CurrentBattleCardDeck, E::Optional, eRead_CurrentDeck},
        {"CardUnlockProgressNew", C{ReadCardProgress, WriteCardProgress}, E::Optional, eRead_CardProgress},
        {"NewCards", &S::NewCards, E::Optional, eRead_NewCards},
        {"SeenUnlockPopupCards", &S::SeenUnlockPopupCards, E::Optional, eRead_SeenPopupCards},
        {"UnlockedCards", &S::UnlockedCards, E::Optional, eRead_UnlockedCards},
        {"LastPromoPopupTime", &S::LastPromoPopupTime, E::Optional, eRead_PromoTime},
        {"LastPromoPopupCard", &S::LastPromoPopupCard, E::Optional, eRead_PromoCard},
        {"ChatPacks", C{ReadChatPacks, WriteInt32List, RepairChatPacks, 2}, E::Optional, eRead_ChatPacks},
        {"CannedChatEmoteUse", C{ReadEmoteUse, WriteEmoteUse}, E::Optional, eRead_EmoteUse},
        {"HasSeenChatPackAd", &S::HasSeenChatPackAd, E::Optional, eRead_ChatPackAd},
        {"Guilds", C{ReadGuilds, WriteGuilds}, E::Optional, eRead_Guilds},
        {"GuildTOC", &S::GuildTOC, E::Optional, eRead_GuildTOC},
        {"ChatEnabled", &S::ChatEnabled, E::Optional, eRead_ChatEnabled},
        {"ProcessedWarChest", &S::ProcessedWarChest, E::Optional, eRead_WarChest},
        {"WarChestHeroSpend", &S::WarChestHeroSpend, E::Optional, eRead_WarChestSpend},
        {"UnlockedGuildSymbolComponents", &S::UnlockedGuildSymbolComponents, E::Optional, eRead_GuildSymbols},
        {"Following", &S::Following, E::Optional, eRead_Following},
        {"HasSeenLinkNag", &S::HasSeenLinkNag, E::Optional, eRead_LinkNag},
        {"HasReceivedLinkNagReward", &S::HasReceivedLinkNagReward, E::Optional, eRead_LinkNagReward},
        {"ProfileSkinUnlocks", C{ReadSkinList, WriteSkinList, nullptr, 0}, E::Optional, eRead_ProfileSkins},
        {"ProfileSkin", C{ReadSkin, WriteSkin, nullptr, 0}, E::Optional, eRead_ProfileSkin},
        {"ProjectileSkinUnlocks", C{ReadSkinList, WriteSkinList, nullptr, 1}, E::Optional, eRead_ProjectileSkins},
        {"ProjectileSkin", C{ReadSkin, WriteSkin, nullptr, 1}, E::Optional, eRead_ProjectileSkin},
        {"TowerSkinUnlocks", C{ReadSkinList, WriteSkinList, nullptr, 2}, E::Optional, eRead_TowerSkins},
        {"ActiveTowerSkins", C{ReadSkinList, WriteSkinList, nullptr, 3}, E::Optional, eRead_ActiveTowerSkins},
        {"LikedReplayMatchIDs", C{ReadLikedReplays, WriteLikedReplays}, E::Optional, eRead_LikedReplays},
        {"ChallengeRewardsReceived", C{ReadSkinList, WriteSkinList, nullptr, 4}, E::Optional,
         eRead_ChallengeRewards},
        {"ActiveTournamentID", &S::ActiveTournamentID, E::Optional, eRead_Tournament},
        {"TournamentLastViewedTimestamp", &S::TournamentLastViewedTimestamp, E::Optional, eRead_TournamentViewed},
        {"ActiveOpenTournamentID", &S::ActiveOpenTournamentID, E::Optional, eRead_OpenTournament},
        {"OpenTournamentLastViewedTimestamp", &S::OpenTournamentLastViewedTimestamp, E::Optional,
         eRead_OpenTournamentViewed},
        {"TournamentInboxLastReadTimestamp", &S::TournamentInboxLastReadTimestamp, E::Optional,
         eRead_TournamentInbox},
        {"MatchmakingWaitTime", C{ReadWaitTime, WriteWaitTime, WaitTimeMissing}, E::Optional, eRead_WaitTime},
        {"DAD", &S::DAD, E::FreshDefault, eRead_DAD},
        {"Age", &S::Age, E::Optional, eRead_Age},
        {"XpInventory", &S::XpInventory, E::Optional, eRead_XpInventory},
        {"XpGames", &S::XpGames, E::Optional, eRead_XpGames},
        {"XpLastWatch", &S::XpLastWatch, E::Optional, eRead_XpLastWatch},
        {"XpLastRefresh", &S::XpLastRefresh, E::Optional, eRead_XpLastRefresh},
        {"XpDeclinedGames", &S::XpDeclinedGames, E::Optional, eRead_XpDeclinedGames},
        {"XpLastDecline", &S::XpLastDecline, E::Optional, eRead_XpLastDecline},
        {kPendingDecalBundles, C{ReadPendingBundles, WritePendingBundles}, E::Optional, eRead_PendingBundles},
        {"GrantedPurchaseTransactions", C{ReadGrantedTransactions, WriteGrantedTransactions}, E::Optional,
         eRead_GrantedTransactions},
        {"SettledLobbyEnds", C{ReadSettledLobbyEnds, WriteSettledLobbyEnds}, E::Optional, eRead_SettledLobbyEnds},
        {"RewardedMatches", C{ReadSettledLobbyEnds, WriteSettledLobbyEnds, nullptr, 1}, E::Optional,
         eRead_RewardedMatches},
        {"RoomWinStreaks", C{ReadCardProgress, WriteCardProgress, nullptr, 1}, E::Optional, eRead_RoomWinStreaks},
        {"OpenEntryCharges", C{ReadOpenEntryCharges, WriteOpenEntryCharges}, E::Optional, eRead_OpenEntryCharges},
        {"power_trees", C{ReadPowerTrees, WritePowerTrees}, E::Optional, eRead_PowerTrees},
        {"DateTime", C{ReadDateTime, WriteDateTime}, E::Required, eRead_DateTime},
    };
    return fields;
}

// Writes all rows in one pass, including "AdTimer", which is read separately. The members are
// appended after those that the earlier writers put into the document.
void WriteSocial(json_spirit::Object &document, SWriteState &state)
{
    Table::WriteTable(document, SocialFields(), state.profile->m_social, state);
}

// Reads the single row with order -1 by using it as both bounds. That row is required, so this
// throws when the document has no "AdTimer".
void ReadAdTimer(const json_spirit::mObject &document, SReadState &state)
{
    using namespace TailFields;
    ReadTable(document, SocialFields(), state.profile->m_social, state, eRead_AdTimer, eRead_AdTimer);
}

// Reads the social rows in two windows around the card unlock pass. An exception from either
// window leaves the rows read so far in the profile and is caught in ReadDocument.
void ReadSocial(const json_spirit::mObject &document, SReadState &state)
{
    using namespace TailFields;
    SProfileSocial &social = state.profile->m_social;
    ReadTable(document, SocialFields(), social, state, eRead_Badges, eRead_PromoCard);
    // Needs the card fields of the first window and has to run before the second. Events sent from
    // here are collected in m_heldEvents and go out after the whole document has been accepted.
    state.profile->UnlockEarnedCards();
    // Starts right after eRead_PromoCard, so the two windows together cover each order from 0 up
    // to eRead_DateTime once.
    ReadTable(document, SocialFields(), social, state, eRead_ChatPacks, eRead_DateTime);
}
} // namespace ProfileDocument
