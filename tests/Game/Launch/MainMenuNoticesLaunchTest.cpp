/*
 * Runs a started game to the idle main menu, feeds it what reaches a player from outside (update
 * notices, push registration, store-page purchases, news entries, challenge events) and reads the
 * reaction back from the screens and the profile. Some tests call the menu's own step directly,
 * others plant state and run a few frames so that the menu picks it up itself. Inputs go in
 * through the notice scope, the profile, the store interface and the shared special event and
 * panel managers. The event list and the menu's process flags are not tied to one menu, so tests
 * that fill or change them clear them at the end.
 */
#include "Game/Launch/NoticeScope.h"
#include "Game/Launch/StartUpRun.h"

#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/Store/StoreScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "IAP/StoreInterface.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/Services/Notifications/NotificationManager.h"
#include "Networking/Services/SpecialEvents.h"

#include <gtest/gtest.h>

namespace MainMenuNoticesLaunchTestDetail
{
using StartUpRunDetail::CStartUpRun;
using StartUpRunDetail::SIdleMenu;

// Searches from the screen manager, not from the menu, and gives nullptr when no confirmation is
// open. The update test uses it both to see whether a prompt appeared and to wait until it has
// gone.
CBaseScreen *RootConfirmation(SIdleMenu &idle)
{
    return idle.run.driver->GetGame().m_pScreenManager->FindChildScreen(CConfirmationScreen::kName);
}

TEST(MainMenuNoticesLaunch, AnUpdateNoticePromptsOnlyForANewerWholeBuildNumberAtMostEveryTenSeconds)
{
    // The test's clock from the start: the menu's first notice check is set on it, not on the wall clock.
    CNoticeScope scope;
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    // One step of the test's clock: the seconds to move on, the version the notice carries and
    // whether a prompt must follow.
    struct SCase
    {
        const char *version;
        std::int64_t advance;
        bool prompts;
    };
    // The clock is not set back between rows, so the checks run 10, 20, 30, 40, 45, 55 and 65
    // seconds after the start. Reordering rows or changing one advance shifts the time of each
    // later check.
    const SCase cases[] = {
        {"0", 10, false},     {"x", 10, false},     {"12132", 10, false}, {"", 10, false},
        {"12133", 5, false},  {"12133", 10, true},  {"99999999", 10, true},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(std::string("\"") + entry.version + "\" after " + std::to_string(entry.advance) + " s");
        scope.now += entry.advance;
        // The 5 second row gets no update notice, just the unrelated one below. That one may stay
        // in the list until the next row, whose check must then empty the list of it as well.
        if (entry.advance >= 10)
            scope.Receive({{"ID", "Update"}, {"NewVersion", entry.version}});
        // A notice of another kind goes in with the update, so the empty list expected below shows
        // that the check takes notices it does not prompt for too.
        scope.Receive({{"ID", "EnergyCharged"}});
        idle.menu->CheckForUpdateNotice();
        CBaseScreen *prompt = RootConfirmation(idle);
        EXPECT_EQ(prompt != nullptr, entry.prompts);
        if (entry.advance >= 10)
        {
            // Both notices were taken, whatever the version said.
            EXPECT_TRUE(scope.notices.GetReceived().empty());
        }
        // Rows without a prompt end here; the rest answers the popup.
        if (prompt == nullptr)
            continue;
        auto *popup = dynamic_cast<CPopupScreenBase *>(prompt);
        ASSERT_NE(popup, nullptr);
        // The popup passes through an opening state first. The text, the screenshot and the tap
        // wait for the open state, so that they meet a finished popup.
        ASSERT_TRUE(idle.run.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; }));
        EXPECT_EQ(idle.run.driver->ReadText(CConfirmationScreen::kName, "title"), "NEW UPDATE!");
        EXPECT_FALSE(idle.run.driver->SaveScreenshot("main_menu_update_notice.png").empty());
        ASSERT_TRUE(idle.run.driver->Tap(CConfirmationScreen::kName, "ConfirmNoUpdate"));
        // The answered popup must be gone before the next row, or the lookup there would find this
        // one and count it as a new prompt.
        ASSERT_TRUE(idle.run.RunUntil([&] { return RootConfirmation(idle) == nullptr; }));
    }
}

