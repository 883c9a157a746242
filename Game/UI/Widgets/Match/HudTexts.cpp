/*
 * Turns match figures into the short strings of the HUD and finds the fonts for them. Each
 * function chooses a pattern by the size or fraction of its value and sends it through Fill.
 * Fractions become text in OneDecimal first, which is why their patterns hold %s and not a float
 * format.
 */
#include "Game/UI/Widgets/Match/HudTexts.h"

#include "Graphics/Font/FontManager.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

namespace NHudText
{
namespace
{
int TruncateToInt(double value)
{
    // Only NaN differs from itself; it is shown as 0.
    if (!(value == value))
        return 0;
    // The limits are tested before the cast because converting a double outside the range of int
    // is undefined behaviour.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// One decimal of a single-precision value, as text.
std::string OneDecimal(float value)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%.1f", static_cast<double>(value));
    return text;
}

std::string Fill(const char *pattern, const std::vector<LocFormat::SArgument> &args)
{
    return LocFormat::FormatArguments(pattern, args);
}

bool IsWhole(float value)
{
    // Infinity counts as whole, and TruncateToInt then holds it at the int limit.
    return value == std::trunc(value);
}
} // namespace

std::string Money(double amount)
{
    return Fill("$%d", {TruncateToInt(amount)});
}

std::string Multiplier(float multiplier)
{
    if (multiplier == 1.0f)
        return std::string();
    // Decimals are cut, not rounded: 2.05 has first decimal 0 and gives "x2", while 1.58 gives
    // floor(15.8) * 0.1 and so "x1.5".
    const float firstDecimal = std::floor((multiplier - std::floor(multiplier)) * 10.0f);
    if (firstDecimal == 0.0f)
        return Fill("x%d", {TruncateToInt(multiplier)});
    const float tenths = std::floor(multiplier * 10.0f) * 0.1f;
    return Fill("x%s", {OneDecimal(tenths)});
}

std::string Price(float price)
{
    // The threshold is tested on the truncated price, so 999.9 gives "$999". Thousands are rounded
    // to one decimal: 1260 gives "$1.3K".
    const int whole = TruncateToInt(price);
    if (whole < 1000)
        return Fill("$%d", {whole});
    const float thousands = static_cast<float>(whole) / 1000.0f;
    return Fill("$%sK", {OneDecimal(thousands)});
}

std::string SignedChange(float change)
{
    const char *sign = change >= 0.0f ? "+" : "-";
    // The size is printed without its sign so that the sign can stand before the dollar: -12.5
    // gives "-$12.5".
    const float size = std::fabs(change);
    if (IsWhole(change))
        return Fill("%s$%d", {sign, TruncateToInt(size)});
    return Fill("%s$%s", {sign, OneDecimal(size)});
}

std::string Gain(float amount)
{
    const float size = std::fabs(amount);
    if (IsWhole(amount))
        return Fill("$%d", {TruncateToInt(size)});
    return Fill("$%s", {OneDecimal(size)});
}

std::string Tax(double amount)
{
    // The sign comes from the amount before truncation, so -0.4 gives "-$0".
    return Fill("%s$%d", {amount < 0.0 ? "-" : "+", TruncateToInt(std::fabs(amount))});
}

std::string Lives(std::int32_t lives)
{
    if (lives < 1000)
        return Fill("%d", {lives});
    // Integer division drops the rest: 1999 gives "1k".
    return Fill("%dk", {lives / 1000});
}

std::string LivesWithMillions(std::int64_t lives)
{
    constexpr std::int64_t kMillion = 1000000;
    // The quotient is capped before it is narrowed to 32 bits. In the last branch the value is
    // below 1000, so only the negative end needs a bound.
    if (lives >= kMillion)
        return Fill("%dM", {static_cast<std::int32_t>(std::min<std::int64_t>(lives / kMillion, INT32_MAX))});
    if (lives >= 1000)
        return Fill("%dk", {static_cast<std::int32_t>(lives / 1000)});
    return Fill("%d", {static_cast<std::int32_t>(std::max<std::int64_t>(lives, INT32_MIN))});
}

std::string Round(std::int32_t round, std::int32_t limit, const CLoc *loc)
{
    // With limit 20, round 19 gives "Round 19/20", 20 gives "Round 20", 21 an empty string and 22
    // "Round 22".
    if (round == limit + 1)
        return std::string();
    const bool withLimit = round < limit;
    const char *key = withLimit ? "Round %d/%d" : "Round %d";
    const std::vector<LocFormat::SArgument> args =
        withLimit ? std::vector<LocFormat::SArgument> {round, limit} : std::vector<LocFormat::SArgument> {round};
    // The English pattern is also the lookup key, so it serves as the text when there is no
    // translation.
    const std::string translated = loc != nullptr ? loc->GetText(key) : std::string();
    if (loc == nullptr || translated.empty())
        return Fill(key, args);
    return loc->FormatChecked(key, translated, args);
}

std::string Number(std::int64_t value)
{
    return Fill("%d", {TruncateToInt(static_cast<double>(value))});
}
boost::shared_ptr<CFont> Font(const CFontManager *fonts, const std::string &name)
{
    if (fonts == nullptr)
        return {};
    if (boost::shared_ptr<CFont> font = fonts->GetFont(name))
        return font;
    // Everything from the second underscore on is the style. A name with fewer than two
    // underscores goes straight to the default font.
    const std::size_t size = name.find('_');
    const std::size_t style = size == std::string::npos ? std::string::npos : name.find('_', size + 1);
    if (style != std::string::npos)
        if (boost::shared_ptr<CFont> font = fonts->GetFont(name.substr(0, style)))
            return font;
    return fonts->GetFont(kDefaultFont);
}
} // namespace NHudText
