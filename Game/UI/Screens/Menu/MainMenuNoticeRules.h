#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <optional>
#include <string>

struct QXError;

// The main menu's account, gift and notice rules that read outside values: kept apart from the screen so each
// can be checked on its own. Pure functions.
namespace MainMenuNoticeRules
{
// Largest number of medallions one server value may hand out.
constexpr std::int64_t kMaxGrantedMedallions = 1000000;
// Longest title or message of an event gift, in bytes.
constexpr std::size_t kMaxGiftTextBytes = 500;

// The name of a web-API session state ("QXSessionStateOpen" ...); "Unknown" out of range.
std::string SessionStateName(int state);
// "Code: %d\nType: %s\nReason: %s\nFix: %s" of the error.
std::string DescribeError(const QXError &error);
// True when the error carries no code and no text.
bool IsEmptyError(const QXError &error);

// The push-notification prompt's stage for private matches played and prompts already shown; 0 for none.
int PushPromptStage(std::int64_t privateMatchesPlayed, std::int64_t promptCount);

// The push prompt's answer: the notes setting (kPushNotesOn or kPushNotesDeclined) and the prompts count, which a
// YES raises to kPushPromptsAnswered so no prompt comes again; a NO leaves it.
constexpr std::int32_t kPushNotesOn = 1;
constexpr std::int32_t kPushNotesDeclined = 2;
constexpr std::int32_t kPushPromptsAnswered = 3;
struct SPushAnswer
{
    std::int32_t setting = 0;
    std::int32_t promptCount = 0;
};
SPushAnswer PushPromptAnswer(bool yes, std::int32_t promptCount);

// "major.minor.patch:number" with number major*10000 + minor*100 + patch.
std::string ClientVersion(int major, int minor, int patch);
std::int64_t ClientVersionNumber(int major, int minor, int patch);

// Whole seconds left of a challenge ending at endMS, from a signed 64-bit difference of server milliseconds;
// nothing when under one second is left.
std::optional<std::int64_t> ChallengeSecondsLeft(std::int64_t endMS, std::int64_t nowMS);

// A received "NewVersion": only a whole decimal number (digits only, at most 18 of them) is read.
std::optional<std::int64_t> ParseNewVersion(const std::string &text);

// The cached server copy of a save conflict, folder + "/" + name, when the name is a plain name (not empty, no
// separator, no "." or "..", no NUL) and the folder plain names joined by '/'; nothing otherwise.
std::optional<std::string> ConflictCopyPath(const std::string &folder, const std::string &fileName);

// A medallion count read from a server object: a whole number within 0..kMaxGrantedMedallions. Missing: 0.
// Present but of another type or out of range: nothing (and why, in reason).
std::optional<std::int64_t> ReadMedallionCount(const json_spirit::mObject &object, const std::string &key,
                                               std::string &reason);
// A gift text read from a server object: a string of at most kMaxGiftTextBytes. Missing: empty. Otherwise
// nothing (and why, in reason).
std::optional<std::string> ReadGiftText(const json_spirit::mObject &object, const std::string &key,
                                        std::string &reason);
} // namespace MainMenuNoticeRules