TEST(MainMenuNoticesLaunch, AConfirmedPushRegistrationIsRecordedOnceAndNothingElseIsSaved)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CNoticeScope scope;
    CPlayerProfileV1 *profile = idle.run.driver->GetGame().GetSystemPointers()->m_pProfile;
    CBaseFileIO *fileIO = idle.run.driver->GetGame().GetSystemPointers()->m_pFileIO;
    // Makes the profile dirty, saves it and reports whether the save cleared the dirty flag. The
    // remembered save second is dropped first, so the result does not depend on how recently
    // another save ran. Each half of the test starts from this clean state, which gives the later
    // dirty checks their meaning.
    const auto saved = [&] {
        profile->MarkDirty();
        CPlayerProfileV1::ForgetLastSaveSecond();
        profile->Save(fileIO, nullptr);
        return !profile->IsDirty();
    };
    // The profile's flag set while the manager's is not: left for the sign-in and save events, never saved
    // here frame after frame.
    scope.notices.SetPushRegistered(false);
    profile->m_device.RegisteredPushNotes = true;
    ASSERT_TRUE(saved());
    for (int frame = 0; frame < 5; ++frame)
        idle.menu->CheckForUpdateNotice();
    EXPECT_TRUE(profile->m_device.RegisteredPushNotes);
    EXPECT_FALSE(profile->IsDirty());
    // A registration the manager confirmed is recorded and saved once.
    profile->m_device.RegisteredPushNotes = false;
    ASSERT_TRUE(saved());
    // Now the manager says registered while the profile says not, the reverse of the first half;
    // this is the mismatch the menu must settle.
    scope.notices.SetPushRegistered(true);
    // The helper has just saved, so the remembered second is dropped again; the menu's own save
    // follows at once and must not be held back by that one.
    CPlayerProfileV1::ForgetLastSaveSecond();
    idle.menu->CheckForUpdateNotice();
    EXPECT_TRUE(profile->m_device.RegisteredPushNotes);
    // Flag set and profile not dirty together show that the registration was written out, not
    // merely set in memory.
    EXPECT_FALSE(profile->IsDirty());
    for (int frame = 0; frame < 5; ++frame)
        idle.menu->CheckForUpdateNotice();
    EXPECT_FALSE(profile->IsDirty());
    scope.notices.SetPushRegistered(false);
}

TEST(MainMenuNoticesLaunch, ThePushPromptAsksAtItsStageOncePerMenu)
{
    CStartUpRun run(R"({"revision":12132})", "u-notices");
    ASSERT_TRUE(run.LaunchToMainMenu());
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    // This test starts the game through CStartUpRun with arguments of its own, so it has to wait
    // for the idle state itself, within the time allowed for the menu's walk.
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle; },
                             StartUpRunDetail::kMenuWalkSeconds));
    ASSERT_EQ(static_cast<int>(QXSession::Instance()->GetState()), 1);
    CGameSystemPointers *bundle = run.driver->GetGame().GetSystemPointers();
    CPlayerProfileV1 *profile = bundle->m_pProfile;
    // Prompts are compared with this starting count, so one counted during start-up would not
    // upset the checks below.
    const int asked = bundle->m_pAdHandler->GetNotificationsPromptCount();
    // No private match yet: no stage.
    EXPECT_FALSE(menu->ProcessPushNotePrompt());
    // Six private matches with one earlier prompt make a prompt due: the call returns true, the
    // profile's count goes from 1 to 2 and the ad handler's count rises by one.
    profile->m_levels.PrivatePlayedVeLO = 6;
    profile->m_device.PushNotePromptCount = 1;
    EXPECT_TRUE(menu->ProcessPushNotePrompt());
    EXPECT_EQ(profile->m_device.PushNotePromptCount, 2);
    EXPECT_EQ(bundle->m_pAdHandler->GetNotificationsPromptCount(), asked + 1);
    // Once per menu, whatever the counts say.
    profile->m_levels.PrivatePlayedVeLO = 16;
    EXPECT_FALSE(menu->ProcessPushNotePrompt());
    EXPECT_EQ(bundle->m_pAdHandler->GetNotificationsPromptCount(), asked + 1);
}

