/*
 * Decides what a room entry does at two moments: when the entry button is pressed and when the
 * slide-out has ended. Both decisions are chains of tests in which the first match wins, so
 * reordering them changes what the player gets. No state is kept between calls; the inputs have to
 * be gathered afresh for each one.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomEntryRules.h"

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
        decision.step =
            CanPay(inputs.medallions, inputs.entryCost, inputs.tickets) ? eEntryStep::Enter : eEntryStep::Store;
    // The window, the ticket and the club explanation matter only to an entry that would otherwise
    // go ahead.
    if (decision.step != eEntryStep::Enter)
        return decision;
    // Both ends count as inside: with a window of 100 to 200, a press at 200 enters and one at 201
    // does not.
    if (inputs.limitedTime && (inputs.now < inputs.windowStart || inputs.now > inputs.windowEnd))
    {
        decision.step = eEntryStep::OutsideWindow;
        return decision;
    }
    // Set before the ClubInfo step is chosen, so the ticket choice survives the wait for the
    // explanation's answer.
    decision.usesTicket = inputs.tickets > 0;
    if (inputs.clubRoom && !inputs.ownsClubEntry && inputs.freeClubEntry && inputs.clubInfoUnseen)
        decision.step = eEntryStep::ClubInfo;
    return decision;
}

bool CanPay(std::uint64_t medallions, std::int32_t entryCost, std::uint64_t tickets)
{
    // The cost is tested for 0 or less first, because a negative cost cast to unsigned would
    // become a huge price.
    return entryCost <= 0 || medallions >= static_cast<std::uint64_t>(entryCost) || tickets > 0;
}

eLeaveStep DecideLeave(const SLeaveInputs &inputs)
{
    if (!inputs.cardFound)
        return eLeaveStep::Close;
    if (!inputs.roomListed)
        return eLeaveStep::RoomGone;
    if (inputs.tutorialRoom)
        return eLeaveStep::Tutorial;
    if (inputs.waitingForAdEntry)
        return eLeaveStep::EnterPaidByAd;
    return inputs.canPay ? eLeaveStep::EnterOrOffer : eLeaveStep::Close;
}

eCurrencyOffer ChooseCurrencyOffer(bool promptPending, bool adsAllowed, std::uint64_t energy, std::uint64_t maxEnergy)
{
    if (!promptPending || !adsAllowed)
        return eCurrencyOffer::None;
    return energy < maxEnergy ? eCurrencyOffer::Energy : eCurrencyOffer::Medallions;
}

const char *ClubPeriodPattern(std::int64_t periodMilliseconds)
{
    return periodMilliseconds == kHourMs ? "%d hour" : "%d hours";
}
} // namespace NRoomEntry
