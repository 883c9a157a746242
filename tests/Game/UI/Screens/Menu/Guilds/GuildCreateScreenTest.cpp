/*
 * Checks the NGuildCreate functions that decide what a clan creation does, using plain values
 * only: no screen, store or server object is built. Most tests walk a table of cases, call one
 * function per row and compare the returned enum, struct or text, so a new rule usually means a
 * new row. They cover the press check, the button layout, the name check, the repair of the local
 * membership history and the parameters of the creation record. The tests share no state, so their
 * order does not matter.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildCreateScreen.h"

#include <gtest/gtest.h>

namespace GuildCreateScreenTestDetail
{
using NGuildCreate::ECreate;

// A press of a create button, checked in order: the name, the approval and the timeout, the club, then the
// price of the button pressed; nothing is charged by the check itself.
TEST(GuildCreateRules, APressIsCheckedInOrderBeforeAnyPriceOrPurchase)
{
    // The baseline passes every check: the last creation at 0 is far more than the timeout before
    // 1000000, and 500 medallions just meet the price of 500. medallionButton and ownsPremium keep
    // their defaults, and the rows below rely on the first being true and the second false.
    NGuildCreate::SCreateCase ready;
    ready.name = "Night Owls";
    ready.approved = true;
    ready.lastCreationMS = 0;
    ready.nowMS = 1000000;
    ready.clubRequired = true;
    ready.hasClub = true;
    ready.medallions = 500;
    ready.price = 500;
    ready.storeReady = true;
    ready.productListed = true;

    struct SCase
    {
        const char *what;
        NGuildCreate::SCreateCase c;
        ECreate expected;
    };
    // Takes a copy of the baseline before changing it, so a row differs from a passing case only
    // in the fields its lambda sets and cannot affect another row.
    const auto with = [&ready](auto change) {
        NGuildCreate::SCreateCase c = ready;
        change(c);
        return c;
    };
    // Some rows break two conditions to pin which answer comes first: an empty name that is also
    // unapproved gives BlankName, and no club with 0 medallions gives ClubAccess. The timeout
    // bound is inclusive: 60000 ms after the last creation is still refused, 60001 passes. The
    // premium row also switches the store off, since an owner buys nothing there.
    const SCase cases[] = {
        {"blank name", with([](auto &c) { c.name = " \t "; }), ECreate::BlankName},
        {"empty name", with([](auto &c) { c.name.clear(); c.approved = false; }), ECreate::BlankName},
        {"not approved", with([](auto &c) { c.approved = false; }), ECreate::TryLater},
        {"within the timeout", with([](auto &c) { c.lastCreationMS = c.nowMS - 59999; }), ECreate::TryLater},
        {"at the timeout", with([](auto &c) { c.lastCreationMS = c.nowMS - 60000; }), ECreate::TryLater},
        {"past the timeout", with([](auto &c) { c.lastCreationMS = c.nowMS - 60001; }), ECreate::WithMedallions},
        {"no club, medallions short too",
         with([](auto &c) { c.hasClub = false; c.medallions = 0; }), ECreate::ClubAccess},
        {"no club, purchase button", with([](auto &c) { c.hasClub = false; c.medallionButton = false; }),
         ECreate::ClubAccess},
        {"no club needed", with([](auto &c) { c.hasClub = false; c.clubRequired = false; }), ECreate::WithMedallions},
        {"one medallion short", with([](auto &c) { c.medallions = 499; }), ECreate::TooFewMedallions},
        {"exactly the price", ready, ECreate::WithMedallions},
        {"premium owned", with([](auto &c) { c.medallionButton = false; c.ownsPremium = true; c.storeReady = false; }),
         ECreate::WithPremium},
        {"purchase", with([](auto &c) { c.medallionButton = false; }), ECreate::Purchase},
        {"store not ready", with([](auto &c) { c.medallionButton = false; c.storeReady = false; }),
         ECreate::StoreUnavailable},
        {"product missing", with([](auto &c) { c.medallionButton = false; c.productListed = false; }),
         ECreate::StoreUnavailable},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NGuildCreate::CheckCreate(c.c), c.expected);
    }
}

// The medallion button unless the premium is owned; the purchase button only with a known price.
TEST(GuildCreateRules, TheButtonsFollowThePremiumAndThePrice)
{
    struct SCase
    {
        bool owns, price;
        NGuildCreate::SButtons expected;
    };
    // Two buttons sit at -75 and 75, while one that stands alone is centred at 0. The fifth value
    // is true only in the row where both buttons show.
    const SCase cases[] = {
        {false, true, {true, -75.0f, true, 75.0f, true}},
        {false, false, {true, 0.0f, false, 0.0f, false}},
        {true, true, {false, 0.0f, true, 0.0f, false}},
        {true, false, {false, 0.0f, false, 0.0f, false}},
    };
    for (const SCase &c : cases)
    {
        // A bool becomes an int in std::to_string, so a premium owner without a price is traced as
        // "10".
        SCOPED_TRACE(std::to_string(c.owns) + std::to_string(c.price));
        EXPECT_EQ(NGuildCreate::ButtonsFor(c.owns, c.price), c.expected);
    }
}

// The server's refusal and the local profanity check both refuse; an available name is approved silently.
TEST(GuildCreateRules, TheNameCheckApprovesOnlyAnAvailablePermittedName)
{
    struct SCase
    {
        bool notPermitted, profane, available;
        const char *text;
        bool approved;
    };
    // The last two rows leave the name available, so their refusal can come only from the server's
    // flag or the profanity flag. Both give the same text, which does not tell the player which
    // check refused.
    const SCase cases[] = {
        {false, false, true, "", true},
        {false, false, false, "This name is not available.", false},
        {true, false, true, "This name is not permitted.", false},
        {false, true, true, "This name is not permitted.", false},
    };
    for (const SCase &c : cases)
    {
        // Starts as the opposite of the expected answer, so a call that never writes its output
        // argument fails the row.
        bool approved = !c.approved;
        EXPECT_EQ(NGuildCreate::NameCheckText(c.notPermitted, c.profane, c.available, approved), c.text);
        EXPECT_EQ(approved, c.approved) << c.text;
    }
    EXPECT_TRUE(NGuildCreate::IsBlank(""));
    EXPECT_TRUE(NGuildCreate::IsBlank(" \n"));
    EXPECT_FALSE(NGuildCreate::IsBlank(" a"));
}

// After a refusal, the history follows the server: the four cases, and which of them save.
TEST(GuildCreateRules, TheHistoryFollowsTheServersClanAfterARefusal)
{
    // The fourth value is the leave time: 0 marks an entry as open, 9 marks closedX as ended.
    SGuildMembership openX {"X", "Clan X", 5, 0, false, false};
    SGuildMembership closedX {"X", "Clan X", 5, 9, false, true};
    SGuildMembership openY {"Y", "Clan Y", 5, 0, false, false};
    struct SCase
    {
        const char *what;
        const SGuildMembership *newest;
        bool inClan;
        NGuildCreate::SHistoryRepair expected;
        bool saves;
    };
    // The first flag is expected when the open entry disagrees with the server, the second when
    // the player is in X but the newest entry is a closed X or an open Y. With Y open both apply.
    // Without any history nothing is repaired, even for a player in X. Saves() must be true as
    // soon as one flag is set.
    const SCase cases[] = {
        {"no clan, open entry", &openY, false, {true, false}, true},
        {"no clan, closed entry", &closedX, false, {false, false}, false},
        {"no clan, no history", nullptr, false, {false, false}, false},
        {"in X, no history", nullptr, true, {false, false}, false},
        {"in X, X open", &openX, true, {false, false}, false},
        {"in X, X closed", &closedX, true, {false, true}, true},
        {"in X, Y open", &openY, true, {true, true}, true},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        const NGuildCreate::SHistoryRepair repair = NGuildCreate::RepairHistory(c.newest, c.inClan, "X");
        EXPECT_EQ(repair, c.expected);
        EXPECT_EQ(repair.Saves(), c.saves);
    }
}

// Comparing vectors of pairs checks the order as well as the content. The status is written as its
// text, the numbers as decimal strings and the purchase flag as 1 or 0.
TEST(GuildCreateRules, TheCreationRecordKeepsItsParameterOrder)
{
    NGuild::SGuildInfo clan;
    clan.sGuildID = "c-1";
    clan.sGuildName = "Night Owls";
    clan.eStatus = NGuild::EStatus::FILTERED;
    clan.iMaxMembers = 50;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"clan_id", "c-1"}, {"clan_name", "Night Owls"}, {"clan_status", "By Request"},
        {"max_members", "50"}, {"iap_purchase", "1"}, {"medallion_count", "0"}};
    EXPECT_EQ(NGuildCreate::CreateClanParameters(clan, true, 0), expected);
    // Index 4 is iap_purchase. A creation without a purchase must still write "0" there, because
    // leaving the pair out would move medallion_count into its place.
    EXPECT_EQ(NGuildCreate::CreateClanParameters(clan, false, 7)[4].second, "0");
}
} // namespace GuildCreateScreenTestDetail
