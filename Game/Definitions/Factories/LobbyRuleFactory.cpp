/*
 * Builds the rules of one lobby and lists the maps a room offers. InitialiseLobbyRules orders the
 * mode names from general to specific, resolves them as a stack, lays the room's own rule object
 * on top and then adjusts the finished product with tournament, private-match and room values.
 * Create reads a single layer over a copy of the base record, led by the kKeys table.
 * GetAvailableTracks can then take the finished rules as one of its map filters.
 */
#include "Game/Definitions/Factories/LobbyRuleFactory.h"

#include "Game/Definitions/Data/TrackList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <algorithm>
#include <memory>
#include <variant>

namespace
{
using tMember = std::variant<bool SLobbyRulesInfo::*, std::int32_t SLobbyRulesInfo::*, float SLobbyRulesInfo::*,
                             std::string SLobbyRulesInfo::*, std::vector<std::string> SLobbyRulesInfo::*>;

// Keys read through a tower name table rather than as plain values.
enum eTowerKey
{
    kTowerKey_ForcedLastTower,
    kTowerKey_LockedTowers,
    kTowerKey_ForcedTowers,
    kTowerKey_RandomTowerSlotInfo,
};

// One row of the key table. The target is either a member pointer, whose type decides how the
// value is read, or a tower key handled by the switch in Create. A new plain key needs just a row;
// a new tower key needs a case there as well.
struct SKey
{
    const char *name;
    std::variant<tMember, eTowerKey> target;
};

// Every key of a "LobbyRules" object, in reading order: a bad value ends the layer there.
const SKey kKeys[] = {
    {"RecordGame", &SLobbyRulesInfo::recordGame},
    {"CanSpy", &SLobbyRulesInfo::canSpy},
    {"CanSkipMap", &SLobbyRulesInfo::canSkipMap},
    {"CanChooseMap", &SLobbyRulesInfo::canChooseMap},
    {"CanRandomiseTowers", &SLobbyRulesInfo::canRandomiseTowers},
    {"ForceRandomiseTowers", &SLobbyRulesInfo::forceRandomiseTowers},
    {"ForceRandomiseTowersSame", &SLobbyRulesInfo::forceRandomiseTowersSame},
    {"ForceRandomisePowersSame", &SLobbyRulesInfo::forceRandomisePowersSame},
    {"CanRollLottery", &SLobbyRulesInfo::canRollLottery},
    {"ShouldShowMedallions", &SLobbyRulesInfo::shouldShowMedallions},
    {"DisablePowers", &SLobbyRulesInfo::disablePowers},
    {"ShouldAllowRaziriFarmer", &SLobbyRulesInfo::shouldAllowRaziriFarmer},
    {"ShouldShowOpponentsTowers", &SLobbyRulesInfo::shouldShowOpponentsTowers},
    {"CanVetoOpponentsTowers", &SLobbyRulesInfo::canVetoOpponentsTowers},
    {"VetoOpponentsTowersCount", &SLobbyRulesInfo::vetoOpponentsTowersCount},
    {"ShouldForceSameLastTower", &SLobbyRulesInfo::shouldForceSameLastTower},
    {"UseCustomMapBorder", &SLobbyRulesInfo::useCustomMapBorder},
    {"HasOpponent", &SLobbyRulesInfo::hasOpponent},
    {"HasLiveOpponent", &SLobbyRulesInfo::hasLiveOpponent},
    {"UseTimer", &SLobbyRulesInfo::useTimer},
    {"AllowRematch", &SLobbyRulesInfo::allowRematch},
    {"LoadoutType", &SLobbyRulesInfo::loadoutType},
    {"OpponentName", &SLobbyRulesInfo::opponentName},
    {"OpponentDecal", &SLobbyRulesInfo::opponentDecal},
    {"OpponentProfileSkin", &SLobbyRulesInfo::opponentProfileSkin},
    {"ForcedLastTower", kTowerKey_ForcedLastTower},
    {"CostToQuit", &SLobbyRulesInfo::costToQuit},
    {"CostToSpy", &SLobbyRulesInfo::costToSpy},
    {"CostToSkipMap", &SLobbyRulesInfo::costToSkipMap},
    {"CostToRollLottery", &SLobbyRulesInfo::costToRollLottery},
    {"CostToRerollLottery", &SLobbyRulesInfo::costToRerollLottery},
    {"Countdown", &SLobbyRulesInfo::countdown},
    {"MaxMapSkips", &SLobbyRulesInfo::maxMapSkips},
    {"MaxLotteryRolls", &SLobbyRulesInfo::maxLotteryRolls},
    {"SelectableTowerCount", &SLobbyRulesInfo::selectableTowerCount},
    {"StartingRound", &SLobbyRulesInfo::startingRound},
    {"StartingMoney", &SLobbyRulesInfo::startingMoney},
    {"MapSkipTimeLimit", &SLobbyRulesInfo::mapSkipTimeLimit},
    {"ShowOpponentOnlineStatus", &SLobbyRulesInfo::showOpponentOnlineStatus},
    {"SendPlayerStatsRequest", &SLobbyRulesInfo::sendPlayerStatsRequest},
    {"AllowQuitOnWaitToJoin", &SLobbyRulesInfo::allowQuitOnWaitToJoin},
    {"WaitOnClientJoin", &SLobbyRulesInfo::waitOnClientJoin},
    {"AwardLossOnQuit", &SLobbyRulesInfo::awardLossOnQuit},
    {"AwardWinOnOpponentQuit", &SLobbyRulesInfo::awardWinOnOpponentQuit},
    {"UnlockAllTowers", &SLobbyRulesInfo::unlockAllTowers},
    {"AllowEditDeck", &SLobbyRulesInfo::allowEditDeck},
    {"LockedTowers", kTowerKey_LockedTowers},
    {"ForcedTowers", kTowerKey_ForcedTowers},
    {"BannedPowers", &SLobbyRulesInfo::bannedPowers},
    {"MaximumPowers", &SLobbyRulesInfo::maximumPowers},
    {"ForcedPowers", &SLobbyRulesInfo::forcedPowers},
    {"SelectableTrackList", &SLobbyRulesInfo::selectableTrackList},
    {"RandomTowerSlotInfo", kTowerKey_RandomTowerSlotInfo},
};

const char *const kBoostPowers[] = {"TowerPower_Boost", "ZorbPower_Boost", "TrackPower_RedHotSpikes"};
// The first two names also serve as the mark by which a boosts-only tournament tells that the mode
// asked for mega boosts.
const char *const kMegaBoostPowers[] = {"TowerPower_MegaBoost", "ZorbPower_MegaBoost", "TrackPower_RedHotSpikes"};
// Takes the place of a forced power that can't be found, so the powers after it keep their
// positions.
constexpr const char *kBlankPower = "BLANK";

std::uint64_t TowerFlag(const std::string &name)
{
    return TypeNames::Towers().StringToFlag(FlagNames::kTowerTable_TowerType, name);
}

// The names a tower-name key lists; a single name counts as a list of one.
std::vector<std::string> ReadNames(JSON_PropertyReader &reader, const char *key)
{
    // The raw value is looked at first, because a lone string is not an array and can't be read as
    // a list. "A" gives {"A"}, and an absent key gives an empty list.
    std::vector<std::string> names;
    const json_spirit::mValue *value = nullptr;
    if (reader.properties != nullptr)
    {
        const auto found = reader.properties->find(key);
        value = found == reader.properties->end() ? nullptr : &found->second;
    }
    if (value != nullptr && value->type() == json_spirit::str_type)
        names.push_back(value->get_str());
    else
        reader.TryRead(key, names);
    return names;
}

// The strings of the array; other elements are skipped.
std::vector<std::string> Strings(const json_spirit::mValue *array)
{
    std::vector<std::string> names;
    if (array == nullptr || array->type() != json_spirit::array_type)
        return names;
    for (const json_spirit::mValue &element : array->get_array())
    {
        if (element.type() == json_spirit::str_type)
            names.push_back(element.get_str());
    }
    return names;
}

// Null both for a missing key and for a value that is not an object, so a lookup needs no type
// test first. The result points into the object passed in and must not outlive it.
const json_spirit::mValue *Member(const json_spirit::mValue &object, const char *key)
{
    if (object.type() != json_spirit::obj_type)
        return nullptr;
    const auto found = object.get_obj().find(key);
    return found == object.get_obj().end() ? nullptr : &found->second;
}

bool StartsWith(const std::vector<std::string> &names, const char *first, const char *second)
{
    // The size test comes first, so a list with fewer than two names is false and is never
    // indexed.
    return names.size() >= 2 && names[0] == first && names[1] == second;
}

template <std::size_t N>
std::vector<std::string> NameList(const char *const (&names)[N])
{
    return std::vector<std::string>(std::begin(names), std::end(names));
}

// The mode of each rule name; empty names are skipped, and names that are no safe file name are refused
// (logged) without ending the stack.
void AddRuleLayers(const std::vector<std::string> &rules, std::vector<std::string> &stack)
{
    for (const std::string &rule : rules)
    {
        if (rule.empty())
            continue;
        std::string mode = ModeName::FromRuleName(rule);
        if (!mode.empty())
            stack.push_back(std::move(mode));
    }
}

// Null (logged) without a list, before the list is initialised, or past its end: with 3 rooms, 0
// to 2 are accepted. The tests must stay in this order, as each relies on the one before it.
RoomInfo *RoomAt(CRoomDataList *rooms, std::uint32_t roomIndex)
{
    if (rooms == nullptr || !rooms->IsInitialised() || roomIndex >= rooms->GetCount())
    {
        QX_PRINT("Room index %u is not in the room list", roomIndex);
        return nullptr;
    }
    return rooms->GetInfo(roomIndex);
}
}

