#pragma once

#include "Game/UI/Screens/Menu/ShareInfo.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SGameScreenPacket;

// The spectator HUD's decisions, kept apart from its widgets.
namespace NSpectatorHud
{
// The playback factors the speed toggle cycles through.
inline constexpr std::array<float, 5> kSpeeds = {1.0f, 2.0f, 5.0f, 10.0f, 50.0f};
inline constexpr std::uint32_t kNormalSpeedCount = 4;
inline constexpr std::uint32_t kNearEndSpeedCount = 2;
inline constexpr float kHoldResetSeconds = 1.0f;
inline constexpr double kNearEndSeconds = 30.0;

// The speed toggle: a click steps the factor, a drag held for a second resets it (and the click that ends
// the drag changes nothing).
struct SSpeedToggle
{
    std::uint32_t index = 0;
    std::uint32_t count = kNormalSpeedCount;
    float holdTimer = 0.0f;
    bool holding = false;
    bool swallowNextClick = false;

    // One event of the button; allSpeeds while the special key is held. True when the factor shown (and,
    // unless paused, played) is to be refreshed.
    bool OnEvent(bool drag, bool allSpeeds);
    // Once a frame.
    void Tick(float dt) { holdTimer = holding ? holdTimer + dt : 0.0f; }
    // The latch of a replay's last half minute: back to the first factor, two factors from then on.
    void EnterNearEnd()
    {
        index = 0;
        count = kNearEndSpeedCount;
    }
    float Factor() const { return kSpeeds[index < kSpeeds.size() ? index : 0]; }
};

// "%02d:%02d" of the whole minutes and remaining seconds (negative times as 0).
std::string ClockText(double seconds);
// "[%02llu:%02llu]" of a length in milliseconds.
std::string LengthText(std::uint64_t milliseconds);
// Under half a minute left of a replay of that length.
bool IsNearEnd(std::uint64_t lengthMilliseconds, double elapsedSeconds);
// "%d" of the countdown value rounded up; negative values as 0.
std::string CountdownText(float value);

// How many reasons darken a half. Dim/Undim answer whether the half's fade runs.
bool Dim(std::int32_t &counter, bool force);
bool Undim(std::int32_t &counter, bool force);

// The sides an end-of-match result marks, in order, with the fade's duration and delay.
struct SMarking
{
    std::vector<std::int32_t> sides;
    float duration = 0.0f;
    float delay = 0.0f;
};
// winnerShown is the winner of the first result shown (-1: none), updated here.
SMarking ChooseMarkedSides(std::int32_t &winnerShown, std::int32_t winner);
// The text id under a defeat banner for the end's reason and round-limit lives.
std::int32_t DefeatTextId(std::uint32_t reason, std::int32_t roundValue);

// The central text's font for a new text: 0 keeps it, 1 the small font, 2 the large one.
std::int32_t CentralFontSwitch(const std::string &current, const std::string &next);

// The like button's wanted and committed states and the cool-down between commits.
struct SLikeState
{
    bool wanted = false;
    bool committed = false;
    float cooldown = 0.0f;

    // Once a frame: true when a commit is due now (the cool-down then restarts).
    bool Tick(float dt, float cooldownSeconds);
    // The commit itself: the committed state follows the wanted one; true when it changed.
    bool Commit();
};

// What one commit of a like or an unlike does besides the profile and the matchmaker.
struct SLikePlan
{
    std::int32_t delta = 0;        // +1 like, -1 unlike
    bool relayMessage = false;     // "SLM" / "SUM" over a connected relay
    bool tournament = false;       // the tournament's like count moves by delta
};
// Liking and unliking both count for the tournament whenever the match names one, so that an unlike takes
// back what its like gave.
SLikePlan PlanLike(bool liking, bool relayConnected, const std::string &tournamentId);
// The liked list after a commit: liking appends the id (at most once), unliking removes one occurrence.
void ApplyLikeToList(std::vector<std::string> &liked, const std::string &matchId, bool liking);

// The player id a follow button names ("Follow_" + id); empty for a shorter name.
std::string FollowTarget(const std::string &buttonName);
// The follow button of a side is disabled for an empty id or the player's own.
bool FollowDisabled(const std::string &playerId, const std::string &ownId);

// The record a shared watched match carries.
SShareInfo BuildShareInfo(const SGameScreenPacket &packet, bool live);

// A tower's icon from the icon file's items, else the generic icon (a missing or mistyped entry is logged).
std::string TowerIcon(const json_spirit::mObject &items, const std::string &tower, const std::string &generic);
// The towers of a strip in order: side 0 first to last, side 1 last to first (both first towers outermost).
std::vector<std::string> TowerOrder(const std::vector<std::string> &loadout, std::int32_t side);

// One slot of the ability strip: the tower's abilities and extra towers, or an empty placeholder for a tower
// the icon file has no array for.
struct SAbilityEntry
{
    std::string type;
    std::string icon;
    bool extraTower = false;
};
struct SAbilitySlot
{
    std::string tower;
    bool placeholder = false;
    std::vector<SAbilityEntry> entries;
};
// The slots for the towers in strip order. An extra tower shows only when its type is in the loadout, where a
// "ZorodoVave" also brings a "DavoZovere". An entry without its type or icon is left out (logged), and an
// icon missing from the sheet is the caller's to replace.
std::vector<SAbilitySlot> AbilitySlots(const json_spirit::mObject &items, const std::vector<std::string> &loadout,
                                       std::int32_t side);
// The powers shown: the first three.
std::vector<std::string> ShownPowers(const std::vector<std::string> &powers);

// The card loadout's hand events carry exactly five names.
inline constexpr std::size_t kHandSlots = 5;
bool IsHandEventValid(std::size_t names, std::string &message);
// A change of one hand slot waiting for the slot's slide-in to end.
struct SHandChange
{
    std::string card;
    bool played = false;
    float time = 0.0f;
};
// Queues a change for each slot whose card differs from the one shown; a slot keeps only its latest change.
void QueueHandChange(const std::array<std::string, kHandSlots> &shown, const std::vector<std::string> &names,
                     const std::vector<bool> &played, float clock,
                     std::array<std::vector<SHandChange>, kHandSlots> &pending);
} // namespace NSpectatorHud
