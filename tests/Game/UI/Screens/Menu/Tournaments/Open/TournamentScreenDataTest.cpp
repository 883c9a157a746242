/*
 * Pins down the values the three tournament screens' data records hold before anyone fills them
 * in, and checks that the remembered browser selection returns the last filter stored until it is
 * reset.
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"

#include <gtest/gtest.h>

TEST(TournamentScreenData, DefaultsAskForANewTournamentWithTheBackButtonShownAtOnce)
{
    const STournamentScreenData tournament;
    EXPECT_EQ(tournament.publicData.id, "");
    EXPECT_FLOAT_EQ(tournament.refreshInterval, 20.0f);
    EXPECT_EQ(tournament.returnScreen, "");
    EXPECT_FALSE(tournament.spectating);
    EXPECT_FLOAT_EQ(tournament.backDelay, -1.0f);
    EXPECT_FLOAT_EQ(tournament.finalResultWait, 0.0f);
    EXPECT_EQ(tournament.openManager, nullptr);

    const STournamentOpenScreenData open;
    EXPECT_FLOAT_EQ(open.refreshInterval, 20.0f);
    EXPECT_FALSE(open.spectating);
    EXPECT_FLOAT_EQ(open.delay, -1.0f);

    const STournamentSelectScreenData select;
    EXPECT_EQ(select.returnScreen, "");
    EXPECT_FALSE(select.spectating);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(select.selection, (STournamentSelectFilter {1, 1, ""}));
}

TEST(TournamentScreenData, TheRememberedSelectionIsWhatTheBrowserLastUsedUntilReset)
{
    // The selection outlives a single call, so it is reset first to drop whatever an earlier test
    // stored, and again at the end so that the defaults can be checked.
    ResetRememberedTournamentSelection();
    RememberedTournamentSelection() = STournamentSelectFilter {3, 4, "cup"};
    STournamentSelectScreenData reopened;
    reopened.selection = RememberedTournamentSelection();
    EXPECT_EQ(reopened.selection, (STournamentSelectFilter {3, 4, "cup"}));
    ResetRememberedTournamentSelection();
    EXPECT_EQ(RememberedTournamentSelection(), STournamentSelectFilter());
}
