/*
 * Works out what the room select screen shows: which rooms form the deck, which one is centred,
 * and the texts for player counts and entry buttons. A deck is filtered and sorted first, and the
 * positions in that result are what the centring and the scroll dots work with. The last game
 * mode, the centred position and the player counts live in file-level variables, so they outlast a
 * single screen and are shared by every caller until ResetRoomMemory clears them.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomSelectRules.h"

#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomActivePlayers.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// Kept between visits of the screen, as the deck's last state.
std::int32_t g_lastGameMode = 0;
// -1 means that no room is remembered. The first visit relies on it, since the initial mode 0 is
// also Assault's and so would not count as a change of mode.
std::int32_t g_lastCentredRoom = -1;
std::map<std::string, std::uint64_t> g_activePlayerCounts;

constexpr const char *kJoinClubText = "Join Club";
constexpr const char *kClubEntryInText = "1 entry in %s";
constexpr const char *kEnterBattleText = "Enter Battle!";
constexpr const char *kUseFreeEntryText = "Use Free\nEntry!";
constexpr const char *kGetMoreText = "Get More";
constexpr const char *kEntryCostText = "Entry Cost";

// The keys are the English texts themselves, so a missing localisation still gives a readable
// label. Rewording one of the constants above also changes the key that is looked up.
std::string Localised(const CLoc *loc, const char *key)
{
    // The English text where the language has none.
    const std::string text = loc != nullptr ? loc->GetText(key) : std::string();
    return text.empty() ? std::string(key) : text;
}
} // namespace

namespace NRoomSelect
{
void SortForDeck(std::vector<RoomInfo *> &rooms)
{
    // Two rooms of the same order and kind compare as equal, and the stable sort then leaves them
    // in list order.
    std::stable_sort(rooms.begin(), rooms.end(), [](const RoomInfo *a, const RoomInfo *b) {
        if (a->order != b->order)
            return a->order < b->order;
        return !a->IsClubRoom() && b->IsClubRoom();
    });
}

std::vector<SDeckRoom> SelectDeckRooms(CRoomDataList &rooms, std::int32_t gameMode, bool clubMember,
                                       bool privateMatch, std::int64_t nowMs)
{
    std::vector<RoomInfo *> candidates = rooms.GetRooms(gameMode, clubMember, privateMatch);
    SortForDeck(candidates);
    // A negative time becomes 0; cast directly it would turn into a huge value that lies past the
    // end of nearly any window.
    const std::uint64_t now = nowMs > 0 ? static_cast<std::uint64_t>(nowMs) : 0;
    std::vector<SDeckRoom> deck;
    for (RoomInfo *room : candidates)
    {
        if (room->hidden && !room->showTimeUntilAvailable)
            continue;
        RoomInfo *shown = room;
        // The start belongs to the window and the end does not: for 100 to 200, 199 is inside and
        // 200 is outside.
        const bool inWindow = room->startTime <= now && now < room->endTime;
        if (room->showTimeUntilAvailable && !inWindow)
        {
            RoomInfo *upcoming = rooms.GetNextLimitedTimeRoom(static_cast<std::int32_t>(room->listPosition));
            if (upcoming != nullptr)
            {
                if (now >= upcoming->endTime || upcoming->startTime == 0)
                    continue;
                shown = upcoming;
            }
            else if (room->hidden)
                continue;
        }
        // The listed room is kept beside the shown one, so a replaced card can still be traced to
        // the room the list offered.
        deck.push_back({room, shown});
    }
    return deck;
}

std::int32_t ChooseCentredRoom(const SCentringInputs &inputs)
{
    const bool modeChanged = inputs.gameMode != g_lastGameMode;
    if (modeChanged)
    {
        g_lastGameMode = inputs.gameMode;
        g_lastCentredRoom = -1;
    }
    std::int32_t position = g_lastCentredRoom;
    // A remembered position is reused only within the same mode, because positions of another
    // mode's deck mean different rooms.
    if (modeChanged || g_lastCentredRoom == -1)
    {
        const std::int32_t n = inputs.count;
        if (n == 3 || (inputs.gameMode == kAssaultMode && n > 3))
            position = 1;
        else if (inputs.gameMode == kAssaultMode && n == 2)
            position = 0;
        else
        {
            // In a deck of five, a last affordable room at 4 is moved to 3 and one at 0 is moved
            // to 1. A single room stays at 0, since neither step applies to it.
            position = inputs.lastAffordableClub >= 0 ? inputs.lastAffordableClub
                       : inputs.lastAffordable >= 0   ? inputs.lastAffordable
                                                      : 0;
            if (position == n - 1 && position != 0)
                --position;
            if (position == 0 && n > 1)
                position = 1;
        }
    }
    // Applied last so that it overrides both the remembered and the chosen position; it is then
    // remembered in their place.
    if (inputs.preselected >= 0)
        position = inputs.preselected;
    g_lastCentredRoom = position;
    return position;
}

void RememberCentredRoom(std::int32_t position)
{
    g_lastCentredRoom = position;
}

void ResetRoomMemory()
{
    g_lastGameMode = 0;
    g_lastCentredRoom = -1;
    g_activePlayerCounts.clear();
}

void ApplyGameStateCheck(const CGameStateCheckCompleteEvent &event)
{
    if (!event.m_failed)
        g_activePlayerCounts = event.m_gamestate;
}

std::uint64_t GetActivePlayerCount(const std::string &roomName)
{
    const auto found = g_activePlayerCounts.find(roomName);
    return found != g_activePlayerCounts.end() ? found->second : 0;
}

std::int32_t ScrollDotCount(std::int32_t rooms)
{
    // Rounds up, which matches LitScrollDot: five rooms give three dots, and the last position, 4,
    // lights dot 2, counted from 0.
    return rooms > 0 ? (rooms + 1) / 2 : 0;
}

std::int32_t LitScrollDot(std::int32_t centredPosition)
{
    return centredPosition > 0 ? centredPosition / 2 : 0;
}

std::string GroupDigits(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    // Works from the right so that a comma put in does not shift the places still to come: 1234567
    // becomes 1234,567 and then 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string ActivePlayersText(std::uint64_t count, const CRoomDataList &settings,
                              const std::function<std::uint32_t()> &random)
{
    const double scaled = std::floor(static_cast<double>(count) * static_cast<double>(settings.m_activePlayerMult));
    std::int64_t value = scaled > 0.0 ? static_cast<std::int64_t>(scaled) : 0;
    if (value < settings.m_activePlayerMin)
    {
        // Both ends of the range can come up, hence the + 1: for 20 to 30 there are 11 values, and
        // a random 25 leaves 3 and gives 23.
        const std::int64_t lower = settings.m_activePlayerMinLowerRange;
        const std::int64_t upper = settings.m_activePlayerMinUpperRange;
        if (upper <= lower)
            value = lower;
        else
            value = lower + static_cast<std::int64_t>(random ? random() : 0U) % (upper - lower + 1);
    }
    const std::int64_t precision = settings.m_activePlayerPrecision;
    // Integer division drops the remainder, so 1234 with a precision of 50 becomes 1200. This
    // comes after the minimum is applied, so a value drawn from the range is rounded down too. A
    // precision of 0 or less gives 0 and avoids the division by zero.
    value = precision > 0 ? value / precision * precision : 0;
    return GroupDigits(value > 0 ? static_cast<std::uint64_t>(value) : 0U);
}

SEntryLabel ChooseEntryLabel(const SEntryLabelInputs &inputs, const CLoc *loc)
{
    SEntryLabel label;
    // Club access is settled before any price, so a club room the player cannot enter shows the
    // wait even when its cost could be paid.
    if (inputs.clubRoom && !inputs.ownsClubEntry && !inputs.hasFreeClubEntry)
    {
        label.kind = eEntryLabel::JoinClub;
        label.text = Localised(loc, kJoinClubText);
        // An entry time already past counts as 0, and part seconds are dropped: 5999 milliseconds
        // become 5 seconds.
        const int seconds = static_cast<int>(std::max<std::int64_t>(0, inputs.millisecondsToNextClubEntry) / 1000);
        const std::string duration = loc != nullptr ? loc->FormatDuration(seconds, true, 1) : std::to_string(seconds);
        const std::string pattern = Localised(loc, kClubEntryInText);
        label.secondLine = loc != nullptr ? loc->FormatChecked(kClubEntryInText, pattern, {LocFormat::SArgument(duration)})
                                          : LocFormat::FormatArguments(kClubEntryInText, {LocFormat::SArgument(duration)});
        return label;
    }
    if (inputs.entryCost < 1)
    {
        label.kind = eEntryLabel::EnterBattle;
        label.text = Localised(loc, kEnterBattleText);
        return label;
    }
    // The cost is at least 1 here, so the cast cannot wrap. For the same figures, with the free
    // entries as tickets, the label reads "Get More" just when NRoomEntry::CanPay refuses.
    const bool lacking = inputs.medallions < static_cast<std::uint64_t>(inputs.entryCost);
    if (inputs.freeEntries > 0)
    {
        label.kind = eEntryLabel::UseFreeEntry;
        label.text = Localised(loc, kUseFreeEntryText);
        label.showsToken = true;
        return label;
    }
    label.kind = lacking ? eEntryLabel::GetMore : eEntryLabel::EntryCost;
    label.text = Localised(loc, lacking ? kGetMoreText : kEntryCostText);
    label.showsCost = true;
    label.costInRed = lacking;
    return label;
}
} // namespace NRoomSelect
