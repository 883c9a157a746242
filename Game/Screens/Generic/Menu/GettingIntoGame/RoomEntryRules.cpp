/*
 * Decides from plain inputs what happens when a player tries to enter a room, and words a period
 * in hours. The checks run in order and the first obstacle found is the step reported.
 */
#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomEntryRules.h"

namespace
{
constexpr std::int64_t kHourMs = 3600000;
} // namespace

namespace NRoomEntry
{
SEntryDecision DecideEntry(const SEntryInputs &inputs)
{
    SEntryDecision decision;
    if (!inputs.online)
        decision.step = eEntryStep::NotConnected;
    else if (inputs.requiresAccount && !inputs.sessionOpen)
        decision.step = eEntryStep::SignIn;
    else if (inputs.clubRoom && !inputs.ownsClubEntry && !inputs.freeClubEntry)
        decision.step = eEntryStep::JoinClub;
    else if (inputs.watchAdButton)
        decision.step = eEntryStep::WatchAd;
    else
    {
        // The first test also guards the cast, as a negative cost would turn into a huge unsigned
        // number.
        const bool affords =
            inputs.entryCost <= 0 || inputs.medallions >= static_cast<std::uint64_t>(inputs.entryCost);
        decision.step = affords || inputs.tickets > 0 ? eEntryStep::Enter : eEntryStep::Store;
    }
    if (decision.step != eEntryStep::Enter)
        return decision;
    // Both ends of the window still count as inside.
    if (inputs.limitedTime && (inputs.now < inputs.windowStart || inputs.now > inputs.windowEnd))
    {
        decision.step = eEntryStep::OutsideWindow;
        return decision;
    }
    // A ticket is used even when the medallions would cover the cost.
    decision.usesTicket = inputs.tickets > 0;
    if (inputs.clubRoom && !inputs.ownsClubEntry && inputs.freeClubEntry && inputs.clubInfoUnseen)
        decision.step = eEntryStep::ClubInfo;
    return decision;
}

const char *ClubPeriodPattern(std::int64_t periodMilliseconds)
{
    return periodMilliseconds == kHourMs ? "%d hour" : "%d hours";
}
} // namespace NRoomEntry
