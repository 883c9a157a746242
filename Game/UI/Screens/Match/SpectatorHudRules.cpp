/*
 * Turns the HUD's inputs into plain values, such as texts, flags, sides to mark, slots and queued
 * changes, without touching a widget. State that lasts between calls lives in small structs or in
 * counters, lists and queues the caller passes by reference, so the results depend on the order of
 * the calls. The speed toggle and the like button both need their Tick once a frame: the first
 * measures how long a drag lasts, the second spaces out the commits. The remaining functions
 * derive their answer from the arguments alone.
 */
#include "Game/UI/Screens/Match/SpectatorHudRules.h"

#include "Game/Match/Side/GameScreenPacket.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace NSpectatorHud
{
bool SSpeedToggle::OnEvent(bool drag, bool allSpeeds)
{
    holding = drag;
    // Tested before anything else, so the event that finds a full second on the timer resets the
    // factor, whether it is a drag or the click that ends it. The timer was advanced by Tick, not
    // here.
    if (holdTimer >= kHoldResetSeconds)
    {
        index = 0;
        holdTimer = 0.0f;
        // If a drag triggered the reset, the click ending it is still to come and must not step
        // the factor. If the click itself triggered it, there is nothing left to swallow.
        swallowNextClick = drag;
        return true;
    }
    if (drag)
        return false;
    if (swallowNextClick)
    {
        swallowNextClick = false;
        return false;
    }
    // With a count of 4 the index runs 0, 1, 2, 3, 0, and allSpeeds adds index 4. Once allSpeeds
    // ends, index 4 wraps to 0 on the next click, since 5 is not below 4. A count of 0 is treated
    // as 1.
    const std::uint32_t limit = allSpeeds ? static_cast<std::uint32_t>(kSpeeds.size()) : std::max(count, 1u);
    index = index + 1 >= limit ? 0 : index + 1;
    return true;
}

std::string ClockText(double seconds)
{
    // Fractions are dropped, so 74.9 shows as 01:14. Minutes are not wrapped into hours: 6000
    // seconds give 100:00.
    const auto whole = static_cast<long long>(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof(text), "%02lld:%02lld", whole / 60, whole % 60);
    return text;
}

std::string LengthText(std::uint64_t milliseconds)
{
    char text[48];
    // For 74999 ms the minutes are 74999 / 60000 = 1 and the seconds 74 % 60 = 14, giving [01:14].
    std::snprintf(text, sizeof(text), "[%02llu:%02llu]", static_cast<unsigned long long>(milliseconds / 60000),
                  static_cast<unsigned long long>((milliseconds / 1000) % 60));
    return text;
}

bool IsNearEnd(std::uint64_t lengthMilliseconds, double elapsedSeconds)
{
    // The length is cut to whole seconds first: 90500 ms counts as 90, so 60 seconds elapsed is
    // not yet near the end but 60.1 is. A replay shorter than 30 seconds is near its end from the
    // start.
    return static_cast<double>(lengthMilliseconds / 1000) - elapsedSeconds < kNearEndSeconds;
}

std::string CountdownText(float value)
{
    // Rounding up keeps 1 on show until the value reaches zero: 2.1 shows 3 and 0.2 shows 1.
    const float shown = value < 0.0f ? 0.0f : std::ceil(value);
    char text[32];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(shown));
    return text;
}

bool Dim(std::int32_t &counter, bool force)
{
    // Any negative counter is treated as -1, so the next Dim only brings it back to 0 and fades
    // just when forced.
    if (counter < 0)
        counter = -1;
    // Only the first reason starts the fade, so the counter is tested before it grows: 0 to 1
    // fades, 1 to 2 does not.
    const bool fade = counter == 0 || force;
    ++counter;
    return fade;
}

bool Undim(std::int32_t &counter, bool force)
{
    // The result never drops below 0: 2 becomes 1 without a fade, while 1, 0 and negative counters
    // all become 0 and report one.
    counter = std::max(counter, 1) - 1;
    return counter == 0 || force;
}

