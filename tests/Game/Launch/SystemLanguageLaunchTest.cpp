#include "Game/Launch/StartUpRun.h"

#include "Loc/Loc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// The system's language list as a player's desktop sets it; the fresh machine's again afterwards.
struct SSystemLanguage
{
    explicit SSystemLanguage(const char *languages) { setenv("LANGUAGE", languages, 1); }
    ~SSystemLanguage() { unsetenv("LANGUAGE"); }
};
} // namespace

TEST(SystemLanguageLaunch, AFrenchSystemGetsTheFrenchTextsAndEnglishWhereTheyHaveNone)
{
    StartUpRunDetail::SIdleMenu idle;
    // After the run's fresh-machine locale, before the launch reads it.
    SSystemLanguage french("fr_FR:en");
    ASSERT_NE(idle.Reach(), nullptr);
    CLoc *loc = idle.run.driver->GetGame().m_pLoc;
    ASSERT_NE(loc, nullptr);
    EXPECT_EQ(loc->GetCurrentLanguageCode(), "fr");
    EXPECT_EQ(idle.run.driver->GetGame().GetLanguage(), "fr");
    EXPECT_EQ(loc->GetText("LOC_GENERIC_CANCEL"), "Annuler");
    EXPECT_EQ(loc->GetText("LOC_TOURNAMENT_UNAVAILABLE_TITLE"), "Tournoi introuvable");
    EXPECT_EQ(loc->GetText("LOC_GENERIC_NO_CONNECTION"), "Pas de connexion au serveur.");
    // A text the French file lacks keeps its English one.
    EXPECT_EQ(loc->GetText("LOC_BADGE_DESC_NONE"), "No badge yet");
    EXPECT_FALSE(idle.run.driver->SaveScreenshot("main_menu_french.png").empty());
}