SLobbyRulesInfo *CLobbyRuleFactory::Create(const json_spirit::mObject &definition)
{
    // Starting from a copy of the base record is what lets a layer name just the keys it changes.
    auto *info = m_pBaseRecord == nullptr ? new SLobbyRulesInfo : new SLobbyRulesInfo(*m_pBaseRecord);
    JSON_PropertyReader &reader = m_propertyReader;
    reader.Reset();
    try
    {
        reader.properties = &definition;
        json_spirit::mObject section;
        if (!reader.TryRead("LobbyRules", section))
        {
            reader.Reset();
            return info;
        }
        reader.properties = &section;
        for (const SKey &key : kKeys)
        {
            if (const tMember *member = std::get_if<tMember>(&key.target))
            {
                // The visitor is compiled once for each member type in tMember, so TryRead gets a
                // reference of the field's real type.
                std::visit([&](auto field) { reader.TryRead(key.name, info->*field); }, *member);
                continue;
            }
            switch (std::get<eTowerKey>(key.target))
            {
            case kTowerKey_ForcedLastTower:
            {
                std::string name;
                // An empty name counts as not set and leaves the tower chosen by a lower layer.
                if (reader.TryRead(key.name, name) && !name.empty())
                    info->forcedLastTower = TowerFlag(name);
                break;
            }
            case kTowerKey_LockedTowers:
                // Bits are added to those of the base, so a layer can lock more towers but can't
                // unlock one: base 01 and layer 10 give 11. The forced towers below work the same
                // way, whereas the forced last tower is replaced.
                for (const std::string &name : ReadNames(reader, key.name))
                    info->lockedTowers |= TowerFlag(name);
                break;
            case kTowerKey_ForcedTowers:
                for (const std::string &name : ReadNames(reader, key.name))
                    info->forcedTowers |= TowerFlag(name);
                break;
            case kTowerKey_RandomTowerSlotInfo:
            {
                json_spirit::mArray elements;
                if (reader.TryRead(key.name, elements))
                    ReadRandomTowerSlots(elements, *info);
                // ReadRandomTowerSlots leaves the shared reader on a local element of its own. The
                // key is the last row of kKeys, but a row added after it would depend on the
                // reader being aimed at the section again.
                reader.Reset();
                reader.properties = &section;
                break;
            }
            }
        }
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
    }
    // Runs after an error too, since the reader would otherwise keep a pointer to the destroyed
    // section.
    reader.Reset();
    return info;
}

