/*
 * Drives C_GameSFXManager against a sound manager that makes no sound and writes down each load,
 * play, stop and unload by name. The fixture gives the manager that recorder, a settings flag and
 * a clock read from m_now, so a test moves time by changing a number. Sets arrive as JSON text
 * through LoadSet or as files through PreLoadAll, and the recorded lists are then compared. The
 * last test loads the game set from the source tree and looks for its sounds on disk.
 */
#include "Game/Match/Managers/SFXManager.h"

#include "Game/Match/Managers/SoundEffectNames.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Support/SilentAudio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Loads every file (a record whose source is its load number) and records plays, stops and unloads.
class CRecordingSoundManager : public CSilentSoundManager
{
public:
    CRecordingSoundManager() : CSilentSoundManager(nullptr) {}
    s_Sound *LoadSound(const std::string &name, const std::string &file) override
    {
        loads.push_back(name + "|" + file);
        // The attempt is already in loads, but no record or name is added, so the two lists stay
        // in step.
        if (file == "missing.wav")
            return nullptr;
        // As the engine does: a name loaded before gives its record again.
        for (std::size_t index = 0; index < names.size(); ++index)
        {
            if (names[index] == name)
                return records[index].get();
        }
        records.push_back(std::make_unique<s_Sound>());
        // Sources count from 1: the second new name gets source 2 and is found again at names[1].
        // Records are held by pointer, so those handed out stay valid while the vector grows.
        records.back()->source = static_cast<std::uint32_t>(records.size());
        names.push_back(name);
        return records.back().get();
    }
    using CSilentSoundManager::UnloadSound;
    bool UnloadSound(s_Sound *sound) override
    {
        // Only noted. The record stays, so loading the name again gives the same source.
        unloaded.push_back(names[sound->source - 1]);
        return true;
    }
    void PlaySound(uint32_t source) override { played.push_back(names[source - 1]); }
    void StopSound(uint32_t source) override { stopped.push_back(names[source - 1]); }

    std::vector<std::unique_ptr<s_Sound>> records;
    std::vector<std::string> names;
    std::vector<std::string> loads;
    std::vector<std::string> unloaded;
    std::vector<std::string> played;
    std::vector<std::string> stopped;
};

class SFXManagerTest : public testing::Test
{
protected:
    SFXManagerTest()
    {
        m_manager.Init(&m_sounds, nullptr, &m_setting);
        // The lambda reads m_now at each call, so a change takes effect at the next Play.
        m_manager.SetClock([this] { return m_now; });
    }

    std::int32_t Id(const char *name) const { return C_GameSFXManager::GetSoundIndex(name); }

    CRecordingSoundManager m_sounds;
    bool m_setting = true;
    double m_now = 100.0;
    // Declared last and so destroyed first, while the sound manager, setting and time it was given
    // still exist.
    C_GameSFXManager m_manager;
};

TEST(SFXNames, IdsAreTablePositions)
{
    EXPECT_EQ(C_GameSFXManager::GetSoundIndex("TOWER_PLACE"), 7);
    EXPECT_EQ(C_GameSFXManager::GetSoundIndex("POPS"), 0);
    EXPECT_EQ(C_GameSFXManager::GetSoundIndex("SPIN_SPIN_SPIN"), 77);
    // Matching is exact: another case, or one letter more, gives -1.
    EXPECT_EQ(C_GameSFXManager::GetSoundIndex("tower_place"), -1);
    EXPECT_EQ(C_GameSFXManager::GetSoundIndex("TOWER_PLACED"), -1);
    EXPECT_EQ(C_GameSFXManager::GetSoundIndex(""), -1);
}

TEST_F(SFXManagerTest, AMinimumIntervalHoldsRepeats)
{
    // An entry holds the effect's name, the minimum seconds between plays and the files to choose
    // from.
    ASSERT_TRUE(m_manager.LoadSet(R"({"SFX": [["TICK", 0.1, ["tick.wav"]]]})", eSFXFiles_Game));
    EXPECT_EQ(m_sounds.loads, (std::vector<std::string> {"tick.wav|tick.wav"}));
    std::vector<double> times;
    for (int step = 0; step < 60; ++step)
    {
        // Whether Play sounded is read from the growth of the recorded list.
        const std::size_t before = m_sounds.played.size();
        m_manager.Play(Id("TICK"));
        if (m_sounds.played.size() > before)
            times.push_back(m_now);
        m_now += 1.0 / 60.0;
    }
    // Sixty steps cover one second. A gap of six or seven steps gives 10 or 9 plays, so 8 leaves
    // room for rounding.
    ASSERT_GE(times.size(), 8u);
    EXPECT_EQ(times.front(), 100.0);
    for (std::size_t play = 1; play < times.size(); ++play)
    {
        EXPECT_GE(times[play] - times[play - 1], 0.1);
        // Six steps make 0.1 s. If rounding leaves them just short, the seventh is allowed, at
        // about 0.117 s.
        EXPECT_LT(times[play] - times[play - 1], 0.1 + 1.0 / 60.0) << "the first step allowed sounds";
    }
}