TEST(MainMenuNoticesLaunch, RewardedChallengesWhoseEventIsGoneAreForgotten)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    // The list takes ownership of the event through the move below, so its fields are filled in
    // first and the pointer is not used afterwards.
    auto kept = std::make_unique<CSpecialEvents::SpecialEvent>();
    kept->type = "zwqy_otherEvent";
    kept->id = "kept";
    // An end time this early is long past. The id must still be kept: what counts is that the
    // event is in the list, not that it is still running.
    kept->end = 1;
    CSpecialEvents::Instance()->AddEvent(std::move(kept));
    CPlayerProfileV1 *profile = idle.run.driver->GetGame().GetSystemPointers()->m_pProfile;
    profile->m_social.ChallengeRewardsReceived = {"gone", "kept", "gone"};
    // The list gone, kept, gone must come back as just kept, so a repeated id of a missing event
    // loses both of its entries.
    idle.menu->PruneChallengeRewards();
    EXPECT_EQ(profile->m_social.ChallengeRewardsReceived, std::vector<std::string>{"kept"});
    // Loads an empty list, since the instance is shared with the tests that run after this one.
    CSpecialEvents::Instance()->LoadSpecialEventList(json_spirit::mArray());
}
} // namespace MainMenuNoticesLaunchTestDetail

namespace MainMenuNoticesLaunchTestDetail
{
TEST(MainMenuNoticesLaunch, NotificationsAreSetUpOnceAndPushRegistrationAsksOncePerRun)
{
    CStartUpRun run(R"({"revision":12132})", "u-push");
    ASSERT_TRUE(run.LaunchToMainMenu());
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle; },
                             StartUpRunDetail::kMenuWalkSeconds));
    CGameSystemPointers *bundle = run.driver->GetGame().GetSystemPointers();
    CPlayerProfileV1 *profile = bundle->m_pProfile;
    CNoticeScope scope;
    ASSERT_TRUE(scope.notices.InitialisePlatform());
    // The flags belong to the process, not to this menu, and the walk to idle may already have set
    // them. Without the reset, the set-up below could count as done before it is tested.
    CMainMenuScreen::ResetProcessFlags();
    profile->m_device.RegisteredPushNotes = true;
    profile->m_levels.MedallionWinsWeekly = 7;
    // Before the first profile load nothing is registered.
    menu->RegisterPushNotifications();
    EXPECT_TRUE(scope.notices.GetPushProperties().empty());
    // This event tells the menu that the profile has loaded. The same profile values that gave no
    // properties a moment ago are now published by the set-up.
    bundle->m_pEventManager->SendEvent(new CInitialProfileLoadEvent());
    menu->SetupNotifications();
    ASSERT_EQ(scope.notices.GetPushProperties().count("medallionsWonThisWeek"), 1u);
    EXPECT_EQ(scope.notices.GetPushProperties().at("medallionsWonThisWeek"), 7);
    EXPECT_EQ(scope.notices.GetPushProperties().count("versionNumber"), 1u);
    // The second set-up must change nothing: the profile now says 9, and the published property
    // still has to read 7.
    profile->m_levels.MedallionWinsWeekly = 9;
    menu->SetupNotifications();
    EXPECT_EQ(scope.notices.GetPushProperties().at("medallionsWonThisWeek"), 7);
    // Clears the flags again, so that a menu in a later test can do its own set-up.
    CMainMenuScreen::ResetProcessFlags();
}
} // namespace MainMenuNoticesLaunchTestDetail

