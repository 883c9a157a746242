/*
 * Turns the downloaded hall-of-fame text into entries and works out how a row looks and when a
 * failed download is tried again. ReadFile takes the whole text and passes each list element
 * through ReadEntry; the other public functions each work on single values. No state is kept
 * between calls, so their order is free. Unfit input is answered with false or a fallback value.
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"

#include "Game/Definitions/Data/TournamentSeasonData.h"

#include <json/json.h>

#include <algorithm>
#include <exception>

namespace NHallOfFame
{
namespace
{
// A member as a string; empty when absent or of another type.
std::string Member(const Json::Value &object, const char *key)
{
    const Json::Value *found = object.find(key, key + std::char_traits<char>::length(key));
    return found != nullptr && found->isString() ? found->asString() : std::string();
}

// The theme colour and both runner-up fields may stay empty; any other empty field rejects the
// element. On false the entry can be half filled, so the caller has to discard it.
bool ReadEntry(const Json::Value &element, SHallOfFameEntry &entry)
{
    if (!element.isObject())
        return false;
    entry.seasonId = Member(element, "season_id");
    entry.seasonThemeName = Member(element, "season_theme_name");
    entry.seasonDisplayName = Member(element, "season_display_name");
    entry.seasonThemeColour = Member(element, "season_theme_rgb");
    entry.openId = Member(element, "open_id");
    entry.openDisplayName = Member(element, "open_display_name");
    entry.winnerId = Member(element, "winner_id");
    entry.winnerName = Member(element, "winner_name");
    entry.runnerUpId = Member(element, "runnerup_id");
    entry.runnerUpName = Member(element, "runnerup_name");
    for (const std::string *required : {&entry.seasonId, &entry.seasonThemeName, &entry.seasonDisplayName,
                                        &entry.openId, &entry.openDisplayName, &entry.winnerId, &entry.winnerName})
        if (required->empty())
            return false;
    return true;
}

// A whole number 0-255 of at most three digits; false for anything else.
bool ReadComponent(const std::string &text, int &value)
{
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // The three-digit limit keeps stoi in range: "999" converts and is then refused by the
    // comparison.
    value = std::stoi(text);
    return value <= 255;
}
} // namespace

// The caller's entries are replaced only on success, since every refusal returns before the
// assignment. A bad element is skipped without refusing the file, and good ones beyond kMaxEntries
// are dropped.
bool ReadFile(const std::string &text, std::vector<SHallOfFameEntry> &entries)
{
    if (text.size() > kMaxFileBytes)
        return false;
    Json::CharReaderBuilder builder;
    // Deep nesting is refused before it costs the stack.
    builder["stackLimit"] = 64;
    builder["rejectDupKeys"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // JsonCpp throws when nesting passes stackLimit; the catch turns that into an ordinary
    // refusal.
    try
    {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            return false;
    }
    catch (const std::exception &)
    {
        return false;
    }
    if (!root.isObject())
        return false;
    static constexpr char kEntries[] = "entries";
    const Json::Value *list = root.find(kEntries, kEntries + sizeof kEntries - 1);
    if (list == nullptr || !list->isArray())
        return false;
    std::vector<SHallOfFameEntry> kept;
    for (const Json::Value &element : *list)
    {
        SHallOfFameEntry entry;
        if (ReadEntry(element, entry) && kept.size() < kMaxEntries)
            kept.push_back(std::move(entry));
    }
    entries = std::move(kept);
    return true;
}

// "200,30,0" gives an opaque colour, while "200,30" and "200,30,0," (empty last part) give the
// fallback. Testing count == 4 first keeps a fifth part from indexing past the array.
CRGBA ParseColour(const std::string &text)
{
    const CRGBA fallback(10, 65, 140, 255);
    int values[4] = {0, 0, 0, 255};
    int count = 0;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (count == 4 || !ReadComponent(part, values[count]))
            return fallback;
        ++count;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (count < 3)
        return fallback;
    return CRGBA(static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
                 static_cast<std::uint8_t>(values[2]), static_cast<std::uint8_t>(values[3]));
}

std::string IconLayout(const std::string &themeName)
{
    return TournamentSeason::IsSafeThemeName(themeName) ? "qx_open_icon_" + themeName + ".json" : kDefaultIcon;
}

std::string ShownName(const std::string &name)
{
    std::string shown = name;
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
    // negative there and be blanked as control characters.
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return shown;
}

// The wait doubles with each failure: kFirstRetrySeconds, then twice, then four times that. A
// negative result means no further try.
double RetryDelay(int failedTries)
{
    if (failedTries < 1 || failedTries >= kMaxTries)
        return -1.0;
    double delay = kFirstRetrySeconds;
    for (int i = 1; i < failedTries; ++i)
        delay *= 2.0;
    return delay;
}

// p is the row's distance below the list's top and h the list's height. The fade spans 10 units
// either side of each edge: p = -10 gives 0, p = 0 gives 0.5 and p = 10 gives 1.
float RowAlpha(float p, float h)
{
    if (p <= -10.0f || p >= h + 10.0f)
        return 0.0f;
    float alpha = 1.0f;
    if (p < 10.0f)
        alpha = std::min(alpha, (p + 10.0f) / 20.0f);
    if (p > h - 10.0f)
        alpha = std::min(alpha, (h + 10.0f - p) / 20.0f);
    return std::clamp(alpha, 0.0f, 1.0f);
}
} // namespace NHallOfFame
