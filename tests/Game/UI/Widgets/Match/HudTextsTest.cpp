/*
 * Compares the HUD's text functions with tables of expected strings; they are plain functions of
 * their arguments, so no fixture or frame is needed.
 */
#include "Game/UI/Widgets/Match/HudTexts.h"

#include <gtest/gtest.h>

#include <string>

TEST(HudTexts, FiguresTruncateAndRoundInSinglePrecision)
{
    struct SCase
    {
        std::string shown;
        std::string expected;
    };
    // Decimals are not rounded up: 1.25 gives x1.2 and 1550 gives $1.5K. 1.9f is stored slightly
    // below 1.9, so cutting it in double precision would yield x1.8. A multiplier drops a zero
    // decimal, a price in thousands keeps it. Zero counts as a positive change, and Gain drops the
    // sign.
    const SCase cases[] = {
        {NHudText::Money(1234.9), "$1234"},
        {NHudText::Money(-3.5), "$-3"},
        {NHudText::Multiplier(1.0f), ""},
        {NHudText::Multiplier(2.0f), "x2"},
        {NHudText::Multiplier(1.5f), "x1.5"},
        {NHudText::Multiplier(1.25f), "x1.2"},
        {NHudText::Multiplier(2.05f), "x2"},
        {NHudText::Multiplier(1.3f), "x1.3"},
        {NHudText::Multiplier(1.9f), "x1.9"},
        {NHudText::Price(999.9f), "$999"},
        {NHudText::Price(1000.0f), "$1.0K"},
        {NHudText::Price(2500.0f), "$2.5K"},
        {NHudText::Price(1550.0f), "$1.5K"},
        {NHudText::Price(12345.0f), "$12.3K"},
        {NHudText::SignedChange(0.0f), "+$0"},
        {NHudText::SignedChange(-2.0f), "-$2"},
        {NHudText::SignedChange(0.5f), "+$0.5"},
        {NHudText::Gain(25.0f), "$25"},
        {NHudText::Gain(-7.5f), "$7.5"},
        {NHudText::Tax(-12.7), "-$12"},
        {NHudText::Tax(40.0), "+$40"},
        {NHudText::Lives(999), "999"},
        {NHudText::Lives(1000), "1k"},
        {NHudText::Lives(1999), "1k"},
        {NHudText::Lives(25000), "25k"},
    };
    for (const SCase &test : cases)
        EXPECT_EQ(test.shown, test.expected);
}

TEST(HudTexts, RoundBannerShowsTheLimitOnlyWhileItLiesAhead)
{
    struct SCase
    {
        int round;
        int limit;
        const char *expected;
    };
    // The limit is shown while the round is below it and left out from the limit on. One past the
    // limit gives no text: 11 of 10, and by the same rule 0 of -1.
    const SCase cases[] = {
        {1, 10, "Round 1/10"}, {9, 10, "Round 9/10"}, {10, 10, "Round 10"}, {11, 10, ""},
        {12, 10, "Round 12"},  {0, -1, ""},          {1, -1, "Round 1"},   {30, -1, "Round 30"},
    };
    for (const SCase &test : cases)
        EXPECT_EQ(NHudText::Round(test.round, test.limit), test.expected) << test.round << " of " << test.limit;
}
