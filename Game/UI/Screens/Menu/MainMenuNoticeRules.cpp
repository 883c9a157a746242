/*
 * Checks and converts values for the menu's notices: session names, prompt stages, versions, time
 * left, cache paths and JSON gift fields. Input that fails a check comes back as an empty
 * optional, "Unknown" or stage 0, so callers must test the result before using it. The two JSON
 * readers also fill in a reason, and the path builder rests on the name checks in the unnamed
 * namespace.
 */
#include "Game/UI/Screens/Menu/MainMenuNoticeRules.h"

#include "Networking/QXAPI/QXError.h"

#include <array>
#include <cstdio>

namespace MainMenuNoticeRules
{
namespace
{
bool IsPlainName(const std::string &name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // A std::string can hold a NUL in its middle, where a C file call would stop reading, so it is
    // refused along with both separators.
    for (const char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

// Plain names joined by single '/' (the file client's cache folder, "<prefix>/<user>").
bool IsPlainFolder(const std::string &folder)
{
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t slash = folder.find('/', start);
        // "a/b" passes, while "/a", "a//b" and "a/" each produce an empty piece and fail. After a
        // trailing '/' start equals the size, which substr accepts and answers with an empty
        // string.
        if (!IsPlainName(folder.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}
} // namespace

std::string SessionStateName(int state)
{
    // The position in the table is the state number, so the order matters: 0 gives
    // "QXSessionStateOpening", 7 the last name, and -1 or 8 "Unknown".
    static const std::array<const char *, 8> kNames = {
        "QXSessionStateOpening",  "QXSessionStateOpen",           "QXSessionStateOpenNewUser",
        "QXSessionStateNoChange", "QXSessionStateSwitched",       "QXSessionStateSwitchedNewUser",
        "QXSessionStateClosed",   "QXSessionStateClosedLoginFailed",
    };
    if (state < 0 || state >= static_cast<int>(kNames.size()))
        return "Unknown";
    return kNames[static_cast<std::size_t>(state)];
}

std::string DescribeError(const QXError &error)
{
    return "Code: " + std::to_string(error.code) + "\nType: " + error.type + "\nReason: " + error.reason +
           "\nFix: " + error.fix;
}

bool IsEmptyError(const QXError &error)
{
    return error.code == 0 && error.type.empty() && error.reason.empty() && error.fix.empty();
}

int PushPromptStage(std::int64_t privateMatchesPlayed, std::int64_t promptCount)
{
    const std::int64_t n = privateMatchesPlayed;
    const std::int64_t c = promptCount;
    // With 3 matches played, count 0 gives stage 1 and count 1 gives none; 6 matches with count 1
    // give stage 2; 16 matches with count 2 give stage 3.
    if (n >= 1 && n <= 5 && c < 1)
        return 1;
    if (n >= 6 && n <= 15 && c < 2)
        return 2;
    if (n >= 16 && c <= 2)
        return 3;
    return 0;
}

SPushAnswer PushPromptAnswer(bool yes, std::int32_t promptCount)
{
    // A YES stores 3, which fails every count test in PushPromptStage, including c <= 2.
    return yes ? SPushAnswer {kPushNotesOn, kPushPromptsAnswered} : SPushAnswer {kPushNotesDeclined, promptCount};
}

std::int64_t ClientVersionNumber(int major, int minor, int patch)
{
    // 2.3.4 becomes 20304. Numbers keep the order of versions while minor and patch stay below
    // 100: 1.100.0 and 2.0.0 both give 20000. Widening before the multiplication keeps it out of
    // int range limits.
    return static_cast<std::int64_t>(major) * 10000 + static_cast<std::int64_t>(minor) * 100 + patch;
}

std::string ClientVersion(int major, int minor, int patch)
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) + ":" +
           std::to_string(ClientVersionNumber(major, minor, patch));
}

std::optional<std::int64_t> ChallengeSecondsLeft(std::int64_t endMS, std::int64_t nowMS)
{
    constexpr std::int64_t kOneSecondMS = 1000;
    // A result is at least 1: 999 ms left gives nothing, 1000 gives 1, and 2999 is cut down to 2.
    if (endMS < nowMS || endMS - nowMS < kOneSecondMS)
        return std::nullopt;
    return (endMS - nowMS) / kOneSecondMS;
}

std::optional<std::int64_t> ParseNewVersion(const std::string &text)
{
    // Eighteen nines are below the 64-bit maximum of about 9.22e18, so the loop cannot overflow.
    // Leading zeros are accepted: "007" reads as 7.
    constexpr std::size_t kMaxDigits = 18;
    if (text.empty() || text.size() > kMaxDigits)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<std::string> ConflictCopyPath(const std::string &folder, const std::string &fileName)
{
    // Both parts are checked before joining: "a/b" and "save" give "a/b/save", while a file name
    // of "x/y" or ".." gives nothing.
    if (!IsPlainFolder(folder) || !IsPlainName(fileName))
        return std::nullopt;
    return folder + "/" + fileName;
}

std::optional<std::int64_t> ReadMedallionCount(const json_spirit::mObject &object, const std::string &key,
                                               std::string &reason)
{
    const auto found = object.find(key);
    if (found == object.end())
        return 0;
    if (found->second.type() != json_spirit::int_type)
    {
        reason = "\"" + key + "\" is not a whole number";
        return std::nullopt;
    }
    const std::int64_t value = found->second.get_int64();
    // A value held as unsigned may not fit the signed read above, so it is compared as unsigned.
    // 1000000 passes; 1000001 and -1 do not.
    const bool fits = found->second.is_uint64() ? found->second.get_uint64() <= kMaxGrantedMedallions
                                                : value >= 0 && value <= kMaxGrantedMedallions;
    if (!fits)
    {
        reason = "\"" + key + "\" is outside 0.." + std::to_string(kMaxGrantedMedallions);
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> ReadGiftText(const json_spirit::mObject &object, const std::string &key,
                                        std::string &reason)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::string();
    if (found->second.type() != json_spirit::str_type)
    {
        reason = "\"" + key + "\" is not a text";
        return std::nullopt;
    }
    const std::string &text = found->second.get_str();
    // size() counts bytes, not characters, so UTF-8 text with multi-byte letters reaches the limit
    // sooner. Exactly 500 bytes still passes.
    if (text.size() > kMaxGiftTextBytes)
    {
        reason = "\"" + key + "\" is longer than " + std::to_string(kMaxGiftTextBytes) + " bytes";
        return std::nullopt;
    }
    return text;
}
} // namespace MainMenuNoticeRules