TEST_F(SFXManagerTest, DisabledPlaysAreNotRemembered)
{
    ASSERT_TRUE(m_manager.LoadSet(R"({"SFX": [["TICK", 5, ["tick.wav"]]]})", eSFXFiles_Game));
    EXPECT_TRUE(m_manager.IsEnabled()) << "from the profile's setting";
    m_manager.SetEnabled(false);
    EXPECT_FALSE(m_setting);
    // Switching off stops the loaded sound even though nothing has played yet.
    EXPECT_EQ(m_sounds.stopped, (std::vector<std::string> {"tick.wav"}));
    m_manager.Play(Id("TICK"));
    EXPECT_TRUE(m_sounds.played.empty());

    m_manager.SetEnabled(true);
    EXPECT_TRUE(m_setting);
    // The clock has not moved since the refused play. Had that one started the five seconds, this
    // one would be held too.
    m_manager.Play(Id("TICK"));
    EXPECT_EQ(m_sounds.played.size(), 1u) << "sounds at once";
    m_manager.Play(Id("TICK"));
    EXPECT_EQ(m_sounds.played.size(), 1u);
}

TEST_F(SFXManagerTest, TheObserverHearsEveryRequestButNone)
{
    ASSERT_TRUE(m_manager.LoadSet(R"({"SFX": [["TICK", 5, ["tick.wav"]]]})", eSFXFiles_Game));
    std::vector<std::int32_t> heard;
    m_manager.SetPlayObserver([&](std::int32_t id) { heard.push_back(id); });
    m_manager.SetEnabled(false);
    m_manager.Play(Id("TICK"));
    m_manager.Play(-1);
    m_manager.SetEnabled(true);
    m_manager.Play(Id("TICK"));
    m_manager.Play(Id("TICK"));
    // One request while disabled, one that sounds and one held by the interval: the observer hears
    // all three, but not -1.
    EXPECT_EQ(heard, (std::vector<std::int32_t> {Id("TICK"), Id("TICK"), Id("TICK")}));
    EXPECT_EQ(m_sounds.played.size(), 1u);
    // The observer refers to the local list, which is gone before the fixture's manager is.
    m_manager.SetPlayObserver(nullptr);
}

TEST_F(SFXManagerTest, SwappingSetsKeepsTheGlobalEffects)
{
    CDefinitionFolder folder;
    folder.Write("Assets/JSON/Audio/global.json", R"({"SFX": [["TAP", 0, ["tap.wav"]], ["BUY", 0, ["buy.wav"]]]})");
    // The menu effect shares buy.wav with the global BUY, so dropping the menu set must not unload
    // that file.
    folder.Write("Assets/JSON/Audio/menu_sfx.json", R"({"SFX": [["SCHWING", 0, ["schwing.wav", "buy.wav"]]]})");
    folder.Write("Assets/JSON/Audio/game_sfx.json", R"({"SFX": [["POPS", 0, ["pop1.wav", "pop2.wav"]]]})");
    // Initialised again with file access, which PreLoadAll needs to read the sets.
    m_manager.Init(&m_sounds, folder.FileIO(), &m_setting);

    EXPECT_TRUE(m_manager.PreLoadAll(eSFXFiles_Global, true));
    EXPECT_TRUE(m_manager.PreLoadAll(eSFXFiles_Menu, true));
    EXPECT_TRUE(m_manager.IsEffectLoaded(Id("SCHWING")));
    // Loading the game set replaces the menu set; the global one stays beside it.
    EXPECT_TRUE(m_manager.PreLoadAll(eSFXFiles_Game, true));

    EXPECT_FALSE(m_manager.IsEffectLoaded(Id("SCHWING")));
    EXPECT_TRUE(m_manager.IsEffectGlobal(Id("TAP")));
    EXPECT_TRUE(m_manager.IsEffectGlobal(Id("BUY")));
    EXPECT_TRUE(m_manager.IsEffectLoaded(Id("POPS")));
    EXPECT_FALSE(m_manager.IsEffectGlobal(Id("POPS")));
    EXPECT_EQ(m_sounds.unloaded, (std::vector<std::string> {"schwing.wav"})) << "a sound the globals play stays";

    m_manager.Play(Id("TAP"));
    m_manager.Play(Id("SCHWING"));
    EXPECT_EQ(m_sounds.played, (std::vector<std::string> {"tap.wav"}));
    EXPECT_FALSE(m_manager.PreLoadAll(static_cast<eSFXFiles>(3), false));
}