SMarking ChooseMarkedSides(std::int32_t &winnerShown, std::int32_t winner)
{
    SMarking marking;
    const bool known = winner == 0 || winner == 1;
    // The first known result marks the loser, then the winner: winner 1 gives sides 0 and 1.
    if (winnerShown == -1 && known)
    {
        winnerShown = winner;
        marking.sides = {1 - winner, winner};
        marking.duration = 0.5f;
        marking.delay = 0.1f;
        return marking;
    }
    // A repeated result or an unknown winner marks nothing and leaves winnerShown alone.
    if (winnerShown == winner || !known)
        return marking;
    // A contradicting result: the earlier winner's half turns into a defeat at once.
    winnerShown = -1;
    // With winner 0 shown and 1 arriving, side 0 is marked, with zero duration and delay. As
    // winnerShown is now -1, the next known result marks both sides again.
    marking.sides = {1 - winner};
    return marking;
}

std::int32_t DefeatTextId(std::uint32_t reason, std::int32_t roundValue)
{
    switch (reason)
    {
    case 1:
        // The round value matters for reason 1 alone; reasons other than 1 and 2 share the default
        // text.
        return roundValue > 0 ? 375 : 372;
    case 2:
        return 373;
    default:
        return 374;
    }
}

std::int32_t CentralFontSwitch(const std::string &current, const std::string &next)
{
    // Sizes are in bytes. Going from "3" to "GO" gives 1 and back gives 2, while an empty next
    // text keeps the font.
    if (next.size() >= 2 && current.size() <= 1)
        return 1;
    if (next.size() == 1 && current.size() >= 2)
        return 2;
    return 0;
}

bool SLikeState::Tick(float dt, float cooldownSeconds)
{
    // The frame that uses up the cool-down still answers false, so a commit is due on the
    // following frame at the earliest.
    if (cooldown > 0.0f)
    {
        cooldown -= dt;
        return false;
    }
    cooldown = 0.0f;
    // Only the difference counts: a like taken back during the cool-down leaves both states equal
    // and no commit is due.
    if (wanted == committed)
        return false;
    // Tick leaves committed alone, so until Commit is called it answers true again after each
    // cool-down.
    cooldown = cooldownSeconds;
    return true;
}

bool SLikeState::Commit()
{
    if (wanted == committed)
        return false;
    committed = wanted;
    return true;
}

SLikePlan PlanLike(bool liking, bool relayConnected, const std::string &tournamentId)
{
    SLikePlan plan;
    plan.delta = liking ? 1 : -1;
    plan.relayMessage = relayConnected;
    plan.tournament = !tournamentId.empty();
    return plan;
}

void ApplyLikeToList(std::vector<std::string> &liked, const std::string &matchId, bool liking)
{
    const auto found = std::find(liked.begin(), liked.end(), matchId);
    if (liking)
    {
        // An empty match id is never stored.
        if (found == liked.end() && !matchId.empty())
            liked.push_back(matchId);
        return;
    }
    if (found != liked.end())
        liked.erase(found);
}

std::string FollowTarget(const std::string &buttonName)
{
    constexpr std::size_t kPrefix = 7; // "Follow_"
    // Only the length is tested, not the prefix text. "Follow_12" gives "12", and exactly seven
    // characters give an empty id.
    return buttonName.size() > kPrefix ? buttonName.substr(kPrefix) : std::string();
}

bool FollowDisabled(const std::string &playerId, const std::string &ownId)
{
    return playerId.empty() || playerId == ownId;
}

SShareInfo BuildShareInfo(const SGameScreenPacket &packet, bool live)
{
    SShareInfo info;
    info.match_id = packet.matchData.matchId;
    info.state = live ? "live" : "finished";
    info.map = packet.mapName;
    info.rules_icon = packet.metadata.rules_icon;
    info.game_mode = packet.metadata.match_game_mode_string;
    info.tournament_id = packet.metadata.tournament_id;
    info.name_p1 = packet.players[0].stats.Name;
    info.name_p2 = packet.players[1].stats.Name;
    info.loadout_p1 = packet.players[0].towerLoadout;
    info.loadout_p2 = packet.players[1].towerLoadout;
    // The hands come from the metadata's players, while names and loadouts come from the packet's.
    // Index 0 has to mean the same player in both.
    for (const std::uint32_t card : packet.metadata.players[0].hand)
        info.hand_p1.push_back(static_cast<int>(card));
    for (const std::uint32_t card : packet.metadata.players[1].hand)
        info.hand_p2.push_back(static_cast<int>(card));
    return info;
}