void CLobbyRuleFactory::ReadRandomTowerSlots(const json_spirit::mArray &elements, SLobbyRulesInfo &info)
{
    if (elements.size() > SLobbyRulesInfo::kRandomTowerSlotCount)
        QX_PRINT("RandomTowerSlotInfo holds %zu slots; the slots past %zu are ignored", elements.size(),
                 SLobbyRulesInfo::kRandomTowerSlotCount);
    JSON_PropertyReader &reader = m_propertyReader;
    // Slots past the count keep the base's values: an array of 2 replaces slots 0 and 1 and
    // nothing else.
    const std::size_t count = std::min(elements.size(), SLobbyRulesInfo::kRandomTowerSlotCount);
    for (std::size_t slot = 0; slot < count; ++slot)
    {
        json_spirit::mObject element;
        // The reader alternates between the array, to fetch the element, and the element, to read
        // its keys, so both switches are needed on every pass.
        reader.Reset();
        reader.propertyArray = &elements;
        reader.Read(static_cast<int>(slot), element);
        reader.Reset();
        reader.properties = &element;
        // Starts from the defaults, not from the base's slot, so a key left out of an element
        // falls back to its default. A bad value throws before the assignment below, and the slot
        // then keeps what it had.
        SRandomTowerSlotInfo read;
        reader.TryRead("MinCost", read.minCost);
        reader.TryRead("MaxCost", read.maxCost);
        reader.TryRead("CamoDetect", read.camoDetect);
        reader.TryRead("LeadPopping", read.leadPopping);
        info.randomTowerSlotInfo[slot] = read;
    }
}