TEST_F(SFXManagerTest, VariantsComeFromTheirOwnGenerator)
{
    ASSERT_TRUE(m_manager.LoadSet(R"({"SFX": [["POPS", 0, ["a", "b", "c", "d"]]]})", eSFXFiles_Game));
    std::set<std::string> heard;
    for (int play = 0; play < 40; ++play)
    {
        m_manager.Play(Id("POPS"));
        m_now += 1.0;
    }
    heard.insert(m_sounds.played.begin(), m_sounds.played.end());
    EXPECT_EQ(m_sounds.played.size(), 40u);
    EXPECT_GT(heard.size(), 1u);

    // A fresh manager must repeat the whole sequence of 40. With a generator shared between
    // managers it would carry on from where the first stopped. The clock now starts at 140 instead
    // of 100, so the choice cannot depend on time either.
    C_GameSFXManager again;
    CRecordingSoundManager sounds;
    again.Init(&sounds, nullptr, &m_setting);
    again.SetClock([this] { return m_now; });
    ASSERT_TRUE(again.LoadSet(R"({"SFX": [["POPS", 0, ["a", "b", "c", "d"]]]})", eSFXFiles_Game));
    for (int play = 0; play < 40; ++play)
    {
        again.Play(Id("POPS"));
        m_now += 1.0;
    }
    EXPECT_EQ(sounds.played, m_sounds.played) << "the same seed gives the same variants";
}

TEST_F(SFXManagerTest, RefusedAndBrokenEntries)
{
    CLogCapture log;
    EXPECT_FALSE(m_manager.LoadSet(R"({"SFX": [["TAP", 0, ["tap.wav"]], ["NOT_A_SOUND", 0, ["x.wav"]],
                                              ["BUY", 0, ["buy.wav"]]]})",
                                   eSFXFiles_Menu));
    EXPECT_TRUE(log.Contains("NO SFX ENUM FOUND FOR SFX NAME NOT_A_SOUND")) << log.Text();
    // Loading stops at the unknown name: TAP before it stays loaded, BUY after it is never
    // reached, and the set does not count as loaded.
    EXPECT_TRUE(m_manager.IsEffectLoaded(Id("TAP")));
    EXPECT_FALSE(m_manager.IsEffectLoaded(Id("BUY")));
    EXPECT_FALSE(m_manager.IsLoaded());

    for (const char *text : {R"({"SFX": [["TAP", "soon", ["tap.wav"]]]})", R"({"SFX": [["TAP", 0, [3]]]})",
                             R"({"SFX": [["TAP"]]})", R"({"SFX": [7]})", R"({"SFX": 7})", R"({})", "[]", "{"})
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(m_manager.LoadSet(text, eSFXFiles_Menu));
    }
    EXPECT_TRUE(log.Contains("There was a problem pre-loading the SFX")) << log.Text();

    // An empty file list or a file that fails to load does not fail the set; the problem is logged
    // at each Play instead.
    ASSERT_TRUE(m_manager.LoadSet(R"({"SFX": [["BUY", 0, []], ["TAX", 0, ["missing.wav"]]]})", eSFXFiles_Menu));
    EXPECT_TRUE(m_manager.IsLoaded());
    m_manager.Play(Id("BUY"));
    m_manager.Play(Id("TAX"));
    EXPECT_EQ(log.Count("Playing SFX that should exist"), 2u);
    // A known name without an entry in the set gets a different message.
    m_manager.Play(Id("GAME_WIN"));
    EXPECT_TRUE(log.Contains("SFX UNINITIALIZED: GAME_WIN")) << log.Text();
    m_manager.Play(Id("SPIN_SPIN_SPIN"));
    // Ids that name no effect must be ignored, including the -1 that a failed lookup returns.
    m_manager.Play(-1);
    m_manager.Play(1000);
    EXPECT_TRUE(m_sounds.played.empty());
}

// The program's own game set, read from the source tree as the game reads it.
TEST(GameSFXSet, EveryEntryLoadsAndNamesAFileOfTheProgram)
{
    CTempFolder home;
    // The final 1 replaces a value that is already set.
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    CDesktopFileIO files("zgtest", QF_SOURCE_DIR);
    CRecordingSoundManager sounds;
    bool setting = true;
    C_GameSFXManager manager;
    manager.Init(&sounds, &files, &setting);
    CLogCapture log;

    ASSERT_TRUE(manager.PreLoadAll(eSFXFiles_Game, true)) << log.Text();
    EXPECT_TRUE(manager.IsLoaded());
    EXPECT_TRUE(manager.IsEffectLoaded(C_GameSFXManager::GetSoundIndex("POPS")));
    EXPECT_TRUE(manager.IsEffectLoaded(C_GameSFXManager::GetSoundIndex("CERAMIC_HIT")));
    EXPECT_TRUE(manager.IsEffectLoaded(C_GameSFXManager::GetSoundIndex("VARO_HIT")));
    EXPECT_FALSE(manager.IsEffectGlobal(C_GameSFXManager::GetSoundIndex("POPS")));
    // With no names the loop below would pass without checking anything.
    ASSERT_FALSE(sounds.names.empty());
    for (const std::string &name : sounds.names)
    {
        SCOPED_TRACE(name);
        // The recorder accepts nearly any name, so a successful load proves nothing about the
        // file; the disk is checked here.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(QF_SOURCE_DIR) / "Assets/Audio" / name));
    }
}
}
