#pragma once

#include <cstdint>
#include <string>

class CBaseFileIO;
class CLoc;
class CPlayerProfileV1;

// The numbers and checks of the post-match rematch step: the bonus-XP offer's inventory and show rule, the XP
// rows' split, the double prize and the clan keys. Pure functions; main thread or any.
namespace RematchRules
{
// A server id (match or player): 1 to 64 of letters, digits, '-', '_' and '.'.
constexpr std::size_t kMaxServerIdLength = 64;
bool IsServerId(const std::string &text);

// The bonus-XP inventory after the refills due by now: one refill of `count` offers per whole interval past
// the last refill, counted (never looped). An interval of 0 disables refilling.
struct SInventoryRefill
{
    std::int32_t inventory = 0;
    std::uint64_t lastRefill = 0;
    std::int64_t refills = 0;
};
SInventoryRefill RefillInventory(std::int32_t inventory, std::uint64_t lastRefill, std::uint64_t now,
                                 std::uint64_t interval, std::int32_t count, std::int32_t maximum);

// The held-back rule of the bonus-XP offer after repeated refusals.
struct SShowRuleSettings
{
    std::int32_t declinesBeforeHide = 0;
    std::int32_t showAfterGames = 0;
    std::uint64_t showAfterMs = 0;
    bool needGamesAndTime = false;
};
struct SShowRule
{
    bool mayShow = false;
    std::int32_t refusals = 0;
    std::int32_t matchesSinceReset = 0;
};
SShowRule DecideShow(std::int32_t refusals, std::int32_t matchesSinceReset, std::uint64_t lastRefusal,
                     std::uint64_t now, const SShowRuleSettings &settings);

// An XP row's parts: base = trunc(XP / multiplier), bonus = XP - base. A multiplier of 0 or below counts as 1.
struct SXPSplit
{
    std::int64_t base = 0;
    std::int64_t bonus = 0;
};
SXPSplit SplitXP(std::int64_t xp, float multiplier);

// ceil(multiplier x XP), multiplied in single precision (1.1 x 10 gives 11); 0 for a negative product.
std::int64_t OfferedXP(std::int64_t xp, float multiplier);

// The double prize is offered to the winner of an Assault or Defense match with a prize, when both the ad
// handler (placement "medallions") and the special events (the double-win placement) allow it.
bool OffersDoublePrize(std::int32_t winReward, std::int32_t gameMode, bool localIsWinner, bool adAllowed,
                       bool placementAvailable);

// The winner's card shows the clan keys when the two clans differ, the winner has a clan, the opponent has
// played fewer than two rematches, the match is not private and there are keys.
bool ShowsClanKeys(const std::string &localClan, const std::string &opponentClan, bool localWon,
                   std::int32_t opponentCounterSum, bool isPrivate, std::int32_t keys);

// A club room offers the club instead of the rematch to a player who neither owns the club's room entry nor
// has a free club-room entry now.
bool ShowsClubOffer(bool clubRoom, bool ownsClubEntry, bool freeClubEntry);

// "Next entry in %s" with the time to the next free club-room entry (milliseconds) as a localised duration,
// through the checked formatter; empty without a time to wait for (0 or less).
std::string NextClubEntryText(const CLoc *loc, std::int64_t milliseconds);

// The record of a granted advertisement reward, kept with the profile's rewarded matches.
std::string AdRewardKey(const std::string &matchId, const std::string &placement);

// Grants medallions for a watched advertisement once per match and placement: the grant and its record go
// into one profile save. False (nothing granted) when already granted or the key is unusable.
bool GrantAdMedallions(CPlayerProfileV1 &profile, CBaseFileIO *fileIO, const std::string &matchId,
                       const std::string &placement, std::uint64_t amount, const std::string &reason);
}
