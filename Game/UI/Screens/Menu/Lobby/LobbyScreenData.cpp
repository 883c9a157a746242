/*
 * Builds the record a lobby opens with, for matched, private, training, sandbox and offline play,
 * and works out which powers the local player brings. Each builder fills two player slots, with
 * the local player at index 1 - opponentIndex, and then has the loadout computed from the
 * profile's power trees and the optional lobby rules. That computation applies bans, forced powers
 * and a random top-up in turn. Two random sources are kept apart: one seeded from the match id, so
 * both devices reach the same shared powers, and one local to the process for the top-up. Match
 * data and opponentIndex must therefore be set before the powers are.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"

#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/PowerTreesModule.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace
{
// Both bounds are inclusive, so a loadout draws on the five categories 2 to 6.
constexpr std::uint64_t kFirstLoadoutCategory = 2;
constexpr std::uint64_t kLastLoadoutCategory = 6;
// Category 1 holds powers that are never offered in a match.
constexpr std::uint64_t kHiddenCategory = 1;
// The number of forced and shared powers aimed at together: each name the rules already force
// leaves one fewer to draw.
constexpr std::size_t kSharedPowerCount = 3;
// A category with a costed power ends its draws long before this; the bound keeps a bad definition set from
// hanging the lobby, and both devices stop at the same draw.
constexpr std::size_t kMaxDrawsPerCategory = 1000;

// Goes from name to flag to definition. A name without a definition gives nullopt, and callers
// then treat it as having no category: it blocks none, and the top-up skips it.
std::optional<std::uint64_t> CategoryOf(CPowerFactory &powers, const std::string &name)
{
    const SPowerInfo *info = powers.GetInfoForType(powers.StringToFlag(FlagNames::kPowerTable_PowerName, name));
    if (info == nullptr)
        return std::nullopt;
    return info->category;
}

// Names come back in slot order, not sorted; GetLocalPowerLoadout keeps that order for the loadout
// and sorts its own copy later.
std::vector<std::string> PlayerSelection(CPowerFactory &powers, const CPowerTreesModule &trees)
{
    std::vector<std::string> selection;
    for (std::uint32_t slot = 0; slot < CPowerTreesModule::kSlotCount; ++slot)
    {
        const std::uint64_t category = trees.GetPowerCategoryForSlot(slot);
        if (category < kFirstLoadoutCategory)
            continue;
        // 0 is an empty slot here, not power id 0.
        const std::uint64_t power = trees.GetPowerSelectedForCategory(category);
        if (power != 0)
            selection.push_back(powers.FlagToString(FlagNames::kPowerTable_PowerName, power));
    }
    return selection;
}

// Grouped by ascending category, so the result must be sorted by name before SortedDifference can
// use it.
std::vector<std::string> UnlockedPowers(CPowerFactory &powers, const CPowerTreesModule &trees)
{
    std::vector<std::string> unlocked;
    for (std::uint64_t category = kFirstLoadoutCategory; category <= kLastLoadoutCategory; ++category)
        for (const std::uint64_t power : trees.GetPowersUnlockedForCategory(category))
            if (power != 0)
                unlocked.push_back(powers.FlagToString(FlagNames::kPowerTable_PowerName, power));
    return unlocked;
}

// Both inputs must be sorted ascending, as std::set_difference requires. Duplicates cancel one for
// one: {A, A, B} less {A} leaves {A, B}.
std::vector<std::string> SortedDifference(const std::vector<std::string> &from, const std::vector<std::string> &less)
{
    std::vector<std::string> result;
    std::set_difference(from.begin(), from.end(), less.begin(), less.end(), std::back_inserter(result));
    return result;
}

// The player's own powers go to the front of the shuffled pool, keeping their sorted order among themselves.
void OfferSelectionFirst(std::vector<std::string> &pool, const std::vector<std::string> &sortedSelection)
{
    // Entries before front are already placed. With pool C, A, D, B and selection B, D, the first
    // pass gives B, C, A, D and the second B, D, C, A.
    std::size_t front = 0;
    for (const std::string &name : sortedSelection)
    {
        // The search starts at front so that a placed name is not found again. Names that were
        // banned, forced or not unlocked are missing from the pool and are passed over.
        const auto found = std::find(pool.begin() + static_cast<std::ptrdiff_t>(front), pool.end(), name);
        if (found == pool.end())
            continue;
        // Rotating rather than swapping moves the found name forward by shifting the ones between,
        // so the rest keep their shuffled order.
        std::rotate(pool.begin() + static_cast<std::ptrdiff_t>(front), found, found + 1);
        ++front;
    }
}
} // namespace

namespace LobbyPowers
{
// Multiplies by 33 and xors in each byte, wrapping at 32 bits. For "ab": 0 becomes 97, then 97 *
// 33 = 3201, and 3201 xor 98 = 3299. An empty id hashes to 0. The result seeds the shared draw, so
// any change here must reach both devices of a match together.
std::uint32_t HashMatchID(const std::string &matchId)
{
    std::uint32_t hash = 0;
    for (const char byte : matchId)
    {
        // Whether plain char is signed depends on the platform. Forcing it to signed makes a byte
        // such as 0xE9 widen to 0xFFFFFFE9 everywhere, so devices of different kinds get the same
        // seed.
        const auto value = static_cast<std::int8_t>(byte);
        hash = (hash * 33u) ^ static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    }
    return hash;
}

// Picks powers for the categories the forced names leave free, in two stages: drop random
// categories until the wanted number is left, then draw one costed power from each. The order and
// number of generator calls are part of the agreement between the two devices; an extra, missing
// or moved call changes every later pick.
std::vector<std::string> DrawSharedPowers(CPowerFactory &powers, const std::vector<std::string> &forced,
                                          const std::string &matchId)
{
    // Both devices draw from every listed power, whatever each has read so far.
    powers.EnsureCacheListLoaded();
    // The standard fixes the output sequence of mt19937 but not that of its distributions, so the
    // draws below take the raw output modulo the size instead of using uniform_int_distribution.
    std::mt19937 generator(HashMatchID(matchId));
    std::vector<std::uint64_t> taken;
    for (const std::string &name : forced)
        if (const std::optional<std::uint64_t> category = CategoryOf(powers, name))
            taken.push_back(*category);
    std::vector<std::uint64_t> candidates;
    for (std::uint64_t category = kFirstLoadoutCategory; category <= kLastLoadoutCategory; ++category)
        if (std::find(taken.begin(), taken.end(), category) == taken.end())
            candidates.push_back(category);
    // Signed, because more than three names may be forced. Two forced names in categories 2 and 5
    // leave candidates 3, 4, 6 and a wanted count of 1, so two are dropped. Four forced names give
    // -1, and the loop below empties the list. A forced name without a category still counts here.
    const auto wanted = static_cast<std::int64_t>(kSharedPowerCount) - static_cast<std::int64_t>(forced.size());
    // Takes one generator output per removal. Erasing keeps the remaining categories ascending,
    // which fixes the order of the power draws. The emptiness test comes first because a negative
    // wanted count would otherwise lead to a modulo by zero.
    while (!candidates.empty() && static_cast<std::int64_t>(candidates.size()) > wanted)
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(generator() % candidates.size()));

    std::vector<std::string> drawn;
    for (const std::uint64_t category : candidates)
    {
        std::vector<SPowerInfo *> inCategory = powers.GetPowersInCategory(static_cast<std::uint32_t>(category));
        // By power type, name order breaking a tie: the same on every device, whatever order it read them in.
        std::stable_sort(inCategory.begin(), inCategory.end(),
                         [](const SPowerInfo *a, const SPowerInfo *b) { return a->typeName < b->typeName; });
        // Also false for an empty category, so the skip below keeps the modulo by the category's
        // size from dividing by zero. Skipping uses up no generator output.
        const bool anyCosted = std::any_of(inCategory.begin(), inCategory.end(),
                                           [](const SPowerInfo *info) { return info->unlockCost != 0; });
        if (!anyCosted)
            continue;
        for (std::size_t draw = 0; draw < kMaxDrawsPerCategory; ++draw)
        {
            const SPowerInfo *pick = inCategory[generator() % inCategory.size()];
            // A power that costs nothing is rejected and drawn again. Each rejection still
            // consumes an output, so both devices must hold the same costs as well as the same
            // list.
            if (pick->unlockCost == 0)
                continue;
            drawn.push_back(powers.FlagToString(FlagNames::kPowerTable_PowerName, pick->typeName));
            break;
        }
    }
    return drawn;
}

// Starts from the player's selection, removes banned powers, lets forced powers replace what is
// left, then fills free places from the unlocked powers up to the rules' maximum. The top-up
// generator is passed in, so a caller controls the random part. Without powers or trees the
// loadout is empty and unchanged; without rules it is the plain selection.
SLocalPowerLoadout GetLocalPowerLoadout(const SPowerLoadoutSources &sources, const CLobbyRules *rules,
                                        const std::string &matchId, std::mt19937 &topUp)
{
    SLocalPowerLoadout loadout;
    if (sources.powers == nullptr || sources.trees == nullptr)
        return loadout;
    CPowerFactory &powers = *sources.powers;
    // The hidden powers banned below are all the listed ones, not only those read so far.
    powers.EnsureCacheListLoaded();
    std::vector<std::string> selection = PlayerSelection(powers, *sources.trees);
    loadout.names = selection;
    if (rules == nullptr)
        return loadout;
    const SLobbyRulesInfo &values = rules->m_values;

    std::vector<std::string> unlocked = UnlockedPowers(powers, *sources.trees);
    std::vector<std::string> banned = values.bannedPowers;
    std::vector<std::string> forced = values.forcedPowers;
    // The draw sees only the rules' own forced names, so its input is the same on both devices.
    // Its picks are appended and from here on count as forced.
    if (values.forceRandomisePowersSame)
    {
        const std::vector<std::string> shared = DrawSharedPowers(powers, forced, matchId);
        forced.insert(forced.end(), shared.begin(), shared.end());
    }
    for (const SPowerInfo *hidden : powers.GetPowersInCategory(static_cast<std::uint32_t>(kHiddenCategory)))
        banned.push_back(powers.FlagToString(FlagNames::kPowerTable_PowerName, hidden->typeName));

    const auto isBanned = [&banned](const std::string &name)
    { return std::find(banned.begin(), banned.end(), name) != banned.end(); };
    // The size comparison detects whether a ban removed something. When the shared randomising
    // flag is set, this is the only step that decides the changed flag.
    const std::size_t before = loadout.names.size();
    loadout.names.erase(std::remove_if(loadout.names.begin(), loadout.names.end(), isBanned), loadout.names.end());
    loadout.changed = loadout.names.size() != before;
    // Forced powers replace the whole remaining selection instead of joining it. The player's own
    // picks can return through the top-up, where they are offered first.
    if (!forced.empty())
        loadout.names = forced;

    // The clamp comes before the cast because a negative maximum would turn into a huge unsigned
    // number. The maximum only limits the top-up: a longer selection or forced list is not cut.
    const auto maximum = static_cast<std::size_t>(std::max(values.maximumPowers, 0));
    if (loadout.names.size() < maximum)
    {
        // Categories already filled; the top-up adds at most one power to each remaining one.
        std::vector<std::uint64_t> used;
        for (const std::string &name : loadout.names)
            if (const std::optional<std::uint64_t> category = CategoryOf(powers, name))
                used.push_back(*category);
        // SortedDifference needs all these lists in order. The loadout took its copy of the forced
        // names earlier, so it keeps their original order.
        std::sort(unlocked.begin(), unlocked.end());
        std::sort(banned.begin(), banned.end());
        std::sort(forced.begin(), forced.end());
        std::sort(selection.begin(), selection.end());
        // Unlocked powers that are neither banned nor forced. Selected names already in the
        // loadout stay in the pool, but the loop below skips them because their category is used.
        std::vector<std::string> pool = SortedDifference(SortedDifference(unlocked, banned), forced);
        std::shuffle(pool.begin(), pool.end(), topUp);
        OfferSelectionFirst(pool, selection);
        // With a maximum of 3, category 2 used by one power and a pool in categories 2, 4, 5, 6,
        // the first is skipped, the next two are added and the loop stops. If the pool runs out
        // first, the loadout stays shorter than the maximum.
        for (const std::string &name : pool)
        {
            if (loadout.names.size() >= maximum)
                break;
            const std::optional<std::uint64_t> category = CategoryOf(powers, name);
            if (!category || std::find(used.begin(), used.end(), *category) != used.end())
                continue;
            loadout.names.push_back(name);
            used.push_back(*category);
        }
    }
    // The selection was sorted above when the top-up ran, so it is compared in that order then.
    if (!values.forceRandomisePowersSame && loadout.names != selection)
        loadout.changed = true;
    return loadout;
}

// Takes the sources from the game's pointers and tops up from the process-wide generator. No
// pointers or no profile gives an empty loadout; a missing power factory is caught by the other
// overload.
SLocalPowerLoadout GetLocalPowerLoadout(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                        const std::string &matchId)
{
    if (pointers == nullptr || pointers->m_pProfile == nullptr)
        return {};
    const SPowerLoadoutSources sources{pointers->m_pPowerFactory, &pointers->m_pProfile->m_powerTrees};
    return GetLocalPowerLoadout(sources, rules, matchId, LobbyRandom());
}

// One generator for the whole process, seeded on first use. It is returned by reference so that
// its state moves on from lobby to lobby; a copy would repeat the same draws. It must not replace
// the match-seeded generator, since the two devices would then disagree. Draws from it are not
// synchronised.
std::mt19937 &LobbyRandom()
{
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
} // namespace LobbyPowers

namespace
{
CPlayerProfileV1 *ProfileOf(CGameSystemPointers *pointers)
{
    return pointers != nullptr ? pointers->m_pProfile : nullptr;
}

// The frame the network-less builders share: the opponent is player 1, the local player 0 with the profile's
// record but no account id.
std::unique_ptr<SLobbyScreenData> NetworklessFrame(CGameSystemPointers *pointers, const std::string &mapName,
                                                   std::int32_t gameMode, std::int32_t roomIndex, bool watchedAd,
                                                   bool usedEntryTicket, const std::string &returnScreen)
{
    auto data = std::make_unique<SLobbyScreenData>();
    data->opponentIndex = 1;
    data->mapName = mapName;
    data->gameMode = gameMode;
    data->roomIndex = roomIndex;
    data->watchedAd = watchedAd;
    data->usedEntryTicket = usedEntryTicket;
    data->returnScreen = returnScreen;
    LobbyScreenDataBuilders::FillLocalPlayerMatchInfo(data->players[0], ProfileOf(pointers));
    // Must follow the fill, which sets the analytics user id even without a profile.
    data->players[0].playerId.clear();
    return data;
}

// Marked as host to agree with the network-less frame, where the local player is 0 and the
// opponent 1.
CMatchData OfflineMatch()
{
    CMatchData match;
    match.matchId = LobbyScreenDataBuilders::kOfflineMatchID;
    match.matchName = LobbyScreenDataBuilders::kOfflineMatchID;
    match.isHost = true;
    return match;
}

// Call it once opponentIndex and matchData are final: the index picks the slot written
// (opponentIndex 0 means the local player is 1), and the match id seeds the shared powers.
void SetLocalPowers(SLobbyScreenData &data, CGameSystemPointers *pointers, const CLobbyRules *rules)
{
    const SLocalPowerLoadout loadout = LobbyPowers::GetLocalPowerLoadout(pointers, rules, data.matchData.matchId);
    SPlayerMatchInfo &local = data.players[1 - data.opponentIndex];
    local.powerLoadout = loadout.names;
    local.powersChanged = loadout.changed;
}
} // namespace

namespace LobbyScreenDataBuilders
{
// The list lives for the whole program and is shared by reference; builders copy it into the
// opponent's record.
const std::vector<std::string> &DefaultOpponentPowers()
{
    static const std::vector<std::string> powers{"TrackPower_RedHotSpikes", "TowerPower_Boost", "ZorbPower_Boost"};
    return powers;
}

// Without a profile the statistics and decal keep what the record held; the player id is written
// either way.
void FillLocalPlayerMatchInfo(SPlayerMatchInfo &record, const CPlayerProfileV1 *profile)
{
    if (profile != nullptr)
    {
        record.stats = profile->GetPlayerStats(false);
        record.decalName = profile->m_items.ZorbDecal;
    }
    record.playerId = QFAnalytics::Instance()->GetUserID();
}

// Copies the event as it came, with the name unfiltered. The card win and loss fields are filled
// from the event's card streaks and the standard ones from its plain streaks. Statistics the event
// does not carry keep their defaults.
SPlayerMatchInfo OpponentMatchInfo(const MatchmakingEvents::CMatchReadyEvent &ready)
{
    SPlayerMatchInfo opponent;
    opponent.stats.QXID = ready.m_opponentUserID;
    opponent.stats.Name = ready.m_opponentName;
    opponent.stats.GuildID = ready.m_opponentClanID;
    opponent.stats.Wins = ready.m_opponentWins;
    opponent.stats.WinsCard = ready.m_opponentCardWinStreak;
    opponent.stats.WinsStandard = ready.m_opponentWinStreak;
    opponent.stats.Losses = ready.m_opponentLosses;
    opponent.stats.LossesCard = ready.m_opponentCardLossStreak;
    opponent.stats.LossesStandard = ready.m_opponentLossStreak;
    opponent.stats.Battlescore = ready.m_opponentScore;
    opponent.stats.MedallionsCurrent = ready.m_opponentMedallions;
    opponent.decalName = ready.m_opponentZorbDecal;
    opponent.text0 = ready.m_opponentProfileSkin;
    opponent.projectileSkin = ready.m_opponentProjectileSkin;
    opponent.names = ready.m_opponentTowerSkins;
    opponent.playerId = ready.m_opponentAnalyticsUserID;
    return opponent;
}

// Merges three sources for the opponent: the fetched statistics as a base, the ready event over
// them, and the rules' name and decal over both. Null rules simply leave out that last layer.
std::unique_ptr<SLobbyScreenData> BuildMatchedLobbyData(CGameSystemPointers *pointers,
                                                        const MatchmakingEvents::CMatchReadyEvent &ready,
                                                        const CLobbyRules *rules,
                                                        const Tournament::STournamentData &tournament,
                                                        const SPlayerStats &opponentStats, std::int32_t gameMode,
                                                        std::int32_t roomIndex, const std::string &returnScreen)
{
    auto data = std::make_unique<SLobbyScreenData>();
    data->isPrivate = ready.m_opponentPrivate;
    data->matchData = ready.m_match;
    // The opponent is player 1 when the local player hosts.
    data->opponentIndex = ready.m_match.isHost ? 1 : 0;
    data->tournament = tournament;
    FillLocalPlayerMatchInfo(data->players[1 - data->opponentIndex], ProfileOf(pointers));

    // The fetched statistics, then what the event carries; the rules may name and dress the opponent.
    SPlayerMatchInfo &opponent = data->players[data->opponentIndex];
    // Kept as a separate copy because the next two steps overwrite the opponent's whole statistics
    // block. The event's values are then put back field by field, so a statistic added to the
    // event must be restored here too, or the fetched value wins.
    const SPlayerMatchInfo carried = OpponentMatchInfo(ready);
    opponent = carried;
    opponent.stats = opponentStats;
    opponent.stats.QXID = carried.stats.QXID;
    // An empty guild id in the event falls back to the fetched one; the other restored fields
    // replace the fetched value even when zero or empty.
    opponent.stats.GuildID = carried.stats.GuildID.empty() ? opponentStats.GuildID : carried.stats.GuildID;
    opponent.stats.Wins = carried.stats.Wins;
    opponent.stats.WinsCard = carried.stats.WinsCard;
    opponent.stats.WinsStandard = carried.stats.WinsStandard;
    opponent.stats.Losses = carried.stats.Losses;
    opponent.stats.LossesCard = carried.stats.LossesCard;
    opponent.stats.LossesStandard = carried.stats.LossesStandard;
    opponent.stats.Battlescore = carried.stats.Battlescore;
    opponent.stats.MedallionsCurrent = carried.stats.MedallionsCurrent;
    const std::string ruleName = rules != nullptr ? rules->m_values.opponentName : std::string();
    const std::string ruleDecal = rules != nullptr ? rules->m_values.opponentDecal : std::string();
    // The peer chose its own name: the lobby shows it filtered from the first frame on.
    CProfanityFilterConfig *profanity = pointers != nullptr ? pointers->m_pProfanityFilterConfig.get() : nullptr;
    // A name from the rules is shown as it is; only the peer's own name goes through the filter.
    opponent.stats.Name =
        !ruleName.empty() ? ruleName : CProfanityFilter::GetCensored(profanity, carried.stats.Name);
    // An empty rule decal means no override, so the event's decal stays.
    if (!ruleDecal.empty())
        opponent.decalName = ruleDecal;

    data->mapName = ready.m_map;
    data->gameMode = gameMode;
    data->roomIndex = roomIndex;
    data->returnScreen = returnScreen;
    SetLocalPowers(*data, pointers, rules);
    return data;
}

// The creator of the room is player 0. The opponent's record in slot 1 keeps its defaults, and the
// loadout is computed from the new room's match id.
std::unique_ptr<SLobbyScreenData> BuildPrivateHostLobbyData(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                                            const CMatchData &match, const std::string &mapName,
                                                            std::int32_t gameMode, std::int32_t roomIndex,
                                                            bool watchedAd, bool usedEntryTicket,
                                                            const std::string &returnScreen)
{
    auto data = std::make_unique<SLobbyScreenData>();
    data->matchData = match;
    data->opponentIndex = 1;
    // No guest has joined the new room yet: the host's lobby shows the room's code until one does.
    data->opponentConnected = false;
    data->mapName = mapName;
    data->gameMode = gameMode;
    data->roomIndex = roomIndex;
    data->isPrivate = true;
    data->watchedAd = watchedAd;
    data->usedEntryTicket = usedEntryTicket;
    data->returnScreen = returnScreen;
    FillLocalPlayerMatchInfo(data->players[0], ProfileOf(pointers));
    SetLocalPowers(*data, pointers, rules);
    return data;
}

std::unique_ptr<SLobbyScreenData> BuildTrainingLobbyData(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                                         const std::string &mapName, std::int32_t gameMode,
                                                         std::int32_t roomIndex, bool watchedAd, bool usedEntryTicket,
                                                         const std::string &returnScreen)
{
    auto data = NetworklessFrame(pointers, mapName, gameMode, roomIndex, watchedAd, usedEntryTicket, returnScreen);
    data->isPrivate = true;
    SPlayerMatchInfo &opponent = data->players[1];
    // The fallback name applies only when there are no rules at all. With rules, their name and
    // decal are taken even if empty, unlike in the matched lobby.
    opponent.stats.Name = rules != nullptr ? rules->m_values.opponentName : std::string("Player");
    opponent.decalName = rules != nullptr ? rules->m_values.opponentDecal : std::string();
    opponent.powerLoadout = DefaultOpponentPowers();
    SetLocalPowers(*data, pointers, rules);
    return data;
}

// The player meets a copy of themselves: same statistics, decal and powers under a fixed name.
std::unique_ptr<SLobbyScreenData> BuildSandboxLobbyData(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                                        const std::string &mapName, std::int32_t gameMode,
                                                        std::int32_t roomIndex, bool watchedAd, bool usedEntryTicket,
                                                        const std::string &returnScreen)
{
    auto data = NetworklessFrame(pointers, mapName, gameMode, roomIndex, watchedAd, usedEntryTicket, returnScreen);
    data->isPrivate = true;
    // Copied before the powers are computed, which is why the loadout is copied on its own at the
    // end. The opponent's powersChanged flag is not carried over.
    data->players[1] = data->players[0];
    data->players[1].stats.Name = "SANDBOX MODE";
    SetLocalPowers(*data, pointers, rules);
    data->players[1].powerLoadout = data->players[0].powerLoadout;
    return data;
}

// The offline lobby with isPrivate fixed to false.
std::unique_ptr<SLobbyScreenData> BuildPatchLobbyData(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                                      const std::string &mapName, std::int32_t gameMode,
                                                      std::int32_t roomIndex, bool watchedAd, bool usedEntryTicket,
                                                      const std::string &returnScreen)
{
    return BuildOfflineLobbyData(pointers, rules, mapName, gameMode, roomIndex, false, watchedAd, usedEntryTicket,
                                 returnScreen);
}

std::unique_ptr<SLobbyScreenData> BuildOfflineLobbyData(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                                        const std::string &mapName, std::int32_t gameMode,
                                                        std::int32_t roomIndex, bool isPrivate, bool watchedAd,
                                                        bool usedEntryTicket, const std::string &returnScreen)
{
    auto data = NetworklessFrame(pointers, mapName, gameMode, roomIndex, watchedAd, usedEntryTicket, returnScreen);
    data->isPrivate = isPrivate;
    // Set before the local powers, which hash its id. That id is constant, so with the same rules
    // and power definitions the shared draw gives the same powers in each offline lobby.
    data->matchData = OfflineMatch();
    data->players[1].powerLoadout = DefaultOpponentPowers();
    SetLocalPowers(*data, pointers, rules);
    return data;
}
} // namespace LobbyScreenDataBuilders
