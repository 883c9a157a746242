#include "Support/Match/HeadlessMatch.h"
#include "Support/MatchSide.h"
#include "Support/TempFolder.h"

#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "IO/File/IFile.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace MatchScreenStartTestDetail
{
json_spirit::mValue StartTestSettings(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value;
}

TEST(MatchScreenStart, ServerValuesReadWithTheirDefaults)
{
    struct SCase
    {
        const char *settings;
        std::vector<float> thresholds;
        float waitReset;
    };
    const SCase cases[] = {
        {R"({})", {60.0f, 480.0f}, 30.0f},
        {R"({"network":{}})", {60.0f, 480.0f}, 30.0f},
        {R"({"network":{"duration_update_thresholds":[]}})", {60.0f, 480.0f}, 30.0f},
        {R"({"network":{"duration_update_thresholds":[30, 90.5, 600]}})", {30.0f, 90.5f, 600.0f}, 30.0f},
        // What is no number of seconds is skipped; nothing usable keeps the defaults.
        {R"({"network":{"duration_update_thresholds":["x", -4, 120]}})", {120.0f}, 30.0f},
        {R"({"network":{"duration_update_thresholds":["x"]}})", {60.0f, 480.0f}, 30.0f},
        {R"({"matchmaking":{"wait_timer_reset_threshold":12.5}})", {60.0f, 480.0f}, 12.5f},
        {R"({"matchmaking":{"wait_timer_reset_threshold":-1}})", {60.0f, 480.0f}, 30.0f},
        {R"({"network":"broken","matchmaking":[]})", {60.0f, 480.0f}, 30.0f},
        {R"([1, 2])", {60.0f, 480.0f}, 30.0f},
    };
    for (const SCase &entry : cases)
    {
        const CGameScreen::SServerValues values = CGameScreen::ReadServerValues(StartTestSettings(entry.settings));
        EXPECT_EQ(values.durationThresholds, entry.thresholds) << entry.settings;
        EXPECT_EQ(values.waitTimerResetThreshold, entry.waitReset) << entry.settings;
    }
}

TEST(MatchScreenStart, EachScreenTakesTheNextGameIdAndKnowsTheRoomDisplayNames)
{
    CTestMatchSide bundle;
    bundle->m_pProfile->m_levels.LatestGameID = 41;
    {
        CGameScreen first(bundle.get());
        CGameScreen second(bundle.get());
        EXPECT_EQ(first.GetGameId(), 41u);
        EXPECT_EQ(second.GetGameId(), 42u);
        EXPECT_EQ(bundle->m_pProfile->m_levels.LatestGameID, 43u);
        const std::pair<const char *, const char *> names[] = {
            {"Holiday_Halloween_2", "Frankenzorb's Laboratory"},
            {"CardBattle_Holiday_Xmas_1", "North Pole"},
            {"Assault_ClassicNoPowers", "Old School"},
            {"Current_Tournament", "Tournament"},
            {"CardBattle_Private", ""},
            {"Assault_Standard", "Assault_Standard"},
        };
        for (const auto &[room, name] : names)
            EXPECT_EQ(first.GetRoomDisplayName(room), name) << room;
    }
    CGameScreen unbundled;
    EXPECT_EQ(unbundled.GetGameId(), 0u);
}

TEST(MatchScreenStart, AMatchStartDeletesTheSavedSinglePlayerGame)
{
    CTempFolder folder {"zg_screen_game_save"};
    {
        // The same document folder the match's files use.
        setenv("XDG_DATA_HOME", (folder.Path() / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder.Path() / "cache").c_str(), 1);
        CDesktopFileIO files("zgmatch", QF_SOURCE_DIR);
        std::unique_ptr<IFile> file(files.OpenFile(CGameScreen::kSavedGameFile, files.m_documentPolicy, Write));
        ASSERT_TRUE(file);
        file->WriteString("{}", IFile::Sync);
        file->Close(IFile::Sync);
        ASSERT_TRUE(files.FileExists(CGameScreen::kSavedGameFile, files.m_documentPolicy));
    }
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), SMatchStart());
    ASSERT_TRUE(match.GetStartError().empty());
    CBaseFileIO &files = *match.GetScreen().GetBundle(0)->m_pFileIO;
    EXPECT_FALSE(files.FileExists(CGameScreen::kSavedGameFile, files.m_documentPolicy));
}
} // namespace MatchScreenStartTestDetail
