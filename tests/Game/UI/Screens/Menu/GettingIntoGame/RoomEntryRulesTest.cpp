/*
 * Checks the decisions made around entering a room, as plain functions from inputs to a result.
 * DecideEntry picks the step when a player asks to enter, and DecideLeave picks what follows once
 * the screen has slid out, when the card, the room or the means to pay may be gone. CanPay,
 * ClubPeriodPattern and ChooseCurrencyOffer cover the price, the wording of the club period and
 * the free currency offer. Most tables set several conditions at once, so that the expected step
 * also fixes which check comes first.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomEntryRules.h"

#include <gtest/gtest.h>

namespace RoomEntryRulesTests
{
using NRoomEntry::eEntryStep;

// Sets just the price and the means to pay, and leaves the rest at the defaults of SEntryInputs.
// The cases lean on those defaults: "price met exactly" expects Enter without setting online, so
// online has to default to true.
NRoomEntry::SEntryInputs PaidRoom(std::int32_t cost, std::uint64_t medallions, std::uint64_t tickets)
{
    NRoomEntry::SEntryInputs inputs;
    inputs.entryCost = cost;
    inputs.medallions = medallions;
    inputs.tickets = tickets;
    return inputs;
}

TEST(RoomEntryRules, TheWaysInAndTheDetoursFollowTheChecksInOrder)
{
    // The offline case also requires an account and still expects NotConnected, so the connection
    // is checked before the account. A club non-member with 500 medallions and a price of 0 is
    // sent to JoinClub, so neither money nor a free price opens a club room. Holding 500
    // medallions and 2 tickets uses a ticket, which spares the medallions. The window includes its
    // end: now = 200 with windowEnd = 200 still enters.
    const struct
    {
        const char *name;
        NRoomEntry::SEntryInputs inputs;
        eEntryStep step;
        // Whether the decision uses a ticket. It is compared in each case, so a step that enters
        // by medallions or for free must leave it false.
        bool ticket;
    } cases[] = {
        {"offline", [] { auto i = PaidRoom(0, 0, 0); i.online = false; i.requiresAccount = true; return i; }(),
         eEntryStep::NotConnected, false},
        {"account", [] { auto i = PaidRoom(0, 0, 0); i.requiresAccount = true; return i; }(), eEntryStep::SignIn,
         false},
        {"signed in", [] { auto i = PaidRoom(0, 0, 0); i.requiresAccount = true; i.sessionOpen = true; return i; }(),
         eEntryStep::Enter, false},
        {"club non-member", [] { auto i = PaidRoom(0, 500, 0); i.clubRoom = true; return i; }(),
         eEntryStep::JoinClub, false},
        {"club member", [] { auto i = PaidRoom(0, 0, 0); i.clubRoom = true; i.ownsClubEntry = true; return i; }(),
         eEntryStep::Enter, false},
        {"club free entry, first time",
         [] { auto i = PaidRoom(0, 0, 0); i.clubRoom = true; i.freeClubEntry = true; i.clubInfoUnseen = true;
              return i; }(),
         eEntryStep::ClubInfo, false},
        {"club free entry again", [] { auto i = PaidRoom(0, 0, 0); i.clubRoom = true; i.freeClubEntry = true;
                                       return i; }(),
         eEntryStep::Enter, false},
        {"price met exactly", PaidRoom(100, 100, 0), eEntryStep::Enter, false},
        {"price short", PaidRoom(100, 99, 0), eEntryStep::Store, false},
        {"ticket", PaidRoom(100, 0, 1), eEntryStep::Enter, true},
        {"ticket and medallions", PaidRoom(100, 500, 2), eEntryStep::Enter, true},
        {"advertisement", [] { auto i = PaidRoom(100, 0, 0); i.watchAdButton = true; return i; }(),
         eEntryStep::WatchAd, false},
        {"outside the window",
         [] { auto i = PaidRoom(0, 0, 0); i.limitedTime = true; i.now = 50; i.windowStart = 100; i.windowEnd = 200;
              return i; }(),
         eEntryStep::OutsideWindow, false},
        {"inside the window",
         [] { auto i = PaidRoom(0, 0, 0); i.limitedTime = true; i.now = 200; i.windowStart = 100; i.windowEnd = 200;
              return i; }(),
         eEntryStep::Enter, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        const NRoomEntry::SEntryDecision decision = NRoomEntry::DecideEntry(c.inputs);
        EXPECT_EQ(decision.step, c.step);
        EXPECT_EQ(decision.usesTicket, c.ticket);
    }
}

TEST(RoomEntryRules, TheClubPeriodIsOneHourOnlyForExactlyAnHour)
{
    // The singular needs exactly 3600000 ms. Zero takes the plural, and a full day of 86400000 ms
    // is still worded in hours, not days.
    EXPECT_STREQ(NRoomEntry::ClubPeriodPattern(3600000), "%d hour");
    EXPECT_STREQ(NRoomEntry::ClubPeriodPattern(0), "%d hours");
    EXPECT_STREQ(NRoomEntry::ClubPeriodPattern(7200000), "%d hours");
    EXPECT_STREQ(NRoomEntry::ClubPeriodPattern(86400000), "%d hours");
}
// The end of a room entry's slide-out: a gone card or room, the tutorial, a watched advertisement, then the price.
TEST(RoomEntryRules, TheSlideOutOfAnEntryEndsByWhatIsLeftOfTheRoom)
{
    using NRoomEntry::eLeaveStep;
    // The flags are given by position, in the order card, listed, tutorial, watched, pays.
    // Swapping two of them still compiles, so check the order when adding a case.
    const auto inputs = [](bool card, bool listed, bool tutorial, bool watched, bool pays)
    {
        NRoomEntry::SLeaveInputs in;
        in.cardFound = card;
        in.roomListed = listed;
        in.tutorialRoom = tutorial;
        in.waitingForAdEntry = watched;
        in.canPay = pays;
        return in;
    };
    // The first cases keep the later flags true to show that the earlier check wins: a missing
    // card closes even with a watched advertisement and enough to pay, and the tutorial comes
    // before both of those. A watched advertisement enters with pays = false, since it stands in
    // for the price; without it the same inputs close.
    const struct
    {
        const char *name;
        NRoomEntry::SLeaveInputs inputs;
        eLeaveStep step;
    } cases[] = {
        {"no card", inputs(false, false, false, true, true), eLeaveStep::Close},
        {"room gone from the list", inputs(true, false, false, true, true), eLeaveStep::RoomGone},
        {"tutorial", inputs(true, true, true, true, true), eLeaveStep::Tutorial},
        {"watched advertisement, cannot pay", inputs(true, true, false, true, false), eLeaveStep::EnterPaidByAd},
        {"pays", inputs(true, true, false, false, true), eLeaveStep::EnterOrOffer},
        {"cannot pay any more", inputs(true, true, false, false, false), eLeaveStep::Close},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NRoomEntry::DecideLeave(c.inputs), c.step);
    }
}

TEST(RoomEntryRules, PayingTakesTheWholeCostOrOneTicket)
{
    // The arguments are medallions, cost, tickets. 100 against 100 pays and 99 does not, one
    // ticket covers the cost with no medallions at all, and a cost of zero or below needs nothing.
    // The cost of -5 has to be handled as a signed number, since turned into an unsigned one it
    // would be a huge price.
    EXPECT_TRUE(NRoomEntry::CanPay(100, 100, 0));
    EXPECT_FALSE(NRoomEntry::CanPay(99, 100, 0));
    EXPECT_TRUE(NRoomEntry::CanPay(0, 100, 1));
    EXPECT_TRUE(NRoomEntry::CanPay(0, 0, 0));
    EXPECT_TRUE(NRoomEntry::CanPay(0, -5, 0));
}

// Energy below its maximum is offered first; nothing without a due prompt or with adverts not allowed.
TEST(RoomEntryRules, TheFreeCurrencyOfferNeedsADuePromptAndAllowedAdverts)
{
    using NRoomEntry::eCurrencyOffer;
    // Energy is offered at 9 of 10 and medallions from 10 of 10 upwards. Both figures are
    // unsigned, so they have to be compared and not subtracted: 10 - 12 would wrap to a huge
    // shortage and offer energy to a player who is over the maximum.
    const struct
    {
        const char *name;
        bool pending;
        bool allowed;
        std::uint64_t energy;
        std::uint64_t maxEnergy;
        eCurrencyOffer offer;
    } cases[] = {
        {"no prompt due", false, true, 1, 10, eCurrencyOffer::None},
        {"adverts not allowed", true, false, 1, 10, eCurrencyOffer::None},
        {"energy short", true, true, 9, 10, eCurrencyOffer::Energy},
        {"energy full", true, true, 10, 10, eCurrencyOffer::Medallions},
        {"energy over its maximum", true, true, 12, 10, eCurrencyOffer::Medallions},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NRoomEntry::ChooseCurrencyOffer(c.pending, c.allowed, c.energy, c.maxEnergy), c.offer);
    }
}
} // namespace RoomEntryRulesTests