CLobbyRules *CLobbyRuleFactory::Instantiate(SLobbyRulesInfo *info)
{
    if (info == nullptr)
    {
        QX_PRINT("Instantiate received NULL pointer");
        return nullptr;
    }
    // The caller owns the product.
    return new CLobbyRules(*info);
}

CLobbyRules *CLobbyRuleFactory::InstantiateFromObject(const json_spirit::mObject &object, const std::string &name)
{
    // Lays the object on top of the layers already resolved, so its values win over those of the
    // mode files.
    SLobbyRulesInfo *info = AddObjectLayer(object, name);
    return info == nullptr ? nullptr : Instantiate(info);
}

// Returns a product the caller owns, or null if none could be made. A missing room, rule set or
// tournament is not an error; its layers and adjustments are just left out.
CLobbyRules *CLobbyRuleFactory::InitialiseLobbyRules(const SLobbySystems &systems, eGameModes gameMode,
                                                     std::uint32_t roomIndex, bool privateMatch,
                                                     const Tournament::STournamentData *tournament,
                                                     const Tournament::SBracketPosition &position,
                                                     const RoomInfo *roomCopy)
{
    // A factory of its own for each call, so no layers are carried over from one lobby to the
    // next.
    CLobbyRuleFactory factory;
    factory.Equip(nullptr, nullptr, systems.fileAccess);
    factory.SetRuleSetList(systems.ruleSets);
    // Order matters from here to ResolveStack, because a later layer overrides an earlier one:
    // default, game mode, rule set, room, private match.
    std::vector<std::string> stack = {"Default/Default.mode",
                                      "Modes/" + GameTypeToString(static_cast<eGameType>(gameMode)) + ".mode"};

    // A lobby's own copy of the room (a custom room changed by its host's data) stands for the listed one.
    const RoomInfo *room = roomCopy != nullptr ? roomCopy : RoomAt(systems.rooms, roomIndex);
    const SRuleSetInfo *ruleSet = nullptr;
    // The default rule set is used only when there is no room. A room whose rule set can't be
    // found gets none, and its stack goes on with the default and game mode layers.
    if (systems.ruleSets != nullptr)
        ruleSet = room != nullptr ? systems.ruleSets->GetInfo(room->ruleSet) : systems.ruleSets->GetDefaultRules();
    if (ruleSet == nullptr)
        QX_PRINT("Rule set could not be found ... just using default!");
    else
    {
        AddRuleLayers(ruleSet->rules, stack);
    }
    if (room != nullptr)
        AddRuleLayers(room->additionalRuleNames, stack);
    if (privateMatch)
        stack.push_back("Modes/Private.mode");
    factory.ResolveStack(stack);

    // Without a room this is an empty object; the layer is still added, since the product is made
    // from it.
    const json_spirit::mObject additionalRules = room != nullptr ? room->additionalRules : json_spirit::mObject();
    // Held by a unique_ptr until the end, so the product is freed if anything below throws.
    std::unique_ptr<CLobbyRules> product(factory.InstantiateFromObject(additionalRules, "AdditionalRules"));
    if (product == nullptr)
        return nullptr;
    // Everything below edits the product after all layers are read, so these changes win over any
    // mode file.
    SLobbyRulesInfo &values = product->m_values;

    if (tournament != nullptr && tournament->IsValid())
    {
        const Tournament::STournamentRules &rules = tournament->rules;
        // The tournament can only take away here: powers that a layer disabled stay disabled when
        // arePowersEnabled is true, and the same goes for the lottery.
        if (!rules.arePowersEnabled)
            values.disablePowers = true;
        if (!rules.fourthTower)
            values.canRollLottery = false;
        if (rules.boostsOnly)
        {
            // The layers' forced powers are read before they are replaced. If they begin with the
            // two mega boosts, the mega list is used, otherwise the plain one; a third name from
            // the layers is lost either way.
            const bool mega = StartsWith(values.forcedPowers, kMegaBoostPowers[0], kMegaBoostPowers[1]);
            values.forcedPowers = mega ? NameList(kMegaBoostPowers) : NameList(kBoostPowers);
        }
        values.lockedTowers |= rules.restrictedTowerMask;
        // A negative round means no map is added. It has to be ruled out before the cast, which
        // would turn -1 into a huge index. With 3 maps, round 2 takes the last one and round 3 is
        // logged.
        if (position.round >= 0)
        {
            const auto round = static_cast<std::size_t>(position.round);
            if (round < rules.maps.size())
                product->AddSelectableTrack(rules.maps[round]);
            else
                QX_PRINT("Tournament round %d has no map", position.round);
        }
    }
    // Tested after the tournament's map is added, because that map can be what brings the count to
    // 1. With a single track there is nothing to skip to.
    if (product->GetSelectableTrackCount() == 1)
        values.canSkipMap = false;
    if (privateMatch)
        values.canSkipMap = false;
    if (room != nullptr)
    {
        // Added to the towers already locked by the layers and the tournament; none is unlocked
        // here.
        for (const std::string &tower : room->restrictedTowers)
            values.lockedTowers |= TowerFlag(tower);
        // Comes after the tournament step, so a room's own list replaces even the boosts chosen
        // there. An empty list leaves the earlier choice in place.
        if (!room->forcedPowers.empty())
        {
            // A copy, because names that can't be found are overwritten and the room's record must
            // stay as it was.
            std::vector<std::string> forced = room->forcedPowers;
            for (std::string &name : forced)
            {
                const std::uint64_t type =
                    systems.powers == nullptr ? 0 : systems.powers->StringToFlag(FlagNames::kPowerTable_PowerName, name);
                // Without a power list every name becomes the blank one. The null test comes
                // first, so the list isn't touched in that case.
                if (systems.powers == nullptr || systems.powers->GetInfoForType(type) == nullptr)
                {
                    QX_PRINT("Invalid power: '%s'", name.c_str());
                    name = kBlankPower;
                }
            }
            values.forcedPowers = std::move(forced);
        }
    }
    return product.release();
}