// A purchase started on the platform store's product page while the menu idles: held back while a save screen is
// open, then the menu opens the store, which buys the product (the platform store pays) and takes the request off
// the list; back at the idle menu the store does not open again.
TEST(MainMenuNoticesLaunch, AProductPagePurchaseFromTheIdleMenuIsBoughtOnceWhenNothingBlocksIt)
{
    MainMenuNoticesLaunchTestDetail::SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CStoreInterface *store = game.GetSystemPointers()->m_pStoreInterface;
    ASSERT_NE(store, nullptr);
    // The purchase below needs a store that is ready, so the test stops here if it is not.
    ASSERT_EQ(store->GetStoreState(), CStoreInterface::kStateReady);
    CPlayerProfileV1 &profile = *game.GetSystemPointers()->m_pProfile;
    const std::uint64_t before = profile.GetMedallions();
    // A save screen open under the root holds the purchase back.
    CZorbsBaseScreen *blocker = GetScreenForParadigm("SaveDataScreen", GetDeviceUserInterfaceParadigm(), game.GetSystemPointers());
    ASSERT_NE(blocker, nullptr);
    // With no parent given, the blocker opens under the root and not as the menu's child, so the
    // menu has to look beyond its own children to notice it.
    game.m_pScreenManager->AddScreen(blocker, nullptr, 0, -20.0f);
    SProductInfo product;
    product.genericId = "HandfulMedallions";
    // The answer is scripted before the request is added, because from then on any frame may start
    // the purchase.
    store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
    store->AddPromotedPurchase(product);
    // Ten frames give the menu ample chance to act. It must stay idle with the request still
    // waiting, so a blocked purchase is delayed and not lost.
    idle.run.driver->RunFrames(10);
    EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eIdle);
    EXPECT_TRUE(store->HasPromotedPurchase());
    CBaseScreen::MarkForClose(blocker);

    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen("StoreScreen") != nullptr; }));
    auto *storeScreen = dynamic_cast<CStoreScreen *>(idle.menu->FindChildScreen("StoreScreen"));
    ASSERT_NE(storeScreen, nullptr);
    // The menu names the product to buy in the store's screen data, which is how the request
    // passes from one screen to the other.
    auto *data = dynamic_cast<SStoreScreenData *>(storeScreen->GetScreenData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->sProduct, "HandfulMedallions");
    // The pack of 200 medallions, bought once.
    ASSERT_TRUE(idle.run.RunUntil([&] { return profile.GetMedallions() >= before + 200; }));
    EXPECT_FALSE(store->HasPromotedPurchase()) << "served by the store once";
    // A second payment would need some time to show. After 60 more frames the balance must be
    // exactly 200 above the start, where the wait before accepted 200 or more.
    idle.run.driver->RunFrames(60);
    EXPECT_EQ(profile.GetMedallions(), before + 200);
    EXPECT_TRUE(game.GetPurchaseQueue().Empty());
    // Back is pressed once the store is running and no longer busy, so that the key is not
    // swallowed by an unfinished purchase or transition.
    ASSERT_TRUE(idle.run.RunUntil([&] { return storeScreen->GetState() == CBaseScreen::eState_Running && !storeScreen->IsBusy(); }));
    if (idle.run.driver->HasGraphics())
    {
        EXPECT_FALSE(idle.run.driver->SaveScreenshot("store_product_page_purchase.png").empty());
    }

    // Back at the idle menu the store does not open again.
    idle.run.driver->PressBack();
    // If the store is showing something other than its grid, the first back leads to the grid and
    // a second one is needed to leave. From the grid, one is enough.
    if (storeScreen->GetViewState() != CStoreScreen::eGrid && idle.menu->FindChildScreen("StoreScreen") != nullptr)
    {
        idle.run.RunUntil([&] { return storeScreen->GetViewState() == CStoreScreen::eGrid; });
        idle.run.driver->PressBack();
    }
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen("StoreScreen") == nullptr; }));
    // Thirty idle frames leave room for a request that was not really taken off the list to open
    // the store again.
    idle.run.driver->RunFrames(30);
    EXPECT_EQ(idle.menu->FindChildScreen("StoreScreen"), nullptr);
    EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eIdle);
    EXPECT_EQ(profile.GetMedallions(), before + 200);
}

