#include "Game/Launch/StartUpRun.h"

#include "Game/Online/GiftingManager.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/UI/Screens/Menu/SettingsScreen.h"
#include "Game/Definitions/Settings/GiftingSettings.h"
#include "IAP/StoreInterface.h"
#include "Platform/Shared/Core.h"
#include "servers/WebAPI/LoopbackPubSub.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include <filesystem>
#include <system_error>

namespace SavedStateLaunchTestDetail
{
using StartUpRunDetail::CStartUpRun;

constexpr const char *kMedallionProduct = "zwqvorn_handfulmedallions";
constexpr std::uint64_t kMedallionsOfProduct = 200;

// A run of the game on the saved data an earlier run left (none at the first), walked to the idle menu; signed
// in as that player when one is named.
struct SRestartableRun
{
    explicit SRestartableRun(const std::string &signedInUser = "") : run(R"({"revision":12132})", signedInUser, true)
    {
    }

    CMainMenuScreen *Reach()
    {
        if (!run.LaunchToMainMenu())
            return nullptr;
        CMainMenuScreen *menu = run.Menu();
        if (menu == nullptr ||
            !run.RunUntil([menu] { return menu->GetMenuState() == CMainMenuScreen::eIdle; }, kMenuWalkSeconds))
            return nullptr;
        return menu;
    }
    CPlayerProfileV1 &Profile() { return *run.driver->GetGame().GetSystemPointers()->m_pProfile; }
    std::filesystem::path DataFolder() const
    {
        return std::filesystem::path(run.driver->GetGame().GetDataFolder());
    }

