#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CLoc;
class CRoomDataList;
struct RoomInfo;

// The room select screen's decisions that need no widgets: the deck's order, the room it opens centred on,
// its scroll dots, the active-player figures and the entry buttons' labels. Main thread only.
namespace NRoomSelect
{
constexpr std::int32_t kAssaultMode = 0;

// Ascending Order; at equal Order a non-club room before a club room; otherwise the list order is kept.
void SortForDeck(std::vector<RoomInfo *> &rooms);

// One card of the deck: the room the list offers and the room the card shows (an upcoming limited-time room
// in place of a room outside its window).
struct SDeckRoom
{
    RoomInfo *listed = nullptr;
    RoomInfo *shown = nullptr;
};

// The deck's rooms in order: the list's rooms for the mode and kind of match, sorted for the deck; a hidden
// room only with "ShowTimeUntilAvailable"; such a room outside its window is replaced by the upcoming
// limited-time room of its position (used while now is before its end and its start is set), else skipped
// when hidden and kept as it is otherwise.
std::vector<SDeckRoom> SelectDeckRooms(CRoomDataList &rooms, std::int32_t gameMode, bool clubMember,
                                       bool privateMatch, std::int64_t nowMs);

// What the deck build saw, by deck position: -1 where nothing qualified.
struct SCentringInputs
{
    std::int32_t gameMode = 0;
    std::int32_t count = 0;
    std::int32_t lastAffordable = -1;
    std::int32_t lastAffordableClub = -1;
    std::int32_t preselected = -1;
};

// The deck position to centre. The same game mode as the last visit comes back to the room remembered then;
// another mode chooses again: three rooms the middle one, Assault with more than three the second and with
// two the first, else the last affordable (a club room first) but never the last of several, and never the
// first of several. A room named by the screen data always wins. The choice is remembered.
std::int32_t ChooseCentredRoom(const SCentringInputs &inputs);
// Called when the screen is left: the deck position shown then.
void RememberCentredRoom(std::int32_t position);
// Forgets the last game mode, the centred room and the active-player counts, as at start-up.
void ResetRoomMemory();

// One dot per two rooms; an odd last room has its own.
std::int32_t ScrollDotCount(std::int32_t rooms);
// The dot lit for the centred deck position.
std::int32_t LitScrollDot(std::int32_t centredPosition);

// The figure of a room's active players as text with "," between groups of three digits: the count times the
// multiplier, raised to a random value of the range when below the minimum, lowered to a multiple of the
// precision. random gives the generator's next value. A range whose upper end is below its lower end uses
// the lower end.
std::string ActivePlayersText(std::uint64_t count, const CRoomDataList &settings,
                              const std::function<std::uint32_t()> &random);
// A number with "," between groups of three digits.
std::string GroupDigits(std::uint64_t value);

// What the player has, for the entry button's label.
struct SEntryLabelInputs
{
    bool clubRoom = false;
    bool ownsClubEntry = false;
    bool hasFreeClubEntry = false;
    std::int64_t millisecondsToNextClubEntry = 0;
    std::int32_t entryCost = 0;
    std::uint64_t medallions = 0;
    std::uint64_t freeEntries = 0;
};

enum class eEntryLabel
{
    JoinClub,
    EnterBattle,
    UseFreeEntry,
    GetMore,
    EntryCost,
};

// The entry button's label: its text, a second line ("1 entry in %s" for a club room), and whether the cost
// shows (in red when the medallions are short) or the entry token does.
struct SEntryLabel
{
    eEntryLabel kind = eEntryLabel::EnterBattle;
    std::string text;
    std::string secondLine;
    bool showsCost = false;
    bool costInRed = false;
    bool showsToken = false;
};

// Texts go through the localisation when given (the second line through its checked formatter).
SEntryLabel ChooseEntryLabel(const SEntryLabelInputs &inputs, const CLoc *loc);
} // namespace NRoomSelect
