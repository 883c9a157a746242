// The section tables of the profile document and the generic reader and writer that walk them.
#include "Game/Profile/ProfileDocument.h"
#include "Game/Profile/ProfileDocumentTable.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace ProfileDocument
{
namespace
{
using namespace Table;
// The comparison against this value is a strict less-than, so a document of version 20199 gets
// both new-content flags set, while one of version 20200 has its own values read.
constexpr std::int32_t kNewDecalsFirstVersion = 20200;
// The same text serves both directions: ReadPremiums looks for it in the document's list, and
// WriteStreamID looks for it in the profile's set to choose the digest flag. Changing it changes
// the flag that goes into the digest.
constexpr const char *kClubRoomEntry = "ClubRoomEntry";

// Tower names.
std::string TowerName(const SWriteState &state, std::uint64_t type, const char *what)
{
    // Without a convertor the name stays empty, so a null towerNames ends in the same failure path
    // as a type the flag table cannot name.
    const std::string name = state.towerNames == nullptr
                                 ? std::string()
                                 : state.towerNames->FlagToString(FlagNames::kTowerTable_TowerType, type);
    // The convertor's text "INVALID" counts as no name, just like an empty one. The result is then
    // an empty string, which callers must test for: they leave the tower out of the document and
    // note its type.
    if (name.empty() || name == "INVALID")
    {
        const std::string message = std::string("Bad tower type O ") + what + " " + std::to_string(type);
        QXAssert(false, message.c_str());
        return std::string();
    }
    return name;
}

// Zero stands for "no such tower", and a null convertor gives it for whatever name is asked.
// Callers compare the result with 0 to detect a bad name.
std::uint64_t TowerType(const SReadState &state, const std::string &name)
{
    return state.towerNames == nullptr ? 0 : state.towerNames->StringToFlag(FlagNames::kTowerTable_TowerType, name);
}

// The inventory, unlocks and upgrades writers report here, so one type can be listed more than
// once. Leaving a tower out silently would lose it on the next load, which is why the list has to
// be looked at before a save goes on.
void NoteUnnamed(SWriteState &state, std::uint64_t type) { state.unnamedTowerTypes.push_back(type); }

// Levels.
void ReadRewardFlags(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    const json_spirit::mArray &flags = AsArray(value, key);
    // The loop stops at the shorter of the two lengths. A document with 2 flags changes target[0]
    // and target[1] and leaves the rest as they were, while surplus flags are ignored without a
    // type check. A mistyped flag is reported under its index, such as "1", not under the list's
    // key.
    auto &target = state.profile->m_levels.ProcessedLeaderboardRewards;
    for (std::size_t i = 0; i < flags.size() && i < target.size(); ++i)
        target[i] = AsBool(flags[i], std::to_string(i));
}

json_spirit::Value WriteRewardFlags(SWriteState &state, std::int32_t)
{
    const auto &flags = state.profile->m_levels.ProcessedLeaderboardRewards;
    return json_spirit::Array(flags.begin(), flags.end());
}

void PlayedMissing(SReadState &state, std::int32_t)
{
    // Runs when the document has no "Played". It relies on ReadLevels having already copied the
    // new wins and losses into the profile: with Wins 7, Losses 5 and Played 0 the result is 12. A
    // count that is not 0 is kept.
    SProfileLevels &levels = state.profile->m_levels;
    if (levels.Played == 0)
        levels.Played = levels.Wins + levels.Losses;
}

void ReadPlayed(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // Goes straight into the profile, not into the held copy, because "Played" is read after the
    // counters have been copied back.
    state.profile->m_levels.Played = AsUnsigned(value, key);
}

json_spirit::Value WritePlayed(SWriteState &state, std::int32_t) { return state.profile->m_levels.Played; }

// Read orders of "Levels": counters held aside, texts and flags stored at once, then "Played", then the avatar.
constexpr std::int32_t kLevelsCounters = 0;
constexpr std::int32_t kLevelsTexts = 1;
// Must stay above the counters, since PlayedMissing adds up wins and losses from the profile.
// ReadLevels uses this and kLevelsAvatar as the two ends of its last pass, so an order above
// kLevelsAvatar would not be read.
constexpr std::int32_t kLevelsPlayed = 2;
constexpr std::int32_t kLevelsAvatar = 3;

// Items.
void ReadTowerInventory(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // The map is not cleared first: a tower the document names gets the document's amount, and one
    // it does not name keeps its entry. If a tower is listed twice, the later amount stands.
    for (const json_spirit::mValue &element : AsArray(value, key))
    {
        const json_spirit::mObject &entry = AsObject(element, key);
        const std::string name = GetString(entry, "Type");
        // Read before the tower name is looked up, so a missing or mistyped amount refuses the
        // document even when the tower itself is unknown.
        const std::int32_t amount = AsInt32(RequireMember(entry, "Amount"), "Amount");
        const std::uint64_t type = TowerType(state, name);
        // An unknown tower is dropped and the rest of the list is still read. Storing it would put
        // an entry under type 0, which stands for no tower.
        if (type == 0)
        {
            QXAssert(false, ("Bad tower type I inventory " + name).c_str());
            continue;
        }
        state.profile->m_items.TowerInventory[type] = amount;
    }
}

json_spirit::Value WriteTowerInventory(SWriteState &state, std::int32_t)
{
    json_spirit::Array list;
    for (const auto &[type, amount] : state.profile->m_items.TowerInventory)
    {
        const std::string name = TowerName(state, type, "inventory");
        // The entry is left out instead of being written with an empty "Type", which a load could
        // not turn back into a tower. Noting the type tells the caller that the document is
        // incomplete.
        if (name.empty())
        {
            NoteUnnamed(state, type);
            continue;
        }
        json_spirit::Object entry;
        entry.emplace_back("Type", name);
        // Casting to 32 bits unsigned before widening writes a negative amount as its 32-bit
        // pattern: -1 becomes 4294967295. Widening directly would extend the sign and give
        // 18446744073709551615. On load AsInt32 takes the low 32 bits, which gives -1 again.
        entry.emplace_back("Amount", static_cast<std::uint64_t>(static_cast<std::uint32_t>(amount)));
        list.emplace_back(std::move(entry));
    }
    return list;
}

void ReadStreamID(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // Kept in the read state and not stored in the profile, so the document's text stays available
    // for comparison. The profile's own StreamID is set by WriteStreamID.
    state.streamID = AsString(value, key);
}

json_spirit::Value WriteStreamID(SWriteState &state, std::int32_t)
{
    // Writing this field also changes the profile: the digest is computed anew from the current
    // counters and premiums, then stored in m_items.StreamID. The previous value is not reused, so
    // what goes into the document matches the profile at the time of this write.
    CPlayerProfileV1 &profile = *state.profile;
    const SProfileLevels &levels = profile.m_levels;
    CPlayerProfileV1::sDataForHash data;
    // Position is all that tells one counter from another in this list, so the seven must keep
    // this order. It differs from the order of the rows in LevelsFields.
    data.values = {levels.Medallions, levels.VornCore, levels.Energy,    levels.Wins,
                   levels.Losses,     levels.WinsCard, levels.LossesCard};
    // Taken from the profile's whole set of premiums. On the read side documentClubRoomEntry is
    // kept separately, because ReadPremiums adds to a set that may already hold this entry from
    // elsewhere.
    data.flag = profile.m_items.Premiums.count(kClubRoomEntry) != 0;
    profile.m_items.StreamID = CPlayerProfileV1::GetHashForSelectDataV1(data);
    return profile.m_items.StreamID;
}

// arg 0: "NewDecals", 1: "NewStoreContent". Documents before 2.2.0 always set both.
bool &NewContentFlag(SReadState &state, std::int32_t arg)
{
    // Returns a reference into the profile, so assigning to the result changes the flag itself.
    // Any arg other than 0 selects NewStoreContent; the table passes 0 and 1.
    return arg == 0 ? state.profile->m_items.NewDecals : state.profile->m_items.NewStoreContent;
}

void ReadNewContent(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t arg)
{
    // For an older document the left side is already true, so AsBool is not called: the stored
    // value is neither used nor checked for its type. From 20200 on, a false in the document gives
    // false and a value of the wrong type is refused.
    NewContentFlag(state, arg) = state.documentVersion < kNewDecalsFirstVersion || AsBool(value, key);
}

void NewContentMissing(SReadState &state, std::int32_t arg)
{
    // The counterpart of ReadNewContent for an absent key, so that an older document sets the flag
    // whether or not it has the member. A newer document without the key leaves the profile's flag
    // as it is.
    if (state.documentVersion < kNewDecalsFirstVersion)
        NewContentFlag(state, arg) = true;
}

json_spirit::Value WriteNewContent(SWriteState &state, std::int32_t arg)
{
    return arg == 0 ? state.profile->m_items.NewDecals : state.profile->m_items.NewStoreContent;
}

void ReadPremiums(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // The document's premiums are added to those the profile already has; none is removed here.
    for (std::string &premium : AsStrings(value, key))
    {
        // This comparison has to come before the insert below, which moves the string away and
        // leaves its content unspecified.
        if (premium == kClubRoomEntry)
            state.documentClubRoomEntry = true;
        state.profile->m_items.Premiums.insert(std::move(premium));
    }
}

json_spirit::Value WritePremiums(SWriteState &state, std::int32_t)
{
    const auto &premiums = state.profile->m_items.Premiums;
    return json_spirit::Array(premiums.begin(), premiums.end());
}

// Unlocks.
void ReadTowers(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    for (const json_spirit::mValue &element : AsArray(value, key))
    {
        const std::string name = AsString(element, key);
        const std::uint64_t type = TowerType(state, name);
        if (type == 0)
            QXAssert(false, ("Bad tower type I unlocks " + name).c_str());
        // Unlocking goes through the profile's own method instead of inserting into
        // m_unlocks.Towers directly. WriteTowers, by contrast, takes the list straight from that
        // member.
        state.profile->UnlockTower(type, true);
    }
}

json_spirit::Value WriteTowers(SWriteState &state, std::int32_t)
{
    json_spirit::Array list;
    for (const std::uint64_t type : state.profile->m_unlocks.Towers)
    {
        // As in the inventory, a type without a name is noted and left out, so the written list
        // may be shorter than the profile's.
        const std::string name = TowerName(state, type, "unlocks");
        if (name.empty())
            NoteUnnamed(state, type);
        else
            list.emplace_back(name);
    }
    return list;
}

void ReadTowerUpgrades(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    for (const json_spirit::mValue &element : AsArray(value, key))
    {
        const json_spirit::mArray &pair = AsArray(element, key);
        // An upgrade is a list of name and tier, and further elements are ignored. The size names
        // the first missing index in the error: an empty list reports "0", a list with just the
        // name reports "1".
        if (pair.size() < 2)
            throw JSON_PropertyException(std::to_string(pair.size()), kMissingAtIndex);
        const std::string name = AsString(pair[0], "0");
        const std::int32_t tier = AsInt32(pair[1], "1");
        const std::uint64_t type = TowerType(state, name);
        if (type == 0)
        {
            const std::string message =
                "Bad tower type I upgrades " + name + " " + std::to_string(static_cast<std::uint32_t>(tier));
            QXAssert(false, message.c_str());
        }
        // The cast undoes the signed reading of AsInt32, so a tier above 2147483647 arrives with
        // the same 32 bits it had in the document.
        state.profile->UnlockTowerUpgrade(type, static_cast<std::uint32_t>(tier));
    }
}

json_spirit::Value WriteTowerUpgrades(SWriteState &state, std::int32_t)
{
    json_spirit::Array list;
    for (const STowerUpgrade &upgrade : state.profile->m_unlocks.TowerUpgrades)
    {
        const std::string name = TowerName(state, upgrade.towerType, "upgrades");
        if (name.empty())
        {
            NoteUnnamed(state, upgrade.towerType);
            continue;
        }
        // The positions are the format: ReadTowerUpgrades expects the name at index 0 and the tier
        // at index 1.
        list.emplace_back(json_spirit::Array{json_spirit::Value(name), json_spirit::Value(upgrade.tier)});
    }
    return list;
}

void ReadNewItems(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // Ids are merged into the lists the profile already has. Errors name the category and not the
    // outer key, so a bad id can be traced to its list.
    for (const auto &[category, ids] : AsObject(value, key))
    {
        for (const json_spirit::mValue &element : AsArray(ids, category))
        {
            const std::int32_t id = AsInt32(element, category);
            // The category comes into being with its first valid id, because this line sits inside
            // the inner loop. An empty list in the document therefore creates no category.
            std::vector<std::int32_t> &list = state.profile->m_unlocks.New[category];
            // Ids stay unique and keep the order of their first appearance: a profile list of 3, 5
            // and a document list of 5, 7 give 3, 5, 7. The search is linear, so long lists cost
            // quadratic time.
            if (std::find(list.begin(), list.end(), id) == list.end())
                list.push_back(id);
        }
    }
}

json_spirit::Value WriteNewItems(SWriteState &state, std::int32_t)
{
    json_spirit::Object categories;
    for (const auto &[category, ids] : state.profile->m_unlocks.New)
    {
        // Skipping an empty category loses nothing on reload, since ReadNewItems would not create
        // one from an empty list.
        if (ids.empty())
            continue;
        json_spirit::Array list;
        for (const std::int32_t id : ids)
            list.emplace_back(static_cast<std::int64_t>(id));
        categories.emplace_back(category, std::move(list));
    }
    return categories;
}

// Tracking: arg is the match type.
constexpr std::array<const char *, 6> kGameTypeNames = {"Assault",    "Defense",  "Arena",
                                                        "CardBattle", "Training", "Sandbox"};

const std::array<std::string, 12> &PerTypeKeys()
{
    // The strings must outlive the field tables, because SField keeps just a const char pointer to
    // its key. Being static, they stay at a fixed address until the program ends. The length 12 is
    // two keys for each of the six names, so a seventh name needs 14.
    static const std::array<std::string, 12> keys = []
    {
        std::array<std::string, 12> built;
        for (std::size_t type = 0; type < kGameTypeNames.size(); ++type)
        {
            // Keys come in pairs, won before lost. For type 2 they are "QuickPlayBattlesWonArena"
            // at index 4 and "QuickPlayBattlesLostArena" at index 5. TrackingFields picks them
            // with the same arithmetic, so both places must change together.
            built[type * 2] = std::string("QuickPlayBattlesWon") + kGameTypeNames[type];
            built[type * 2 + 1] = std::string("QuickPlayBattlesLost") + kGameTypeNames[type];
        }
        return built;
    }();
    return keys;
}

void ReadWonByType(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t type)
{
    // The index of the name in kGameTypeNames is cast to eGameType, here and in the three
    // functions below. A name's position must therefore equal its enum value, or counts would land
    // under the wrong match type.
    state.profile->m_tracking.QuickPlayBattlesWonByType[static_cast<eGameType>(type)] = AsUnsigned(value, key);
}

void ReadLostByType(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t type)
{
    state.profile->m_tracking.QuickPlayBattlesLostByType[static_cast<eGameType>(type)] = AsUnsigned(value, key);
}

json_spirit::Value WriteWonByType(SWriteState &state, std::int32_t type)
{
    return state.profile->m_tracking.QuickPlayBattlesWonByType[static_cast<eGameType>(type)];
}

json_spirit::Value WriteLostByType(SWriteState &state, std::int32_t type)
{
    return state.profile->m_tracking.QuickPlayBattlesLostByType[static_cast<eGameType>(type)];
}

// "TotalZorbsPopped" is the profile's lifetime pop count.
void ReadPopped(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    state.profile->m_tracking.TotalZorbsPopped = AsUnsigned(value, key);
}

json_spirit::Value WritePopped(SWriteState &state, std::int32_t) { return state.profile->m_tracking.TotalZorbsPopped; }

void ReadProgress(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    // ReadTracking calls this directly and not through a table, so the function itself has to
    // check that the value is an object and that the inner list is present.
    const json_spirit::mObject &wrapper = AsObject(value, key);
    const json_spirit::mValue *array = FindMember(wrapper, "AchievementProgressArray");
    if (array == nullptr)
        ThrowMissing("AchievementProgressArray");
    for (const json_spirit::mValue &element : AsArray(*array, "AchievementProgressArray"))
    {
        const json_spirit::mObject &entry = AsObject(element, "AchievementProgressArray");
        const std::string id = GetString(entry, "Identifier");
        // The test below is written as a negation so that NaN is refused too, since a comparison
        // with NaN is false. The largest float is about 3.4e38, so 1e39 is refused and 1e38
        // passes.
        const double amount = GetReal(entry, "Progress");
        // A progress that a 32-bit float cannot hold would be written as text that is not JSON.
        if (!(std::fabs(amount) <= static_cast<double>(std::numeric_limits<float>::max())))
            ThrowMistyped("Progress");
        state.profile->m_tracking.AchievementProgress[id] = static_cast<float>(amount);
    }
}

json_spirit::Value WriteProgress(SWriteState &state, std::int32_t)
{
    json_spirit::Array list;
    for (const auto &[id, progress] : state.profile->m_tracking.AchievementProgress)
    {
        json_spirit::Object entry;
        entry.emplace_back("Identifier", id);
        entry.emplace_back("Progress", static_cast<double>(progress));
        list.emplace_back(std::move(entry));
    }
    // The list sits inside an object of its own, under the key that ReadProgress looks for.
    json_spirit::Object wrapper;
    wrapper.emplace_back("AchievementProgressArray", std::move(list));
    return wrapper;
}

// Features.
void ReadNewFeatures(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    for (const json_spirit::mValue &element : AsArray(value, key))
    {
        const json_spirit::mObject &entry = AsObject(element, key);
        const std::string id = GetString(entry, "Id");
        // The right side of an assignment is evaluated first, so a missing or mistyped "Seen"
        // throws before the map gains an entry for this id. The arena tickets and the stamps below
        // rely on the same order.
        state.profile->m_features.NewFeatures[id] = GetBool(entry, "Seen");
    }
}

json_spirit::Value WriteNewFeatures(SWriteState &state, std::int32_t)
{
    json_spirit::Array list;
    for (const auto &[id, seen] : state.profile->m_features.NewFeatures)
    {
        json_spirit::Object entry;
        entry.emplace_back("Id", id);
        entry.emplace_back("Seen", seen);
        list.emplace_back(std::move(entry));
    }
    return list;
}

void ReadFirstSeen(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    for (const json_spirit::mValue &element : AsArray(value, key))
    {
        const json_spirit::mObject &entry = AsObject(element, key);
        // Read before "ItemId", so an entry that lacks both members is reported as missing
        // "TimeSeen".
        const std::int64_t time = GetSigned(entry, "TimeSeen");
        const std::string id = GetString(entry, "ItemId");
        state.profile->m_features.TimeLimitItemFirstSeen[id] = static_cast<std::uint64_t>(time);
    }
}

json_spirit::Value WriteFirstSeen(SWriteState &state, std::int32_t)
{
    json_spirit::Array list;
    for (const auto &[id, time] : state.profile->m_features.TimeLimitItemFirstSeen)
    {
        json_spirit::Object entry;
        entry.emplace_back("ItemId", id);
        // The unsigned time is written as a signed number, so a value of 2^63 or more appears
        // negative in the document. ReadFirstSeen casts back, which restores the same 64 bits.
        entry.emplace_back("TimeSeen", static_cast<std::int64_t>(time));
        list.emplace_back(std::move(entry));
    }
    return list;
}

void ReadArenaTickets(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    for (const json_spirit::mValue &element : AsArray(value, key))
    {
        const json_spirit::mObject &entry = AsObject(element, key);
        const std::string arena = GetString(entry, "Arena");
        // The count keeps the low 32 bits. WriteArenaTickets writes -1 as 4294967295, and this
        // cast turns it into -1 again.
        state.profile->m_features.ArenaTickets[arena] = static_cast<std::int32_t>(GetSigned(entry, "Count"));
    }
}

json_spirit::Value WriteArenaTickets(SWriteState &state, std::int32_t)
{
    json_spirit::Array list;
    for (const auto &[arena, count] : state.profile->m_features.ArenaTickets)
    {
        json_spirit::Object entry;
        entry.emplace_back("Arena", arena);
        entry.emplace_back("Count", static_cast<std::uint64_t>(static_cast<std::uint32_t>(count)));
        list.emplace_back(std::move(entry));
    }
    return list;
}

void ReadStamps(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t)
{
    for (const json_spirit::mValue &element : AsArray(value, key))
    {
        const json_spirit::mObject &entry = AsObject(element, key);
        const std::string id = GetString(entry, "Id");
        state.profile->m_features.PubSubStamps[id] = GetUnsigned(entry, "Timestamp");
    }
}

json_spirit::Value WriteStamps(SWriteState &state, std::int32_t)
{
    json_spirit::Array list;
    for (const auto &[id, stamp] : state.profile->m_features.PubSubStamps)
    {
        json_spirit::Object entry;
        entry.emplace_back("Id", id);
        entry.emplace_back("Timestamp", stamp);
        list.emplace_back(std::move(entry));
    }
    return list;
}
} // namespace

// Callers rely on this not returning. RequireObject, for example, dereferences its pointer right
// after the null check, with no other branch.
void ThrowMissing(const std::string &key) { throw JSON_PropertyException(key, kMissingByName); }

void ThrowMistyped(const std::string &key) { throw JSON_IncompatibleTypeException(key, ""); }

const json_spirit::mObject &RequireObject(const json_spirit::mObject &parent, const std::string &key)
{
    // Distinguishes two failures: an absent member is reported as missing, a member that is not an
    // object as mistyped. The returned reference points into parent and is valid as long as parent
    // is.
    const json_spirit::mValue *value = FindMember(parent, key);
    if (value == nullptr)
        ThrowMissing(key);
    return AsObject(*value, key);
}

const json_spirit::mArray &AsArray(const json_spirit::mValue &value, const std::string &key)
{
    // Checking the type before get_array gives an error that names the key. The result refers to
    // the value's own storage, so the value must outlive it.
    if (value.type() != json_spirit::array_type)
        ThrowMistyped(key);
    return value.get_array();
}

const json_spirit::mObject &AsObject(const json_spirit::mValue &value, const std::string &key)
{
    if (value.type() != json_spirit::obj_type)
        ThrowMistyped(key);
    return value.get_obj();
}

std::string GetString(const json_spirit::mObject &object, const std::string &key)
{
    return AsString(RequireMember(object, key), key);
}

std::int64_t GetSigned(const json_spirit::mObject &object, const std::string &key)
{
    // Reads the integer as 64 unsigned bits and reinterprets them: -1 comes in as
    // 18446744073709551615 and goes out as -1.
    return static_cast<std::int64_t>(AsUnsigned(RequireMember(object, key), key));
}

std::uint64_t GetUnsigned(const json_spirit::mObject &object, const std::string &key)
{
    return AsUnsigned(RequireMember(object, key), key);
}

bool GetBool(const json_spirit::mObject &object, const std::string &key)
{
    return AsBool(RequireMember(object, key), key);
}

double GetReal(const json_spirit::mObject &object, const std::string &key)
{
    const json_spirit::mValue &value = RequireMember(object, key);
    // Integers are accepted because a whole number such as 5 is parsed as an integer, not as a
    // real. Without this a progress written as 5 would be refused.
    if (value.type() != json_spirit::int_type && value.type() != json_spirit::real_type)
        ThrowMistyped(key);
    return value.get_real();
}

const std::vector<SField<SProfileLevels>> &LevelsFields()
{
    using L = SProfileLevels;
    using E = eFieldLoad;
    // Rows are written in this order, and those with equal read order are also read in it. A row
    // with a fallback key must therefore stand below the row it names: with "Wins" at 12 and no
    // "WinsStandard", the latter becomes 12 because "Wins" has just been read. Rows that give no
    // read order belong to the counters, which ReadLevels reads into a held copy.
    static const std::vector<SField<L>> fields = {
        {"VornCore", &L::VornCore, E::Required},
        {"Medallions", &L::Medallions, E::Required},
        {"Energy", &L::Energy, E::Required},
        {"Played", SCustomField{ReadPlayed, WritePlayed, PlayedMissing}, E::Optional, kLevelsPlayed},
        {"PrivatePlayed", &L::PrivatePlayed},
        {"PrivatePlayedVeLO", &L::PrivatePlayedVeLO},
        {"LatestGameID", &L::LatestGameID},
        {"Wins", &L::Wins, E::Required},
        {"WinsCard", &L::WinsCard},
        {"WinsStandard", &L::WinsStandard, E::Optional, kLevelsCounters, false, "Wins"},
        {"Losses", &L::Losses, E::Required},
        {"LossesCard", &L::LossesCard},
        {"LossesStandard", &L::LossesStandard, E::Optional, kLevelsCounters, false, "Losses"},
        {"TournamentWins", &L::TournamentWins},
        {"TournamentWinsCard", &L::TournamentWinsCard},
        {"TournamentWinsStandard", &L::TournamentWinsStandard, E::Optional, kLevelsCounters, false, "TournamentWins"},
        {"TournamentLosses", &L::TournamentLosses},
        {"TournamentLossesCard", &L::TournamentLossesCard},
        {"TournamentLossesStandard", &L::TournamentLossesStandard, E::Optional, kLevelsCounters, false,
         "TournamentLosses"},
        {"WholeTournamentWins", &L::WholeTournamentWins},
        {"WholeTournamentWinsCard", &L::WholeTournamentWinsCard},
        {"WholeTournamentWinsStandard", &L::WholeTournamentWinsStandard, E::Optional, kLevelsCounters, false,
         "WholeTournamentWins"},
        {"WholeTournamentLosses", &L::WholeTournamentLosses},
        {"WholeTournamentLossesCard", &L::WholeTournamentLossesCard},
        {"WholeTournamentLossesStandard", &L::WholeTournamentLossesStandard, E::Optional, kLevelsCounters, false,
         "WholeTournamentLosses"},
        {"CurrentWinStreak", &L::CurrentWinStreak},
        {"BestWinStreak", &L::BestWinStreak},
        {"MedallionWinsWeekly", &L::MedallionWinsWeekly},
        {"MedallionWinsTotal", &L::MedallionWinsTotal},
        {"CurrentLeaderboard", &L::CurrentLeaderboard, E::Optional, kLevelsTexts},
        {"LeaderboardAwaitingReward", &L::LeaderboardAwaitingReward, E::Optional, kLevelsTexts},
        {"LeaderboardCountryCode", &L::LeaderboardCountryCode, E::Optional, kLevelsTexts},
        {"LeaderboardAwaitingRewardCountryCode", &L::LeaderboardAwaitingRewardCountryCode, E::Optional, kLevelsTexts},
        {"Avatar", &L::Avatar, E::Optional, kLevelsAvatar, true},
        {"UseSocialAvatar", &L::UseSocialAvatar, E::Optional, kLevelsAvatar},
        {"ProcessedLeaderboardRewards", SCustomField{ReadRewardFlags, WriteRewardFlags}, E::Optional, kLevelsTexts},
    };
    return fields;
}

// "StreamID" stands below "Premiums" in writing order but is read before it, as its read order is
// 0. A "StreamID" of the wrong type therefore stops the load before premiums, new-content flags or
// seen offers are touched. Moving a row changes the written document; changing its read order
// changes just the load.
const std::vector<SField<SProfileItems>> &ItemsFields()
{
    using I = SProfileItems;
    using E = eFieldLoad;
    // Read order 1: after "StreamID", which is read right after "ShowAds".
    static const std::vector<SField<I>> fields = {
        {"TowerInventory", SCustomField{ReadTowerInventory, WriteTowerInventory}, E::Required},
        {"ZorbDecal", &I::ZorbDecal},
        // The device settings file restores the two switches.
        {"MusicOn", &I::MusicOn, E::WriteOnly},
        {"SFXOn", &I::SFXOn, E::WriteOnly},
        {"SeenAgeGate", &I::SeenAgeGate},
        {"SyncClock", &I::SyncClock},
        {"RecordingOn", &I::RecordingOn},
        {"AudioCommentaryOn", &I::AudioCommentaryOn},
        {"FaceCamCommentaryOn", &I::FaceCamCommentaryOn},
        {"PushNoteSettingInt", &I::PushNoteSettingInt},
        {"EnergyRechargeBaseTime", &I::EnergyRechargeBaseTime, E::Required},
        {"EnergyRechargeRate", &I::EnergyRechargeRate, E::FreshDefault},
        {"ShowAds", &I::ShowAds},
        {"NewDecals", SCustomField{ReadNewContent, WriteNewContent, NewContentMissing, 0}, E::Optional, 1},
        {"NewStoreContent", SCustomField{ReadNewContent, WriteNewContent, NewContentMissing, 1}, E::Optional, 1},
        {"Premiums", SCustomField{ReadPremiums, WritePremiums}, E::Optional, 1},
        {"StreamID", SCustomField{ReadStreamID, WriteStreamID}},
        {"OfferSeen_Initial", &I::OfferSeen_Initial, E::Optional, 1},
        {"OfferSeen_24HRemain", &I::OfferSeen_24HRemain, E::Optional, 1},
    };
    return fields;
}

const std::vector<SField<SProfileUnlocks>> &UnlocksFields()
{
    using U = SProfileUnlocks;
    using E = eFieldLoad;
    // No row sets a read order, so the table order also governs the load: towers are unlocked
    // before their upgrades are applied.
    static const std::vector<SField<U>> fields = {
        {"Towers", SCustomField{ReadTowers, WriteTowers}, E::Required},
        {"TowerUpgrades", SCustomField{ReadTowerUpgrades, WriteTowerUpgrades}, E::Required},
        {"Decals", &U::Decals, E::Required},
        {"DecalBundles", &U::DecalBundles},
        {"New", SCustomField{ReadNewItems, WriteNewItems}, E::Required},
        {"TipsSeen", &U::TipsSeen},
        {"SentAchievementData", &U::SentAchievementData},
        {"ViewedScreenHelp", &U::ViewedScreenHelp},
        {"ViewedRuleSet", &U::ViewedRuleSet},
        {"HasBoughtXPMultiplier", &U::HasBoughtXPMultiplier},
        {"HasSeenXpMultUpsell", &U::HasSeenXpMultUpsell},
    };
    return fields;
}

const std::vector<SField<SProfileTracking>> &TrackingFields()
{
    using T = SProfileTracking;
    // Built in steps: the total, twelve keys per match type, the older key, then the remaining
    // counters. The older key has no write function, so it disappears on the next save: a document
    // with 4 under "QuickPlayBattlesWonDefense" and 9 under "QuickPlayBattlesWonDefence" loads as
    // 9, which is then saved under the newer key.
    static const std::vector<SField<T>> fields = []
    {
        std::vector<SField<T>> built = {{"QuickPlayBattlesWon", &T::QuickPlayBattlesWon}};
        const auto &keys = PerTypeKeys();
        for (std::int32_t type = 0; type < static_cast<std::int32_t>(kGameTypeNames.size()); ++type)
        {
            // The match type travels in arg, so one pair of functions serves the six types. With
            // no function for a missing value, an absent key leaves the profile's count alone.
            built.push_back({keys[type * 2].c_str(), SCustomField{ReadWonByType, WriteWonByType, nullptr, type}});
            built.push_back({keys[type * 2 + 1].c_str(), SCustomField{ReadLostByType, WriteLostByType, nullptr, type}});
        }
        // The key of older documents; read after the newer one, so it prevails.
        built.push_back(
            {"QuickPlayBattlesWonDefence", SCustomField{ReadWonByType, nullptr, nullptr, eGameType_Defense}});
        const std::vector<SField<T>> rest = {
            {"QuickPlayBattlesWonInRow", &T::QuickPlayBattlesWonInRow},
            {"QuickplayMaxBattlesWonInRow", &T::QuickplayMaxBattlesWonInRow},
            {"BattlesWon", &T::BattlesWon},
            {"BattlesLostInRow", &T::BattlesLostInRow},
            {"BattlesWonAgainstLowerScore", &T::BattlesWonAgainstLowerScore},
            {"BattlesWonAgainstHigherScore", &T::BattlesWonAgainstHigherScore},
            {"BattlesWonWithRandomLoadout", &T::BattlesWonWithRandomLoadout},
            {"BattlesWonUsingDecals", &T::BattlesWonUsingDecals},
            {"BattlesSinceAd", &T::BattlesSinceAd},
            {"BattlesSinceSignInPrompt", &T::BattlesSinceSignInPrompt},
            {"SignInPromptCount", &T::SignInPromptCount},
            {"TotalZorbsPopped", SCustomField{ReadPopped, WritePopped}},
            {"TotalZorbsSent", &T::TotalZorbsSent},
            {"TimesUsedBoosts", &T::TimesUsedBoosts},
            {"AttemptedAccountCreation", &T::AttemptedAccountCreation},
        };
        built.insert(built.end(), rest.begin(), rest.end());
        return built;
    }();
    return fields;
}

const std::vector<SField<SProfileFeatures>> &FeaturesFields()
{
    using F = SProfileFeatures;
    // ReadFeatures reads orders 0 and 1 in two separate calls, so a row with another order would
    // be written but not read.
    static const std::vector<SField<F>> fields = {
        {"NewFeatures", SCustomField{ReadNewFeatures, WriteNewFeatures}},
        {"TimeLimitItemFirstSeen", SCustomField{ReadFirstSeen, WriteFirstSeen}},
        {"LastDailySpin", &F::LastDailySpin},
        {"DailySpins", &F::DailySpins},
        {"SpinSeed", &F::SpinSeed, eFieldLoad::FreshDefault},
        {"LastSpinAdTokenAddTime", &F::LastSpinAdTokenAddTime},
        {"SpinAdTokens", &F::SpinAdTokens},
        {"LastFreeClubEntry", &F::LastFreeClubEntry},
        {"FreeClubRoomEntries", &F::FreeClubRoomEntries},
        {"ArenaTickets", SCustomField{ReadArenaTickets, WriteArenaTickets}},
        // Read after "AdTimer", which the last group writes.
        {"PubSubStamps", SCustomField{ReadStamps, WriteStamps}, eFieldLoad::Optional, 1},
    };
    return fields;
}

void WriteLevels(json_spirit::Object &document, SWriteState &state)
{
    json_spirit::Object levels;
    WriteTable(levels, LevelsFields(), state.profile->m_levels, state);
    document.emplace_back("Levels", std::move(levels));
}

void WriteItems(json_spirit::Object &document, SWriteState &state)
{
    json_spirit::Object items;
    // This call changes the profile as well, since the "StreamID" row stores a new digest in it.
    WriteTable(items, ItemsFields(), state.profile->m_items, state);
    document.emplace_back("Items", std::move(items));
}

void WriteUnlocks(json_spirit::Object &document, SWriteState &state)
{
    json_spirit::Object unlocks;
    WriteTable(unlocks, UnlocksFields(), state.profile->m_unlocks, state);
    document.emplace_back("Unlocks", std::move(unlocks));
    // The object carries no data, but it has to be written: ReadUpgrades refuses a document
    // without it.
    document.emplace_back("Upgrades", json_spirit::Object());
}

void WriteTracking(json_spirit::Object &document, SWriteState &state)
{
    json_spirit::Object tracking;
    WriteTable(tracking, TrackingFields(), state.profile->m_tracking, state);
    document.emplace_back("AchievementAndScoreTracking", std::move(tracking));
    // Progress is a member of the top-level object, beside the tracking section and not inside it,
    // and ReadTracking looks for it there.
    document.emplace_back("AchievementProgressObject", WriteProgress(state, 0));
}

void WriteFeatures(json_spirit::Object &document, SWriteState &state)
{
    // These fields have no section object around them; they go directly into the top-level object.
    // Their keys must therefore not clash with those of other sections.
    WriteTable(document, FeaturesFields(), state.profile->m_features, state);
}

void ReadLevels(const json_spirit::mObject &document, SReadState &state)
{
    const json_spirit::mObject &object = RequireObject(document, "Levels");
    CPlayerProfileV1 &profile = *state.profile;
    // The counters reach the profile together, once the texts and flags have been read.
    SProfileLevels held = profile.m_levels;
    // The held copy starts from the profile, so an optional counter without a fallback keeps its
    // old value when it is copied back. A missing required counter throws here, before the
    // profile's levels have been changed.
    ReadTable(object, LevelsFields(), held, state, kLevelsCounters, kLevelsCounters);
    // A refused text or flag throws while the new counters are still held aside, so the profile
    // keeps its old ones. Texts stored earlier in this pass stay.
    ReadTable(object, LevelsFields(), profile.m_levels, state, kLevelsTexts, kLevelsTexts);
    for (const SField<SProfileLevels> &field : LevelsFields())
    {
        if (field.readOrder != kLevelsCounters)
            continue;
        // Just the 64-bit unsigned members are copied back. A field of another type given the
        // counters' read order would be read into the held copy and then lost, so such a field
        // needs a different order.
        if (const auto *member = std::get_if<std::uint64_t SProfileLevels::*>(&field.member))
            profile.m_levels.*(*member) = held.*(*member);
    }
    // Has to follow the copy loop, because a missing "Played" is worked out from the profile's new
    // wins and losses.
    ReadTable(object, LevelsFields(), profile.m_levels, state, kLevelsPlayed, kLevelsAvatar);
    // A copy, so whatever changes the profile's counters later in the load does not alter what was
    // recorded here.
    state.levelsAfterRead = profile.m_levels;
}

void ReadUnlocks(const json_spirit::mObject &document, SReadState &state)
{
    ReadTable(RequireObject(document, "Unlocks"), UnlocksFields(), state.profile->m_unlocks, state);
}

void ReadItems(const json_spirit::mObject &document, SReadState &state)
{
    ReadTable(RequireObject(document, "Items"), ItemsFields(), state.profile->m_items, state);
}

// Checks just that the member exists and is an object; its content is ignored, in keeping with the
// empty object that WriteUnlocks puts there.
void ReadUpgrades(const json_spirit::mObject &document, SReadState &) { RequireObject(document, "Upgrades"); }

void ReadTracking(const json_spirit::mObject &document, SReadState &state)
{
    SProfileTracking &tracking = state.profile->m_tracking;
    ReadTable(RequireObject(document, "AchievementAndScoreTracking"), TrackingFields(), tracking, state);
    // Keeps the best streak at or above the current one, whatever the document says: a current
    // streak of 8 with a maximum of 5 gives 8. It must run after the table has been read, when
    // both values are final.
    tracking.QuickplayMaxBattlesWonInRow =
        std::max(tracking.QuickplayMaxBattlesWonInRow, tracking.QuickPlayBattlesWonInRow);
    const json_spirit::mValue *progress = FindMember(document, "AchievementProgressObject");
    if (progress == nullptr)
        ThrowMissing("AchievementProgressObject");
    // The tracking counters are already in the profile by now, so a bad progress entry ends the
    // load with them changed.
    ReadProgress("AchievementProgressObject", *progress, state, 0);
}

void ReadFeatures(const json_spirit::mObject &document, SReadState &state)
{
    // The two passes leave room for the ad timer between them. If the timer is refused, the
    // features above are already stored but the stamps are still untouched.
    ReadTable(document, FeaturesFields(), state.profile->m_features, state, 0, 0);
    ReadAdTimer(document, state);
    ReadTable(document, FeaturesFields(), state.profile->m_features, state, 1, 1);
}
} // namespace ProfileDocument