    static constexpr int kMenuWalkSeconds = 120;
    CStartUpRun run;
};

// The saved data of these runs goes at the end, whatever the outcome.
struct SForgetSavedData
{
    SForgetSavedData() { CStartUpRun::ForgetSavedData(); }
    ~SForgetSavedData() { CStartUpRun::ForgetSavedData(); }
};

// The device's advertising identifier, as the advertising service would give it (the desktop has none); cleared
// at the end.
struct SAdvertisingDevice
{
    SAdvertisingDevice() { CCore::SetAdvertisingIdentifier(kIdentifier); }
    ~SAdvertisingDevice() { CCore::SetAdvertisingIdentifier(""); }
    static constexpr const char *kIdentifier = "5a7ed000-0000-4000-8000-000000000001";
    // The device bank's holder: the identifier in upper case.
    static constexpr const char *kHolder = "5A7ED000-0000-4000-8000-000000000001";
};

// A kill at a step: the game's saved data as the disk held it then, put back in place of what the abandoned
// run wrote afterwards (the rest of its frame, its shutdown). A step may come before the run's first save, when
// the disk holds no data folder yet; the game's file writer thread may rename a temporary into place while the
// copy runs, and a file gone by the time it is copied is left out, as the disk no longer held it.
class CDiskAtStep
{
public:
    CDiskAtStep() : m_copy(CStartUpRun::GameDataFolder().string() + ".at-step") {}
    ~CDiskAtStep()
    {
        std::error_code error;
        std::filesystem::remove_all(m_copy, error);
    }
    void Take()
    {
        namespace fs = std::filesystem;
        fs::remove_all(m_copy);
        const fs::path data = CStartUpRun::GameDataFolder();
        const auto gone = [](const std::error_code &error) { return error == std::errc::no_such_file_or_directory; };
        std::error_code error;
        for (fs::recursive_directory_iterator entry(data, error); !error && entry != fs::recursive_directory_iterator();
             entry.increment(error))
        {
            const fs::path to = m_copy / entry->path().lexically_relative(data);
            std::error_code copyError;
            if (entry->is_directory(copyError))
                fs::create_directories(to);
            else if (!copyError)
            {
                fs::create_directories(to.parent_path());
                fs::copy_file(entry->path(), to, copyError);
            }
            if (copyError && !gone(copyError))
                throw fs::filesystem_error("disk at step", entry->path(), to, copyError);
        }
        if (error && !gone(error))
            throw fs::filesystem_error("disk at step", data, error);
        m_taken = true;
    }
    bool IsTaken() const { return m_taken; }
    void PutBack() const
    {
        std::filesystem::remove_all(CStartUpRun::GameDataFolder());
        if (std::filesystem::exists(m_copy))
            std::filesystem::rename(m_copy, CStartUpRun::GameDataFolder());
    }

private:
    std::filesystem::path m_copy;
    bool m_taken = false;
};

// The log lines that name one of the words, for a failure's message.
std::string LinesNaming(const CLogCapture &log, const std::vector<std::string> &words)
{
    std::string text;
    for (const std::string &line : log.Lines())
    {
        if (std::any_of(words.begin(), words.end(), [&line](const std::string &word) { return line.find(word) != std::string::npos; }))
            text += line + "\n";
    }
    return text;
}

// The device bank, the profile and the bank and presence calls the servers took, for a failure's message.
std::string OfferwallState(CStartUpRun &run)
{
    CZorbsXR9Game &game = run.driver->GetGame();
    const CBankData &bank = *game.GetSystemPointers()->m_pBankData[1];
    const CPlayerProfileV1 &profile = *game.GetSystemPointers()->m_pProfile;
    std::string state = "holder " + bank.GetAccountHolder() + (game.IsAdBankReady() ? " ready" : "") + ", grants " +
                        std::to_string(bank.GetConfirmedGrants().size()) +
                        (profile.IsLoaded() ? ", profile loaded, " : ", profile not loaded, ") +
                        std::to_string(profile.m_levels.Medallions) + " medallions\n";
    for (const SWebAPICall &call : run.api->GetCalls())
    {
        if (call.path.find("bank") != std::string::npos || call.path.find("online") != std::string::npos)
            state += call.path + " " + call.data + "\n";
    }
    return state;
}

constexpr const char *kGiftPlayer = "gift-player-1";
constexpr const char *kOfferwallPlayer = "offerwall-player-1";

TEST(SavedStateLaunch, MusicAndSoundSwitchedOffInTheSettingsStayOffAfterARestart)
{
    SForgetSavedData forget;
    {
        SRestartableRun first;
        CMainMenuScreen *menu = first.Reach();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(C_GameMusicManager::GetInstance()->IsMusicEnabled());
        ASSERT_TRUE(C_GameSFXManager::GetInstance()->IsEnabled());
        ASSERT_TRUE(first.run.driver->Tap(CMainMenuScreen::kName, "Settings"));
        ASSERT_TRUE(first.run.RunUntil([menu] {
            auto *settings = dynamic_cast<CSettingsScreen *>(menu->FindChildScreen("SettingsScreen"));
            return settings != nullptr && settings->GetSettingsState() == CSettingsScreen::eSettingsIdle;
        }));
        CPlayerProfileV1::ForgetLastSaveSecond();
        ASSERT_TRUE(first.run.driver->Tap("SettingsScreen", "Music"));
        CPlayerProfileV1::ForgetLastSaveSecond();
        ASSERT_TRUE(first.run.driver->Tap("SettingsScreen", "SFX"));
        EXPECT_FALSE(C_GameMusicManager::GetInstance()->IsMusicEnabled());
        EXPECT_FALSE(C_GameSFXManager::GetInstance()->IsEnabled());
        ASSERT_TRUE(first.run.RunUntil([&first] { return !first.Profile().IsDirty(); }));
        EXPECT_TRUE(std::filesystem::exists(first.DataFolder() / "Profile.save"));
    }
    SRestartableRun second;
    ASSERT_TRUE(second.run.driver->Launch());
    CZorbsXR9Game &game = second.run.driver->GetGame();
    EXPECT_FALSE(game.m_bMusicOn);
    EXPECT_FALSE(game.m_bSoundEffectsOn);
    second.run.driver->GetGame().SetConnectivity(eREACH_WiFi);
    ASSERT_TRUE(second.run.driver->RunUntilScreenRunning(CMainMenuScreen::kName, StartUpRunDetail::kStartUpFrameLimit));
    CMainMenuScreen *menu = second.run.Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(second.run.RunUntil([menu] { return menu->GetMenuState() == CMainMenuScreen::eIdle; },
                                    SRestartableRun::kMenuWalkSeconds));
    EXPECT_FALSE(C_GameMusicManager::GetInstance()->IsMusicEnabled());
    EXPECT_FALSE(C_GameSFXManager::GetInstance()->IsEnabled());
    EXPECT_FALSE(second.Profile().IsMusicOn());
    EXPECT_FALSE(second.Profile().IsSFXOn());
}

TEST(SavedStateLaunch, APaymentTheStoreDeliversIsGrantedOnceWhileTheMenuRunsAndAfterARestart)
{
    SForgetSavedData forget;
    std::uint64_t granted = 0;
    {
        SRestartableRun first;
        ASSERT_NE(first.Reach(), nullptr);
        CZorbsXR9Game &game = first.run.driver->GetGame();
        CStoreInterface *store = game.m_pStoreInterface;
        ASSERT_NE(store, nullptr);
        // The game registered its catalogue's products at start-up: the store can sell this one.
        const std::optional<SProductInfo> product = store->FindProductInfo(kMedallionProduct);
        ASSERT_TRUE(product);
        EXPECT_TRUE(product->consumable);
        ASSERT_EQ(store->GetStoreState(), CStoreInterface::kStateReady);
        const std::uint64_t before = first.Profile().m_levels.Medallions;
        store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
        ASSERT_TRUE(store->BuyProduct(kMedallionProduct, "StoreScreen", kMedallionProduct));
        // Nothing calls the replay by hand: the menu grants it.
        ASSERT_TRUE(first.run.RunUntil(
            [&first, before] { return first.Profile().m_levels.Medallions >= before + kMedallionsOfProduct; }));
        first.run.driver->RunFrames(30);
        granted = first.Profile().m_levels.Medallions;
        EXPECT_EQ(granted, before + kMedallionsOfProduct);
        EXPECT_TRUE(game.GetPurchaseQueue().Empty());
        EXPECT_TRUE(store->GetUnfinishedTransactions().empty());
        EXPECT_TRUE(first.Profile().IsPurchaseTransactionGranted("offline-1"));
        ASSERT_TRUE(first.run.RunUntil([&first] { return !first.Profile().IsDirty(); }));
    }
    SRestartableRun second;
    ASSERT_NE(second.Reach(), nullptr);
    second.run.driver->RunFrames(30);
    EXPECT_EQ(second.Profile().m_levels.Medallions, granted);
}
// A gift the servers put in the player's inbox (as the gifting service sends one, after the player's first read)
// reaches the menu's gift queue once; the next start finds it still there and takes it no second time, though the
// server still holds it and answers it again.
TEST(SavedStateLaunch, AGiftTheServersSendArrivesInTheMenuOnceAndNotAgainAfterARestart)
{
    SForgetSavedData forget;
    CLogCapture log;
    const std::vector<std::string> words = {"ift", "nbox", "Signed", "ub"};
    const std::string payload = R"({"message":"Thanks for playing","currencies":[{"name":"Medallions","value":75}]})";
    // The inbox is read every second of wall-clock time.
    const auto pollEverySecond = [](CStartUpRun &run) {
        run.docs->SetSettings(Md5Hex("2_5main"), R"({"settings":{"settings":{"SKU_polling":{"gifting_poll_time":1}},)"
                                                 R"("versions":{"revision":12132}}})");
    };
    // Reads of the gift inbox (the start-up also reads the tournament inbox).
    const auto inboxReads = [](CStartUpRun &run) {
        return run.servers->GetPubSub().GetUserReadStampsOf(CGiftingManager::kInboxChannel).size();
    };
    std::uint64_t sentAt = 0;
    {
        SRestartableRun first(kGiftPlayer);
        pollEverySecond(first.run);
        ASSERT_NE(first.Reach(), nullptr);
        CGiftingManager *gifts = first.run.driver->GetGame().GetSystemPointers()->m_pGiftingManager;
        ASSERT_NE(gifts, nullptr);
        ASSERT_TRUE(first.run.RunUntil([&] { return inboxReads(first.run) > 0 && !gifts->IsReadInFlight(); }))
            << LinesNaming(log, words);
        EXPECT_TRUE(first.Profile().GetPendingGifts().empty());
        // Sent a second after the stamp of the player's first read.
        sentAt = first.Profile().GetPubSubStamp(CGiftingManager::kInboxChannel) + 1000;
        first.run.servers->GetPubSub().PostToUser(kGiftPlayer, CGiftingManager::kInboxChannel,
                                                  Gifting::Settings::kServiceSenderID,
                                                  CGiftingManager::kGiftMessageType, payload, sentAt);
        ASSERT_TRUE(first.run.RunUntil([&first] { return !first.Profile().GetPendingGifts().empty(); }))
            << LinesNaming(log, words);
        // Two more reads of the inbox take nothing more.
        const std::size_t reads = inboxReads(first.run);
        ASSERT_TRUE(first.run.RunUntil([&] { return inboxReads(first.run) >= reads + 2 && !gifts->IsReadInFlight(); }));
        ASSERT_EQ(first.Profile().GetPendingGifts().size(), 1u);
        EXPECT_EQ(first.Profile().GetPendingGifts().front().medallions, 75);
        EXPECT_EQ(first.Profile().GetPubSubStamp(CGiftingManager::kInboxChannel), sentAt);
        ASSERT_TRUE(first.run.RunUntil([&first] { return !first.Profile().IsDirty(); }));
    }
    SRestartableRun second(kGiftPlayer);
    pollEverySecond(second.run);
    second.run.servers->GetPubSub().PostToUser(kGiftPlayer, CGiftingManager::kInboxChannel,
                                               Gifting::Settings::kServiceSenderID, CGiftingManager::kGiftMessageType,
                                               payload, sentAt);
    second.run.servers->GetPubSub().SetRepeatsNewest(true);
    ASSERT_NE(second.Reach(), nullptr);
    CGiftingManager *gifts = second.run.driver->GetGame().GetSystemPointers()->m_pGiftingManager;
    ASSERT_NE(gifts, nullptr);
    ASSERT_TRUE(second.run.RunUntil([&] { return inboxReads(second.run) >= 2 && !gifts->IsReadInFlight(); }));
    // Read from the saved stamp; the gift the answer repeats is passed over.
    EXPECT_EQ(second.run.servers->GetPubSub().GetUserReadStampsOf(CGiftingManager::kInboxChannel).front(), sentAt);
    ASSERT_EQ(second.Profile().GetPendingGifts().size(), 1u);
}

// A positive offerwall wallet on the servers is debited and its medallions credited to the profile once, also
// when the run is killed at each step of the credit and the game starts again on the data it left. The wallet is
// read once the signed-in player is marked online.
TEST(SavedStateLaunch, AnOfferwallWalletEndsInTheMedallionsOnceAcrossAKillAtEachStep)
{
    constexpr std::int32_t kEarned = 25;
    SAdvertisingDevice device;
    CLogCapture log;
    const std::vector<std::string> words = {"ank", "fferwall", "Signed", "MARKONLINE", "rant"};
    for (const char *step : {"OfferwallCredited", "OfferwallSaved", "OfferwallCompleted"})
    {
        SCOPED_TRACE(step);
        SForgetSavedData forget;
        CDiskAtStep disk;
        std::uint64_t medallionsAtStep = 0;
        {
            SRestartableRun killed(kOfferwallPlayer);
            killed.run.bank->SetValue(SAdvertisingDevice::kHolder, "offerwall", "medallions", kEarned);
            CZorbsXR9Game &game = killed.run.driver->GetGame();
            game.SetOfferwallStepHook([&, step](const char *name) {
                if (std::string(name) != step || disk.IsTaken())
                    return;
                medallionsAtStep = game.GetSystemPointers()->m_pProfile->m_levels.Medallions;
                disk.Take();
            });
            ASSERT_TRUE(killed.run.LaunchToMainMenu());
            ASSERT_TRUE(killed.run.RunUntil([&disk] { return disk.IsTaken(); }))
                << LinesNaming(log, words) << OfferwallState(killed.run);
            // The credit precedes every step.
            ASSERT_GE(medallionsAtStep, static_cast<std::uint64_t>(kEarned));
            game.SetOfferwallStepHook(nullptr);
        }
        disk.PutBack();
        const std::uint64_t start = medallionsAtStep - kEarned;

        SRestartableRun restarted(kOfferwallPlayer);
        ASSERT_NE(restarted.Reach(), nullptr);
        CBankData *deviceBank = restarted.run.driver->GetGame().GetSystemPointers()->m_pBankData[1];
        ASSERT_NE(deviceBank, nullptr);
        ASSERT_TRUE(restarted.run.RunUntil([&] {
            return restarted.Profile().m_levels.Medallions >= start + kEarned &&
                   !deviceBank->HasGrantInProgress("offerwall") && restarted.run.driver->GetGame().IsAdBankReady();
        }));
        restarted.run.driver->RunFrames(60);
        EXPECT_EQ(restarted.Profile().m_levels.Medallions, start + kEarned);
        EXPECT_EQ(restarted.run.bank->GetValue(SAdvertisingDevice::kHolder, "offerwall", "medallions"), 0);
        // The debit was the killed run's: the restarted one debits nothing.
        for (const std::string &update : restarted.run.bank->GetAppliedData("/bank/update"))
            EXPECT_EQ(update.find("offerwall"), std::string::npos) << update;
        ASSERT_TRUE(restarted.run.RunUntil([&restarted] { return !restarted.Profile().IsDirty(); }));
    }
}
} // namespace SavedStateLaunchTestDetail
