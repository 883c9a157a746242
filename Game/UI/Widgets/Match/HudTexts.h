#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class CFont;
class CFontManager;
class CLoc;

// The figures the HUD widgets show. Each pattern is a constant of the code, filled through the checked
// formatter; fractions are written in single precision, as the widgets compute them.
namespace NHudText
{
// "$%d" of the amount truncated toward zero.
std::string Money(double amount);
// Empty for 1; "x%d" when the first decimal is 0, else "x%.1f" of floor(k × 10) × 0.1.
std::string Multiplier(float multiplier);
// "$%d", or "$%.1fK" of the thousands from 1000 on.
std::string Price(float price);
// "+$%d" / "-$%d" for a whole change, else "+$%.1f" / "-$%.1f"; 0 counts as positive.
std::string SignedChange(float change);
// "$%d" of |amount| when whole, else "$%.1f".
std::string Gain(float amount);
// "%s$%d": the sign of the amount and its truncated size.
std::string Tax(double amount);
// "%d" below 1000, else the thousands and "k".
std::string Lives(std::int32_t lives);
// As Lives, and from a million on the millions and "M".
std::string LivesWithMillions(std::int64_t lives);
// "Round %d/%d" below the limit, nothing right after it, else "Round %d"; in the current language when the
// tables have the text.
std::string Round(std::int32_t round, std::int32_t limit, const CLoc *loc = nullptr);
// "%d".
std::string Number(std::int64_t value);

// The face every HUD font falls back on.
inline constexpr const char *kDefaultFont = "verodizu_24";
// The HUD's font of that name; a styled name without its own font ("verodizu_22_black_stroke") takes the
// plain font of its size, else "verodizu_24". Null without a manager.
boost::shared_ptr<CFont> Font(const CFontManager *fonts, const std::string &name);
} // namespace NHudText