namespace MainMenuNoticesLaunchTestDetail
{
// One row of the news table. The fields from entry to seen describe the state to set up; enabled
// and badge are what the menu must then show.
struct SNewsCase
{
    const char *label;
    bool entry;
    bool imageArrived;
    // When this or the restricted product is filled in, the test also adds a special event with
    // the entry's id that carries both conditions.
    const char *required;
    const char *restricted;
    bool owned;
    bool seen;
    bool enabled;
    bool badge;
};
} // namespace MainMenuNoticesLaunchTestDetail

TEST(MainMenuNoticesLaunch, TheNewsButtonAndItsBadgeFollowTheActiveEntries)
{
    MainMenuNoticesLaunchTestDetail::SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    // The entry's end time is worked out from the server time, so the clock has to be synced
    // before it is read.
    ASSERT_TRUE(idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }));
    CGameSystemPointers *systems = idle.run.driver->GetGame().GetSystemPointers();
    QXEventsPanelManager *panels = systems->m_pEventsPanelManager;
    ASSERT_NE(panels, nullptr);
    const std::uint64_t now = static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test. The pictures' addresses below begin with the same text and pass it.
    panels->SetImageURLFilter([](const std::string &url) { return url.rfind("https://127.0.0.1:9/", 0) == 0; });
    CPlayerProfileV1 *profile = systems->m_pProfile;
    // The button needs an entry, its picture and a product condition that is met or absent. The
    // badge also needs news the player has not seen, which is why the last row has the button
    // without it.
    const MainMenuNoticesLaunchTestDetail::SNewsCase cases[] = {
        {"no entries", false, false, "", "", false, false, false, false},
        {"picture still downloading", true, false, "", "", false, false, false, false},
        {"needs a product not owned", true, true, "club", "", false, false, false, false},
        {"kept from owners of a product", true, true, "", "club", true, false, false, false},
        {"needs a product owned", true, true, "club", "", true, false, true, true},
        {"no game event of its id", true, true, "", "", false, false, true, true},
        {"already seen", true, true, "", "", false, true, true, false},
    };
    int index = 0;
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each case its own entry id: the registry keeps the events of earlier cases.
        const std::string id = "news" + std::to_string(++index);
        panels->RefreshFromSpecialEvents(CSpecialEvents::Instance());
        profile->m_items.Premiums.clear();
        if (c.owned)
            profile->m_items.Premiums.insert("club");
        // Rows with no product condition add no event. The row without a game event relies on
        // this: its entry must show although nothing in the event list has its id.
        if (*c.required != '\0' || *c.restricted != '\0')
        {
            auto event = std::make_unique<CVornSpecialEvents::VornSpecialEvent>();
            event->type = "zwqy_news";
            event->id = id;
            event->RequiredProductID = c.required;
            event->RestrictedProductID = c.restricted;
            CSpecialEvents::Instance()->AddEvent(std::move(event));
        }
        if (c.entry)
            panels->AddPanel(id, "News", "https://127.0.0.1:9/" + id + ".png", "Store", "", 0, 0, now + 3600000);
        // The download's callback is called by hand, so the picture counts as arrived without any
        // network traffic.
        if (c.imageArrived)
            panels->EventImageDownloadCallback(true, "Cache", id + ".png", nullptr);
        // Read after the entry and its picture are in place, since the hash follows the content. A
        // profile holding the same value has seen the news; one more than it stands for a player
        // who has not.
        const auto hash = static_cast<std::int32_t>(panels->GetContentHash());
        profile->m_social.NewsContentHash = c.seen ? hash : hash + 1;
        idle.run.driver->RunFrames(2);
        EXPECT_EQ(!idle.menu->GetNewsButton()->IsDisabled(), c.enabled);
        EXPECT_EQ(idle.menu->GetNewsButton()->IsShown(), c.enabled);
        ASSERT_NE(idle.menu->GetNewsBadge(), nullptr);
        EXPECT_EQ(idle.menu->GetNewsBadge()->IsShown(), c.badge);
    }
    // Empties the events, the panels made from them and the owned products, so that none of the
    // last row's state is left behind.
    CSpecialEvents::Instance()->LoadSpecialEventList(json_spirit::mValue());
    panels->RefreshFromSpecialEvents(CSpecialEvents::Instance());
    profile->m_items.Premiums.clear();
}