// One filter at most decides for a track: the room's specific maps, else the rules' selectable
// list, else the exclusive maps of the settings. With none of them every track is offered. The
// result is empty without a room or a track list.
SAvailableTracks CLobbyRuleFactory::GetAvailableTracks(const SLobbySystems &systems, const CLobbyRules *rules,
                                                       std::uint32_t roomIndex, bool privateMatch)
{
    SAvailableTracks available;
    const RoomInfo *room = RoomAt(systems.rooms, roomIndex);
    if (room == nullptr || systems.tracks == nullptr)
        return available;
    // Kept in a local for the whole method, since exclusiveMaps and privateMatches point into it.
    const json_spirit::mValue settings = QXSKUSettings::Instance().GetSetting("settings", false);
    // A copy, so the room types added for a private match don't end up in the room's record.
    std::set<std::string> roomTypes = room->roomTypes;
    if (privateMatch)
    {
        const json_spirit::mValue *privateMatches = Member(settings, "private_matches");
        for (const std::string &type :
             Strings(privateMatches == nullptr ? nullptr : Member(*privateMatches, "private_match_room_types")))
            roomTypes.insert(type);
    }
    const json_spirit::mValue *exclusiveMaps = Member(settings, "exclusiveMaps");
    for (const STrack &track : systems.tracks->GetTracks())
    {
        bool offered = true;
        if (!room->specificMaps.empty())
            offered = room->specificMaps.count(track.name) != 0;
        else if (rules != nullptr && rules->HasSelectableTrackList())
            offered = rules->IsTrackSelectable(track.name);
        else if (exclusiveMaps != nullptr)
        {
            // The room must have every type listed for the track: a track listing A and B is not
            // offered to a room that has only A. A track with no entry gives an empty list and
            // stays offered.
            for (const std::string &type : Strings(Member(*exclusiveMaps, track.name.c_str())))
                offered = offered && roomTypes.count(type) != 0;
        }
        if (!offered)
            continue;
        // The names keep the order of the track list; the display names are looked up by track
        // name.
        available.trackNames.push_back(track.name);
        available.displayNames[track.name] = track.displayName;
    }
    return available;
}
