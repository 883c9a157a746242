/*
 * Works out what the post-match step offers and pays: how a stock of offers refills, when a
 * refused offer returns, how XP divides and which offers show. The functions share no state, so a
 * caller has to keep the returned inventory, refill time and refusal counters and pass them in
 * again next time. GrantAdMedallions is the one with a lasting effect: it checks the match id,
 * builds the key with AdRewardKey, then records, credits and saves on the profile it is given.
 */
#include "Game/UI/Screens/Menu/Lobby/RematchRules.h"

#include "Game/Profile/PlayerProfileV1.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace RematchRules
{
namespace
{
// Highest mode number that can pay a double prize; OffersDoublePrize accepts 0 and 1.
constexpr std::int32_t kModeDefense = 1;
// A larger unsigned time would not fit the signed arithmetic in RefillInventory, which returns its
// input unchanged instead.
constexpr std::uint64_t kMaxSigned = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
} // namespace

bool IsServerId(const std::string &text)
{
    return !text.empty() && text.size() <= kMaxServerIdLength &&
           std::all_of(text.begin(), text.end(), [](char c) {
               // Spelled out as ranges because std::isalnum depends on the locale and is undefined
               // for negative char values. '#' is not accepted, so it can separate the parts of an
               // AdRewardKey.
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.';
           });
}

// Moves lastRefill by whole intervals, so time already waited towards the next refill is kept.
// With lastRefill 0, interval 10 and now 25, the gap is 15, which gives 2 refills and a new
// lastRefill of 20.
SInventoryRefill RefillInventory(std::int32_t inventory, std::uint64_t lastRefill, std::uint64_t now,
                                 std::uint64_t interval, std::int32_t count, std::int32_t maximum)
{
    SInventoryRefill result{inventory, lastRefill, 0};
    if (interval == 0 || inventory < 0 || lastRefill > kMaxSigned || now > kMaxSigned || interval > kMaxSigned)
        return result;
    const auto last = static_cast<std::int64_t>(lastRefill);
    const auto step = static_cast<std::int64_t>(interval);
    const auto at = static_cast<std::int64_t>(now);
    // last + step < now, without overflow.
    if (last >= at || at - last <= step)
        return result;
    const std::int64_t gap = at - step - last;
    // Rounds up because the gap already has one interval taken off. The due test is strict: at now
    // 20 in the same case the gap is 10 and one refill counts, the second following once now
    // passes 20.
    const std::int64_t refills = gap / step + (gap % step != 0 ? 1 : 0);
    result.refills = refills;
    // last + refills * step < now, so this stays in range.
    result.lastRefill = static_cast<std::uint64_t>(last + refills * step);
    const std::int64_t ceiling = std::max<std::int64_t>(maximum, 0);
    // Past these counts the product is beyond either end anyway (|count| >= 1), so it never overflows.
    std::int64_t added = 0;
    // One past the limit is enough, since the clamp below brings it back: with a maximum of 5,
    // 1000 refills add 6.
    if (count > 0)
        added = refills > ceiling ? ceiling + 1 : refills * count;
    else if (count < 0)
        added = refills > inventory ? -(inventory + 1LL) : refills * count;
    // Also lowers a stock that was above the maximum, but only when a refill was due.
    const std::int64_t total = std::clamp<std::int64_t>(inventory + added, 0, ceiling);
    result.inventory = static_cast<std::int32_t>(total);
    return result;
}

// Below the refusal limit the offer shows and the counters stay as they are. From the limit on,
// each call counts one match: with showAfterGames 5, calls at counts 0 to 4 raise it to 5, and the
// call at 5 clears both counters.
SShowRule DecideShow(std::int32_t refusals, std::int32_t matchesSinceReset, std::uint64_t lastRefusal,
                     std::uint64_t now, const SShowRuleSettings &settings)
{
    SShowRule rule{false, refusals, matchesSinceReset};
    if (refusals < settings.declinesBeforeHide)
    {
        rule.mayShow = true;
        return rule;
    }
    const bool enoughGames = matchesSinceReset >= settings.showAfterGames;
    // The order test comes first because the unsigned difference would wrap to a huge wait if the
    // clock had gone back.
    const bool enoughTime = lastRefusal <= now && now - lastRefusal > settings.showAfterMs;
    rule.mayShow = settings.needGamesAndTime ? (enoughGames && enoughTime) : (enoughGames || enoughTime);
    if (matchesSinceReset < std::numeric_limits<std::int32_t>::max())
        rule.matchesSinceReset = matchesSinceReset + 1;
    if (enoughGames)
    {
        rule.refusals = 0;
        rule.matchesSinceReset = 0;
    }
    return rule;
}

// The bonus is taken as the remainder, so the two parts add up to xp whatever the rounding: 10 at
// 1.5 gives 6 and 4.
SXPSplit SplitXP(std::int64_t xp, float multiplier)
{
    const float m = multiplier > 0.0f ? multiplier : 1.0f;
    const float quotient = static_cast<float>(xp) / m;
    std::int64_t base = xp;
    // Converting a float outside the int64 range is undefined, so such a quotient leaves all XP in
    // the base and a bonus of 0.
    if (std::isfinite(quotient) && std::fabs(quotient) < 9.0e18f)
        base = static_cast<std::int64_t>(std::trunc(quotient));
    return {base, xp - base};
}

std::int64_t OfferedXP(std::int64_t xp, float multiplier)
{
    // volatile keeps the product in single precision.
    volatile float product = multiplier * static_cast<float>(xp);
    const float rounded = std::ceil(static_cast<float>(product));
    // An infinite or NaN product also offers nothing.
    if (!std::isfinite(rounded) || rounded <= 0.0f)
        return 0;
    if (rounded >= 9.0e18f)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(rounded);
}

bool OffersDoublePrize(std::int32_t winReward, std::int32_t gameMode, bool localIsWinner, bool adAllowed,
                       bool placementAvailable)
{
    return winReward > 0 && gameMode >= 0 && gameMode <= kModeDefense && localIsWinner && adAllowed &&
           placementAvailable;
}

bool ShowsClubOffer(bool clubRoom, bool ownsClubEntry, bool freeClubEntry)
{
    return clubRoom && !ownsClubEntry && !freeClubEntry;
}

std::string NextClubEntryText(const CLoc *loc, std::int64_t milliseconds)
{
    constexpr const char *kKey = "Next entry in %s";
    // No time to wait for: no free entries come (no period), or one is due now.
    if (milliseconds <= 0)
        return std::string();
    // Part seconds are dropped, so 1500 ms counts as 1 second and 999 ms as 0; the upper bound
    // keeps the cast to int in range.
    const std::int64_t seconds = std::clamp<std::int64_t>(milliseconds / 1000, 0, std::numeric_limits<int>::max());
    const int whole = static_cast<int>(seconds);
    const std::string duration = loc != nullptr ? loc->FormatDuration(whole, true, 1) : std::to_string(whole) + "s";
    const std::vector<LocFormat::SArgument> args = {LocFormat::SArgument(duration)};
    if (loc == nullptr)
        return LocFormat::FormatArguments(kKey, args);
    const std::string pattern = loc->GetText(kKey);
    return loc->FormatChecked(kKey, pattern.empty() ? std::string(kKey) : pattern, args);
}

bool ShowsClanKeys(const std::string &localClan, const std::string &opponentClan, bool localWon,
                   std::int32_t opponentCounterSum, bool isPrivate, std::int32_t keys)
{
    // Two players without a clan compare equal below, so they show no keys.
    const std::string &winnerClan = localWon ? localClan : opponentClan;
    return localClan != opponentClan && !winnerClan.empty() && opponentCounterSum < 2 && !isPrivate && keys > 0;
}

std::string AdRewardKey(const std::string &matchId, const std::string &placement)
{
    return matchId + "#" + placement;
}

bool GrantAdMedallions(CPlayerProfileV1 &profile, CBaseFileIO *fileIO, const std::string &matchId,
                       const std::string &placement, std::uint64_t amount, const std::string &reason)
{
    if (!IsServerId(matchId) || placement.empty())
        return false;
    // Recording comes before crediting, so a repeated call for the same match and placement stops
    // here. An amount of 0 still uses up the record and is saved.
    if (!profile.RecordRewardedMatch(AdRewardKey(matchId, placement)))
        return false;
    if (amount > 0)
        profile.AddMedallions(amount, reason, false);
    profile.Save(fileIO, nullptr);
    return true;
}
}
