/*
 * Builds three card events and passes them to the analytics singleton through one helper, which
 * drops the event when there is no instance. Decks are reduced to a string of 0s and 1s by using
 * each id's leading number as an index. Deck sizes travel as text, while slots, rounds and clocks
 * travel as signed 32-bit integers.
 */
#include "Game/UI/Widgets/BattleCards/BattleCardAnalytics.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Platform/Shared/DebugStream.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
constexpr int kCardAnalyticsGlobalGroup = 0;
constexpr int kCardAnalyticsGameplayGroup = 2;
constexpr std::uint32_t kCardAnalyticsBackEnds = 2;

const char *CardUsageName(std::int32_t usage)
{
    switch (usage)
    {
    case 0:
        return "tower";
    case 1:
        return "zorb";
    case 2:
        return "trash";
    default:
        return "Unknown";
    }
}

// Toward zero, held inside the signed 32-bit range (a clock that is not a number counts as 0).
std::int32_t CardAnalyticsWholeSeconds(double seconds)
{
    // Infinities count as 0 too, so only finite values reach the clamp.
    if (!std::isfinite(seconds))
        return 0;
    const double whole = std::trunc(seconds);
    constexpr double low = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    // The clamp has to come before the cast, since converting a double outside the target's range
    // is undefined. For example, -3.7 becomes -3 and 5e9 becomes 2147483647.
    return static_cast<std::int32_t>(whole < low ? low : whole > high ? high : whole);
}

// The id's leading decimal number; 0 without one, and past the limit "above" (the caller leaves it out).
bool LeadingCardNumber(const std::string &id, std::uint64_t limit, std::uint64_t &number)
{
    number = 0;
    for (char c : id)
    {
        // The cast matters because isdigit is undefined for a negative char, which a non-ASCII
        // byte can be.
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            break;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so a long run of digits stops early instead of growing on. With
        // a limit of 200, "2015_x" goes 2, 20, 201 and is refused, while "007_x" ends as 7.
        if (number > limit)
            return false;
    }
    return true;
}

void LogCardAnalytics(const AnalyticsEventBuilder &event, int group)
{
    if (QFAnalytics *analytics = QFAnalytics::Instance())
        analytics->LogEvent(event, true, group, kCardAnalyticsBackEnds);
}
} // namespace

std::string EncodeCardDeckForAnalytics(const std::vector<std::string> &deck, std::uint64_t largestCardNumber)
{
    std::string code;
    for (const std::string &id : deck)
    {
        if (id.empty())
            continue;
        std::uint64_t number = 0;
        if (!LeadingCardNumber(id, largestCardNumber, number))
        {
            CDebugStream::Instance()->Print(__FILE__, __func__, __LINE__,
                                            "Card id %s is beyond the card list; left out of the deck code",
                                            id.substr(0, 32).c_str());
            continue;
        }
        // The code grows only as far as the highest number met: card 3 gives "0001", and card 1
        // after it makes that "0101".
        if (code.size() < number + 1)
            code.resize(number + 1, '0');
        code[number] = '1';
    }
    return code;
}

void SendCardDeckChangedAnalytics(const std::vector<std::string> &deck, std::uint64_t deckSlot,
                                  std::uint64_t largestCardNumber)
{
    const std::string code = EncodeCardDeckForAnalytics(deck, largestCardNumber);
    if (deck.empty() || code.empty())
        return;
    AnalyticsEventBuilder event("cardDeckChanged");
    event.AddAnalyticsInt("deck_slot", static_cast<std::int32_t>(deckSlot)).AddAnalyticsString("deck", code);
    LogCardAnalytics(event, kCardAnalyticsGlobalGroup);
}

void SendCardDeckInvalidAnalytics(const std::vector<std::string> &invalid, const std::vector<std::string> &fixed,
                                  std::uint32_t deckSlot, std::uint64_t largestCardNumber)
{
    AnalyticsEventBuilder event("cardDeckInvalid");
    event.AddAnalyticsInt("deck_slot", static_cast<std::int32_t>(deckSlot))
        .AddAnalyticsString("deck_invalid", EncodeCardDeckForAnalytics(invalid, largestCardNumber));
    // AddAnalyticsSize is a free function, so the chain is broken off to call it and carries on
    // from the event it returns. The size counts all entries, including empty slots and ids left
    // out of the code, and can therefore exceed the number of 1s.
    AddAnalyticsSize(event, "deck_invalid_size", invalid.size())
        .AddAnalyticsString("deck_fixed", EncodeCardDeckForAnalytics(fixed, largestCardNumber));
    AddAnalyticsSize(event, "deck_fixed_size", fixed.size());
    LogCardAnalytics(event, kCardAnalyticsGlobalGroup);
}

AnalyticsEventBuilder &AddAnalyticsSize(AnalyticsEventBuilder &event, const std::string &key, std::size_t value)
{
    // Room for the 20 digits of the largest 64-bit size and the terminator.
    char digits[32];
    std::snprintf(digits, sizeof(digits), "%zu", value);
    return event.AddAnalyticsString(key, digits);
}

void SendUsedBattleCardAnalytics(const std::string &cardId, std::int32_t usage, const std::string &ruleSet,
                                 std::uint64_t round, double gameTime)
{
    AnalyticsEventBuilder event("usedBattleCard");
    event.AddAnalyticsString("card_id", cardId)
        .AddAnalyticsString("usage", CardUsageName(usage))
        .AddAnalyticsString("ruleset", ruleSet)
        .AddAnalyticsInt("round", static_cast<std::int32_t>(round))
        .AddAnalyticsInt("game_time", CardAnalyticsWholeSeconds(gameTime));
    LogCardAnalytics(event, kCardAnalyticsGameplayGroup);
}