std::string TowerIcon(const json_spirit::mObject &items, const std::string &tower, const std::string &generic)
{
    const auto found = items.find(tower);
    // The order of the tests matters: the entry must exist before its type is read, and get_str
    // throws on a value that is not a string.
    if (found == items.end() || found->second.type() != json_spirit::str_type || found->second.get_str().empty())
    {
        QX_PRINT("No icon for tower '%s': the generic icon shows", tower.c_str());
        return generic;
    }
    return found->second.get_str();
}

std::vector<std::string> TowerOrder(const std::vector<std::string> &loadout, std::int32_t side)
{
    std::vector<std::string> order = loadout;
    if (side == 1)
        std::reverse(order.begin(), order.end());
    return order;
}

std::vector<SAbilitySlot> AbilitySlots(const json_spirit::mObject &items, const std::vector<std::string> &loadout,
                                       std::int32_t side)
{
    // This list only decides which extra towers are allowed. The slots below follow the loadout
    // itself, so the name added here gets no slot of its own.
    std::vector<std::string> known = loadout;
    if (std::find(known.begin(), known.end(), "ZorodoVave") != known.end())
        known.push_back("DavoZovere");
    // A missing key and a value of another type both read as empty, so the check for a missing
    // type or icon covers both.
    const auto text = [](const json_spirit::mObject &entry, const char *key) {
        const auto found = entry.find(key);
        return found != entry.end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                      : std::string();
    };
    std::vector<SAbilitySlot> slots;
    for (const std::string &tower : TowerOrder(loadout, side))
    {
        SAbilitySlot slot;
        slot.tower = tower;
        const auto found = items.find(tower);
        if (found == items.end() || found->second.type() != json_spirit::array_type)
        {
            // Only a tower without an array keeps an empty place in the strip. One whose entries
            // are all left out gets no slot.
            slot.placeholder = true;
            slots.push_back(std::move(slot));
            continue;
        }
        for (const json_spirit::mValue &value : found->second.get_array())
        {
            if (value.type() != json_spirit::obj_type)
            {
                QX_PRINT("An ability entry of tower '%s' is not an object: left out", tower.c_str());
                continue;
            }
            const json_spirit::mObject &entry = value.get_obj();
            SAbilityEntry ability;
            ability.type = text(entry, "Type");
            ability.icon = text(entry, "Icon");
            const auto isTower = entry.find("IsTower");
            ability.extraTower = isTower != entry.end() && isTower->second.type() == json_spirit::bool_type &&
                                 isTower->second.get_bool();
            if (ability.type.empty() || ability.icon.empty())
            {
                QX_PRINT("An ability entry of tower '%s' lacks its type or icon: left out", tower.c_str());
                continue;
            }
            if (ability.extraTower && std::find(known.begin(), known.end(), ability.type) == known.end())
                continue;
            slot.entries.push_back(std::move(ability));
        }
        // An empty array takes no slot.
        if (!slot.entries.empty())
            slots.push_back(std::move(slot));
    }
    return slots;
}

std::vector<std::string> ShownPowers(const std::vector<std::string> &powers)
{
    // The minimum keeps the end iterator inside the list when there are fewer than three powers.
    return std::vector<std::string>(powers.begin(), powers.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(powers.size(), 3)));
}

void QueueHandChange(const std::array<std::string, kHandSlots> &shown, const std::vector<std::string> &names,
                     const std::vector<bool> &played, float clock,
                     std::array<std::vector<SHandChange>, kHandSlots> &pending)
{
    // Names beyond the fifth are ignored, and slots without a name keep what they have pending.
    for (std::size_t i = 0; i < std::min(names.size(), kHandSlots); ++i)
    {
        if (shown[i] == names[i])
            continue;
        pending[i].clear();
        // The played list may be shorter than the names; a slot beyond its end counts as not
        // played.
        pending[i].push_back({names[i], i < played.size() && played[i], clock});
    }
}

bool IsHandEventValid(std::size_t names, std::string &message)
{
    // The message is written only on failure. Its expected count is part of the text, so it has to
    // change along with kHandSlots.
    if (names == kHandSlots)
        return true;
    char text[80];
    std::snprintf(text, sizeof(text), "Incorrect card count, got %d, expected 5", static_cast<int>(names));
    message = text;
    return false;
}
} // namespace NSpectatorHud
