#pragma once

#include <cstdint>
#include <string>

// What pressing a room card's entry button leads to, before any screen opens. Main thread only.
namespace NRoomEntry
{
// What the press found, in the order the entry checks it.
struct SEntryInputs
{
    bool online = true;
    bool requiresAccount = false;
    bool sessionOpen = false;
    bool clubRoom = false;
    bool ownsClubEntry = false;
    // The server time is synchronised and a free club-room entry is available.
    bool freeClubEntry = false;
    bool watchAdButton = false;
    std::uint64_t medallions = 0;
    std::int32_t entryCost = 0;
    std::uint64_t tickets = 0;
    bool limitedTime = false;
    std::int64_t now = 0;
    std::int64_t windowStart = 0;
    std::int64_t windowEnd = 0;
    // The club explanation was never shown (no free club-room entry used yet).
    bool clubInfoUnseen = false;
};

enum class eEntryStep
{
    NotConnected,     // the "NOT CONNECTED!" alert
    SignIn,           // the sign-in popup
    JoinClub,         // the club popup; no entry remembered
    OutsideWindow,    // a limited-time room pressed outside its window: reported, no entry
    ClubInfo,         // the one-time club explanation; the entry waits for its answer
    Enter,            // the slide-out, then the matchmaking
    Store,            // cannot pay: the store for medallions
    WatchAd,          // the rewarded advertisement popup
};

struct SEntryDecision
{
    eEntryStep step = eEntryStep::Enter;
    // The lobby takes a ticket instead of the cost.
    bool usesTicket = false;
};

SEntryDecision DecideEntry(const SEntryInputs &inputs);

// Medallions at least the cost (a cost of 0 or less is always met), or a free entry ticket.
bool CanPay(std::uint64_t medallions, std::int32_t entryCost, std::uint64_t tickets);

// What the end of the slide-out does with a room entry.
struct SLeaveInputs
{
    bool cardFound = true;
    bool roomListed = true;
    bool tutorialRoom = false;
    bool waitingForAdEntry = false;
    bool canPay = false;
};

enum class eLeaveStep
{
    Close,         // nothing opens; the screen closes
    RoomGone,      // the menu goes back; the screen stays parked
    Tutorial,      // the tutorial match starts; the screen stays parked
    EnterPaidByAd, // the matchmaking opens, paid by the watched advertisement
    EnterOrOffer,  // the free-currency offer (parked while it waits) or the matchmaking
};

eLeaveStep DecideLeave(const SLeaveInputs &inputs);

// The free-currency offer made before a battle, once a rewarded prompt is due and adverts are allowed.
enum class eCurrencyOffer
{
    None,
    Energy, // energy is below its maximum
    Medallions,
};

eCurrencyOffer ChooseCurrencyOffer(bool promptPending, bool adsAllowed, std::uint64_t energy, std::uint64_t maxEnergy);

// The club explanation's period: "%d hour" for exactly one hour, "%d hours" for any other whole number.
const char *ClubPeriodPattern(std::int64_t periodMilliseconds);
} // namespace NRoomEntry