TEST(MainMenuNoticesLaunch, AnActiveChallengeGetsItsButtonWithACountdownOnlyWhileASecondOrMoreIsLeft)
{
    struct SChallengeCase
    {
        const char *label;
        std::int64_t leftMS;
        bool rewarded;
        bool button;
        bool countdown;
    };
    // The LL suffix makes the whole product 64-bit: thirty days are 2,592,000,000 ms, more than a
    // 32-bit int can hold.
    const std::int64_t thirtyDays = 30LL * 24 * 3600 * 1000;
    // In the last row 500 ms make zero whole seconds, so the challenge keeps its button but shows
    // no countdown.
    const SChallengeCase cases[] = {
        {"30 days left", thirtyDays, false, true, true},
        {"already rewarded", thirtyDays, true, false, false},
        {"half a second left", 500, false, true, false},
    };
    for (const SChallengeCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each row starts a fresh game and menu, so a button made for an earlier row cannot be
        // mistaken for this one's.
        MainMenuNoticesLaunchTestDetail::SIdleMenu idle;
        ASSERT_NE(idle.Reach(), nullptr);
        CGameSystemPointers *systems = idle.run.driver->GetGame().GetSystemPointers();
        ASSERT_TRUE(idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }));
        systems->m_pProfile->SetTutorialComplete(true);
        idle.run.driver->RunFrames(2);
        EXPECT_EQ(idle.menu->GetChallengeButton(), nullptr) << "no challenge event yet";
        // Read just before the list is built, so that little of the time left is used up before
        // the menu sees the event.
        const std::int64_t now = QXManager::Instance()->GetServerTime();
        const std::string list = R"([{"type": "zwqy_razirichallenge", "id": "challenge1", "start": 0, "end": )" +
                                 std::to_string(now + c.leftMS) + R"(, "rewards": [], "metadata": {}}])";
        json_spirit::mValue events;
        ASSERT_TRUE(json_spirit::read(list, events));
        systems->m_pProfile->m_social.ChallengeRewardsReceived.clear();
        if (c.rewarded)
            systems->m_pProfile->m_social.ChallengeRewardsReceived.push_back("challenge1");
        CSpecialEvents::Instance()->LoadSpecialEventList(events);
        idle.run.driver->RunFrames(2);
        ASSERT_EQ(idle.menu->GetChallengeButton() != nullptr, c.button);
        if (!c.button)
        {
            // This early way out has to empty the list too: the next row first checks that its
            // menu has no challenge button.
            CSpecialEvents::Instance()->LoadSpecialEventList(json_spirit::mValue());
            continue;
        }
        EXPECT_EQ(idle.menu->GetChallengeButton()->GetName(), "RaziriChallenge");
        CTextObject *timer = idle.menu->GetChallengeTimerText();
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->IsShown(), c.countdown);
        EXPECT_EQ(idle.menu->GetChallengeTimerBg()->IsShown(), c.countdown);
        if (c.countdown)
        {
            // Two units of the short form, for the whole seconds left as the frame saw them.
            CLoc *loc = idle.run.driver->GetGame().m_pLoc;
            const int full = static_cast<int>(c.leftMS / 1000);
            bool matches = false;
            // Time passes between reading the clock and drawing the text, so the exact second is
            // unknown. For 30 days the texts for 2,592,000 down to 2,591,940 seconds are tried,
            // and any match will do.
            for (int back = 0; back <= 60 && !matches; ++back)
                matches = timer->GetText() == loc->FormatDuration(full - back, true, 2);
            EXPECT_TRUE(matches) << timer->GetText();
            if (idle.run.driver->HasGraphics())
            {
                EXPECT_FALSE(idle.run.driver->SaveScreenshot("main_menu_challenge.png").empty());
            }
        }
        CSpecialEvents::Instance()->LoadSpecialEventList(json_spirit::mValue());
    }
}
