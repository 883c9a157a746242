#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/MissingAssets.h"
#include "Game/Launch/StartUpRun.h"
#include "Game/Launch/TextContrast.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/Observer.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/PowerTreeDisplay.h"
#include "Game/UI/Widgets/SliderControl.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/Powers/BonusXpAdPopupScreen.h"
#include "Game/UI/Screens/Menu/Powers/ConvertXpPopupScreen.h"
#include "Game/UI/Screens/Menu/Powers/PowerUnlockPopupScreen.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Game/UI/Screens/Menu/Powers/PowersManagementScreen.h"
#include "Game/UI/Screens/Menu/Powers/PowersTowersZorbsMenuScreen.h"
#include "Game/UI/Screens/Menu/RewardedAdPopup.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/PowersSettings.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "IAP/StoreInterface.h"
#include "Platform/Shared/AdManager.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace PowersScreensLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;
constexpr int kPopupFrames = 600;

// The idle menu of a player who has seen the powers introductions, and the ways a player gets around the
// powers screens.
struct SPowersRun
{
    // Before the run: every line the screens log is seen.
    CLogCapture log;
    SIdleMenu idle;

    // The log's lines about an asset that could not be found, each ended by '\n'.
    std::string MissingAssetLines() const { return MissingAssets::Lines(log, MissingAssets::kHarnessSettings); }

    CMainMenuScreen *Reach()
    {
        if (idle.Reach() == nullptr)
            return nullptr;
        CPlayerProfileV1 &profile = Profile();
        for (const char *feature : {"POWERS_TUTORIAL_FEATURE", "POWERS_ECONOMY_FEATURE", "POWERS_SABOTAGE_FEATURE"})
            profile.SetFeatureSeen(feature, 1);
        return idle.menu;
    }
    CUIDriver &Driver() { return *idle.run.driver; }
    CGameSystemPointers &Bundle() { return *Driver().GetGame().GetSystemPointers(); }
    CPlayerProfileV1 &Profile() { return *Bundle().m_pProfile; }
    CPowerTreesModule &Trees() { return Profile().m_powerTrees; }
    bool Tap(const std::string &screen, const std::string &widget)
    {
        return MenuTaps::TapWhenStill(Driver(), screen, widget);
    }

    CPowersTowersZorbsMenuScreen *OpenHub()
    {
        if (!MenuTaps::TapMenu(idle, "PowersTowersZorbsMenu"))
            return nullptr;
        CPowersTowersZorbsMenuScreen *hub = nullptr;
        idle.run.RunUntil([&] {
            hub = dynamic_cast<CPowersTowersZorbsMenuScreen *>(idle.Child(CPowersTowersZorbsMenuScreen::kName));
            return hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
        });
        return hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle ? hub : nullptr;
    }
    CPowersManagementScreen *OpenPowers()
    {
        if (OpenHub() == nullptr || !Tap(CPowersTowersZorbsMenuScreen::kName, "Powers"))
            return nullptr;
        CPowersManagementScreen *screen = nullptr;
        idle.run.RunUntil([&] {
            screen = dynamic_cast<CPowersManagementScreen *>(idle.Child(CPowersManagementScreen::kName));
            return screen != nullptr && screen->GetScreenState() == CPowersManagementScreen::eReady;
        });
        return screen;
    }
    // A tap on a node of the shown tree, at its place on screen.
    bool TapNode(CPowersManagementScreen &screen, std::uint64_t power)
    {
        // A frame first: the node's place on screen is known once it has been drawn.
        Driver().RunFrames(2);
        CSpriteButton *node = screen.GetTree() != nullptr ? screen.GetTree()->GetNodeButton(power) : nullptr;
        CVec2 centre;
        if (node == nullptr || !node->GetWorldCentre(centre))
            return false;
        Driver().TapAt(centre);
        return true;
    }
    template <typename tPopup>
    tPopup *Popup(const char *name)
    {
        if (!Driver().RunUntilPopupOpen(name, kPopupFrames))
            return nullptr;
        return dynamic_cast<tPopup *>(Driver().FindScreen(name));
    }
    // Pages with "next_category" until the category shows.
    bool PageTo(CPowersManagementScreen &screen, std::uint64_t category)
    {
        for (int i = 0; i < 5 && screen.GetCurrentCategory() != category; ++i)
            if (!Tap(CPowersManagementScreen::kName, "next_category"))
                return false;
        return screen.GetCurrentCategory() == category;
    }
    // The mirror of the loadout equals the profile's slots.
    bool MirrorMatchesProfile(const CPowersManagementScreen &screen)
    {
        return screen.GetSlots() == CPowersManagementScreen::ReadSlots(&Bundle());
    }
};

// Collects the analytics events of that name.
struct SEventLog
{
    explicit SEventLog(std::string wanted) : name(std::move(wanted))
    {
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            if (event.GetName() == name)
                events.push_back(event.GetValues());
        });
    }
    ~SEventLog() { QFAnalytics::Instance()->SetEventSink(nullptr); }
    std::string Value(std::size_t index, const std::string &key) const
    {
        for (const auto &[k, v] : events.at(index))
            if (k == key)
                return v;
        return "<none>";
    }
    std::string name;
    std::vector<std::vector<std::pair<std::string, std::string>>> events;
};

// The hub slides in from both sides to rest beside the middle; POWERS opens the powers screen on the first
// category no slot holds; paging wraps both ways; Back goes to the hub and from there to the idle menu.
TEST(PowersScreensLaunch, TheHubLeadsToThePowersScreenAndBackToTheMenu)
{
    SPowersRun run;
    ASSERT_NE(run.Reach(), nullptr);
    CPowersTowersZorbsMenuScreen *hub = run.OpenHub();
    ASSERT_NE(hub, nullptr);
    const float half = static_cast<float>(static_cast<int>(GetScreenMetrics()->logicalWidth) / 2);
    const auto &slides = hub->GetSlides().Get();
    ASSERT_EQ(slides.size(), 3u);
    // Each hub button keeps the object its slide moves and that slide's transition, in the slides' order.
    const auto &hubButtons = hub->GetHubButtons();
    std::vector<std::string> names;
    for (const CPowersTowersZorbsMenuScreen::SHubButton &hubButton : hubButtons)
        names.push_back(hubButton.name);
    EXPECT_EQ(names, std::vector<std::string>({"Towers", "Powers", "Zorbs"}));
    ASSERT_EQ(hubButtons.size(), slides.size());
    for (std::size_t i = 0; i < slides.size(); ++i)
    {
        EXPECT_EQ(hubButtons[i].container, slides[i].button) << hubButtons[i].name;
        EXPECT_EQ(hubButtons[i].slide, slides[i].id) << hubButtons[i].name;
        EXPECT_GE(hubButtons[i].slide, 0) << hubButtons[i].name;
    }
    EXPECT_FLOAT_EQ(slides[0].button->GetPosition().x, half - 25.0f);
    EXPECT_FLOAT_EQ(slides[1].button->GetPosition().x, half + 25.0f);
    EXPECT_FLOAT_EQ(slides[2].button->GetPosition().x, half - 25.0f);
    EXPECT_LT(slides[0].button->GetPosition().y, slides[1].button->GetPosition().y);
    EXPECT_LT(slides[1].button->GetPosition().y, slides[2].button->GetPosition().y);
    run.Driver().RunFrames(30);
    EXPECT_FALSE(run.Driver().SaveScreenshot("powers_hub.png").empty());

    ASSERT_TRUE(run.Tap(CPowersTowersZorbsMenuScreen::kName, "Powers"));
    CPowersManagementScreen *screen = nullptr;
    ASSERT_TRUE(run.idle.run.RunUntil([&] {
        screen = dynamic_cast<CPowersManagementScreen *>(run.idle.Child(CPowersManagementScreen::kName));
        return screen != nullptr && screen->GetScreenState() == CPowersManagementScreen::eReady;
    }));
    EXPECT_EQ(run.idle.Child(CPowersTowersZorbsMenuScreen::kName), nullptr);
    // The fresh loadout holds track, tower and zorb: sabotage is the first category without a slot.
    EXPECT_EQ(run.Trees().GetSlotCategories(), (CPowerTreesModule::tSlots{2, 3, 4}));
    EXPECT_EQ(screen->GetCurrentCategory(), 5u);
    EXPECT_EQ(screen->GetTitle()->GetText(), "SABOTAGE POWERS");
    EXPECT_TRUE(run.MirrorMatchesProfile(*screen));
    // The currency strip and the menu title leave the page's top over a quarter of a second.
    run.Driver().RunFrames(30);
    EXPECT_FALSE(run.Driver().SaveScreenshot("powers_management_sabotage.png").empty());
    // POWERS LOADOUT, the tree's title and the counters.
    TextContrast::ExpectTextsReadable(run.Driver(), "powers_management_sabotage_texts.png");

    struct SPage
    {
        const char *button;
        std::uint64_t category;
    };
    const SPage pages[] = {{"next_category", 6}, {"next_category", 2}, {"previous_category", 6},
                           {"previous_category", 5}, {"previous_category", 4}};
    for (const SPage &page : pages)
    {
        SCOPED_TRACE(page.button);
        ASSERT_TRUE(run.Tap(CPowersManagementScreen::kName, page.button));
        EXPECT_EQ(screen->GetCurrentCategory(), page.category);
        EXPECT_NE(screen->GetTree()->GetNodeButton(PowerCategories::Find(page.category)->root), nullptr);
    }
    EXPECT_FALSE(run.Driver().SaveScreenshot("powers_management_zorb.png").empty());

    ASSERT_TRUE(run.Tap(CPowersManagementScreen::kName, "Back"));
    ASSERT_TRUE(run.idle.run.RunUntil([&] {
        auto *back = dynamic_cast<CPowersTowersZorbsMenuScreen *>(run.idle.Child(CPowersTowersZorbsMenuScreen::kName));
        return back != nullptr && back->GetPageState() == CMenuSlidingPage::ePageIdle &&
               run.idle.Child(CPowersManagementScreen::kName) == nullptr;
    }));
    ASSERT_TRUE(run.Tap(CPowersTowersZorbsMenuScreen::kName, "Back"));
    ASSERT_TRUE(run.idle.RunTo(CMainMenuScreen::eIdle));
    run.Driver().RunFrames(5);
    EXPECT_EQ(run.Driver().FindScreen(CPowersTowersZorbsMenuScreen::kName), nullptr);
    EXPECT_EQ(run.MissingAssetLines(), "");
}

// Counts the hides of the earn buttons.
struct SEarnHides : CObserver<CHideEarnEnergyEvent>, CObserver<CHideEarnMedallionsEvent>
{
    explicit SEarnHides(CEventManager *events)
    {
        CObserver<CHideEarnEnergyEvent>::Subscribe(events);
        CObserver<CHideEarnMedallionsEvent>::Subscribe(events);
    }
    ~SEarnHides() override
    {
        CObserver<CHideEarnEnergyEvent>::Unsubscribe(CObserver<CHideEarnEnergyEvent>::GetSubscribedManager());
        CObserver<CHideEarnMedallionsEvent>::Unsubscribe(CObserver<CHideEarnMedallionsEvent>::GetSubscribedManager());
    }
    void HandleEvent(CHideEarnEnergyEvent *, bool &) override { ++energy; }
    void HandleEvent(CHideEarnMedallionsEvent *, bool &) override { ++medallions; }
    int energy = 0;
    int medallions = 0;
};

// Back from the hub hides the earn-energy button only above 4 energy, the earn-medallions button always.
TEST(PowersScreensLaunch, BackFromTheHubHidesTheEarnEnergyButtonAboveFourEnergy)
{
    SPowersRun run;
    ASSERT_NE(run.Reach(), nullptr);
    for (const auto &[energy, hidden] : {std::pair<std::uint64_t, int>{4, 0}, std::pair<std::uint64_t, int>{5, 1}})
    {
        SCOPED_TRACE(energy);
        // Spent, so that the recharge clock starts now and no recharge lands meanwhile.
        CPlayerProfileV1 &profile = run.Profile();
        if (profile.GetEnergy() > energy)
            profile.SpendEnergy(profile.GetEnergy() - energy, "test");
        else
            profile.AddEnergy(energy - profile.GetEnergy(), "test", false);
        ASSERT_NE(run.OpenHub(), nullptr);
        SEarnHides hides(run.Bundle().m_pEventManager);
        ASSERT_TRUE(run.Tap(CPowersTowersZorbsMenuScreen::kName, "Back"));
        ASSERT_TRUE(run.idle.RunTo(CMainMenuScreen::eIdle));
        ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.Driver().FindScreen(CPowersTowersZorbsMenuScreen::kName) == nullptr; }));
        EXPECT_EQ(profile.GetEnergy(), energy);
        EXPECT_EQ(hides.energy, hidden);
        EXPECT_EQ(hides.medallions, 1);
    }
    EXPECT_EQ(run.MissingAssetLines(), "");
}

// The loadout's events in order: '-' a deselected power, '+' a selected one.
struct SLoadoutEvents : CObserver<PowerSelectedEvent>, CObserver<PowerDeselectedEvent>
{
    explicit SLoadoutEvents(CEventManager *manager)
    {
        CObserver<PowerSelectedEvent>::Subscribe(manager);
        CObserver<PowerDeselectedEvent>::Subscribe(manager);
    }
    ~SLoadoutEvents() override
    {
        CObserver<PowerSelectedEvent>::Unsubscribe(CObserver<PowerSelectedEvent>::GetSubscribedManager());
        CObserver<PowerDeselectedEvent>::Unsubscribe(CObserver<PowerDeselectedEvent>::GetSubscribedManager());
    }
    void HandleEvent(PowerSelectedEvent *event, bool &) override { events.emplace_back('+', event->m_power); }
    void HandleEvent(PowerDeselectedEvent *event, bool &) override { events.emplace_back('-', event->m_power); }
    std::vector<std::pair<char, std::uint64_t>> events;
};

// The unlock is paid from the category's XP first and, after a confirmation, from universal XP; short of both
// an alert tells so and nothing changes. An unlocked power whose category has no slot is equipped in the slot
// the player picks; the screen's loadout follows the profile's.
TEST(PowersScreensLaunch, UnlockPaysFromTheCategoryAndEquipsInThePickedSlot)
{
    SPowersRun run;
    ASSERT_NE(run.Reach(), nullptr);
    CPowerFactory *powers = run.Bundle().m_pPowerFactory;
    ASSERT_NE(powers, nullptr);
    // A locked economy power whose required power is unlocked.
    std::uint64_t power = 0;
    for (std::uint64_t candidate = 65; candidate <= 76 && power == 0; ++candidate)
    {
        const SPowerInfo *info = powers->GetInfoForType(candidate);
        const std::vector<std::uint64_t> ready = run.Trees().GetUnlockablePowers(*powers, 6);
        if (info != nullptr && info->unlockCost > 0 && std::find(ready.begin(), ready.end(), candidate) != ready.end())
            power = candidate;
    }
    ASSERT_NE(power, 0u);
    const std::int64_t cost = run.Trees().GetPowerUnlockCost(*powers->GetInfoForType(power), *powers);
    ASSERT_GT(cost, 200);

    struct SCase
    {
        const char *name;
        std::int64_t categoryXP;
        std::int64_t universalXP;
        // What answers the unlock: a confirmation, an alert or nothing (paid at once).
        const char *answer;
        std::int64_t categoryLeft;
        std::int64_t universalLeft;
        bool unlocked;
    };
    const SCase cases[] = {
        {"short of both", cost - 200, 100, CAlertScreen::kName, cost - 200, 100, false},
        {"universal after a confirmation", cost - 200, 500, CConfirmationScreen::kName, 0, 300, true},
        {"category alone", cost + 7, 500, "", 7, 500, true},
    };
    CPowersManagementScreen *screen = run.OpenPowers();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(run.PageTo(*screen, 6));
    std::vector<std::uint64_t> lockedList = run.Trees().GetPowersUnlockedForCategory(6);
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        SEventLog log("unlockedPower");
        run.Trees().SetPowersUnlockedForCategory(6, lockedList);
        run.Trees().AddPowerXPForCategory(6, entry.categoryXP - run.Trees().GetPowerXPForCategory(6));
        run.Trees().AddXP(entry.universalXP - run.Trees().GetUniversalXP());
        screen->RefreshDisplay(true);
        ASSERT_TRUE(run.TapNode(*screen, power));
        auto *popup = run.Popup<PowerUnlockPopupScreen>(PowerUnlockPopupScreen::kName);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsUnlockShown());
        // The icon sits on a white glow in its recess, held still.
        ASSERT_NE(popup->GetIconGlow(), nullptr);
        EXPECT_TRUE(popup->GetIconGlow()->IsShown());
        EXPECT_EQ(popup->GetIconGlow()->GetAnimation()->GetState(), CAnimationSystem::eState_Paused);
        ASSERT_TRUE(run.Tap(PowerUnlockPopupScreen::kName, PowerUnlockPopupScreen::kUnlockButton));
        if (std::string(entry.answer) == CConfirmationScreen::kName)
        {
            ASSERT_TRUE(run.Driver().RunUntilPopupOpen(CConfirmationScreen::kName, kPopupFrames));
            EXPECT_FALSE(run.Driver().SaveScreenshot("power_unlock_confirmation.png").empty());
            EXPECT_EQ(run.Trees().GetPowerXPForCategory(6), entry.categoryXP);
            ASSERT_TRUE(run.Tap(CConfirmationScreen::kName, std::string("ConfirmYes") + PowerUnlockPopupScreen::kConfirmSuffix));
        }
        else if (std::string(entry.answer) == CAlertScreen::kName)
        {
            ASSERT_TRUE(run.Driver().RunUntilPopupOpen(CAlertScreen::kName, kPopupFrames));
            EXPECT_FALSE(run.Driver().SaveScreenshot("power_unlock_not_enough.png").empty());
            ASSERT_TRUE(run.Tap(CAlertScreen::kName, "AlertOk"));
        }
        // The answer's screen flashes its button and slides out before it is gone.
        ASSERT_TRUE(run.idle.run.RunUntil([&] {
            return run.Driver().FindScreen(CAlertScreen::kName) == nullptr &&
                   run.Driver().FindScreen(CConfirmationScreen::kName) == nullptr;
        }, 30));
        run.Driver().RunFrames(20);
        EXPECT_EQ(run.Trees().GetPowerXPForCategory(6), entry.categoryLeft);
        EXPECT_EQ(run.Trees().GetUniversalXP(), entry.universalLeft);
        const std::vector<std::uint64_t> now = run.Trees().GetPowersUnlockedForCategory(6);
        EXPECT_EQ(std::find(now.begin(), now.end(), power) != now.end(), entry.unlocked);
        ASSERT_EQ(log.events.size(), entry.unlocked ? 1u : 0u);
        if (entry.unlocked)
        {
            EXPECT_EQ(log.Value(0, "unlock_cost"), std::to_string(cost));
            EXPECT_EQ(log.Value(0, "category_xp_spent"), std::to_string(entry.categoryXP - entry.categoryLeft));
            EXPECT_EQ(log.Value(0, "universal_xp_spent"), std::to_string(entry.universalXP - entry.universalLeft));
            // Economy sits in no slot: the player picks one of three.
            EXPECT_TRUE(popup->IsEquipShown());
            for (const char *slot : {"EquipPower_0", "EquipPower_1", "EquipPower_2"})
                EXPECT_NE(run.Driver().FindButton(PowerUnlockPopupScreen::kName, slot), nullptr) << slot;
            EXPECT_FALSE(run.Driver().SaveScreenshot("power_unlock_equip.png").empty());
        }
        // Closing pays nothing more.
        ASSERT_TRUE(run.Tap(PowerUnlockPopupScreen::kName, "Close"));
        ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.Driver().FindScreen(PowerUnlockPopupScreen::kName) == nullptr; }));
        EXPECT_EQ(log.events.size(), entry.unlocked ? 1u : 0u);
        EXPECT_TRUE(run.MirrorMatchesProfile(*screen));
    }

    // Equip the unlocked power in slot 1: the tower category leaves its slot (its power deselected first) and
    // the screen follows.
    const std::uint64_t towerPower = run.Trees().GetPowerSelectedForCategory(3);
    ASSERT_TRUE(run.TapNode(*screen, power));
    ASSERT_NE(run.Popup<PowerUnlockPopupScreen>(PowerUnlockPopupScreen::kName), nullptr);
    SLoadoutEvents loadout(run.Bundle().m_pEventManager);
    ASSERT_TRUE(run.Tap(PowerUnlockPopupScreen::kName, "EquipPower_1"));
    EXPECT_EQ(loadout.events, (std::vector<std::pair<char, std::uint64_t>>{{'-', towerPower}, {'+', power}}));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.Driver().FindScreen(PowerUnlockPopupScreen::kName) == nullptr; }));
    EXPECT_EQ(run.Trees().GetSlotCategories(), (CPowerTreesModule::tSlots{2, 6, 4}));
    EXPECT_EQ(run.Trees().GetPowerSelectedForCategory(6), power);
    EXPECT_TRUE(run.MirrorMatchesProfile(*screen));
    EXPECT_TRUE(screen->GetSlots()[1].hasPower);
    EXPECT_EQ(screen->GetSlots()[1].power, power);
    EXPECT_FALSE(run.Driver().SaveScreenshot("powers_management_equipped.png").empty());

    // A power of no cost unlocks at once with nothing spent; its category holds slot 1, so it is equipped there.
    const std::uint64_t root = PowerCategories::Find(6)->root;
    ASSERT_EQ(run.Trees().GetPowerUnlockCost(*powers->GetInfoForType(root), *powers), 0);
    std::vector<std::uint64_t> unlocked = run.Trees().GetPowersUnlockedForCategory(6);
    std::erase(unlocked, root);
    run.Trees().SetPowersUnlockedForCategory(6, unlocked);
    const std::int64_t categoryXP = run.Trees().GetPowerXPForCategory(6);
    const std::int64_t universalXP = run.Trees().GetUniversalXP();
    screen->RefreshDisplay(true);
    SEventLog freeLog("unlockedPower");
    ASSERT_TRUE(run.TapNode(*screen, root));
    ASSERT_NE(run.Popup<PowerUnlockPopupScreen>(PowerUnlockPopupScreen::kName), nullptr);
    ASSERT_TRUE(run.Tap(PowerUnlockPopupScreen::kName, PowerUnlockPopupScreen::kUnlockButton));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return !freeLog.events.empty(); }));
    EXPECT_EQ(freeLog.Value(0, "unlock_cost"), "0");
    EXPECT_EQ(freeLog.Value(0, "category_xp_spent"), "0");
    EXPECT_EQ(freeLog.Value(0, "universal_xp_spent"), "0");
    EXPECT_EQ(run.Trees().GetPowerXPForCategory(6), categoryXP);
    EXPECT_EQ(run.Trees().GetUniversalXP(), universalXP);
    EXPECT_EQ(run.Trees().GetPowerSelectedForCategory(6), root);
    EXPECT_TRUE(run.MirrorMatchesProfile(*screen));
    ASSERT_TRUE(run.Tap(PowerUnlockPopupScreen::kName, "Close"));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.Driver().FindScreen(PowerUnlockPopupScreen::kName) == nullptr; }));
    EXPECT_EQ(freeLog.events.size(), 1u);
    EXPECT_EQ(run.MissingAssetLines(), "");
}

// The converter offers the smallest tier that covers the chosen amount; the store's answer decides: a cancel
// clears the record, a payment converts exactly the amount recorded for its own product, even when it arrives
// after a later record of another product.
TEST(PowersScreensLaunch, TheConverterBuysTheCoveringTierAndConvertsTheAmountOfItsOwnProduct)
{
    SPowersRun run;
    ASSERT_NE(run.Reach(), nullptr);
    CStoreInterface *store = run.Driver().GetGame().m_pStoreInterface;
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->GetStoreState(), CStoreInterface::kStateReady);
    run.Trees().AddPowerXPForCategory(5, 9000);
    CPowersManagementScreen *screen = run.OpenPowers();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetCurrentCategory(), 5u);

    const auto openConverter = [&]() -> ConvertXpPopupScreen * {
        if (!run.Tap(CPowersManagementScreen::kName, CPowersManagementScreen::kConvertButton))
            return nullptr;
        return run.Popup<ConvertXpPopupScreen>(ConvertXpPopupScreen::kName);
    };
    ConvertXpPopupScreen *popup = openConverter();
    ASSERT_NE(popup, nullptr);
    // 9000 XP: the slider stops at the largest tier, one position per amount.
    EXPECT_EQ(popup->GetSlider()->GetSteps(), 6000u);
    struct STier
    {
        std::uint32_t amount;
        std::int64_t tier;
    };
    for (const STier &entry : {STier{1200, 2000}, STier{2000, 2000}, STier{2001, 3000}, STier{1, 500}, STier{6000, 6000}})
    {
        popup->GetSlider()->SetIndex(entry.amount - 1);
        EXPECT_EQ(popup->GetAmount(), entry.amount);
        EXPECT_EQ(popup->TierFor(popup->GetAmount()), entry.tier) << entry.amount;
    }
    EXPECT_FALSE(run.Driver().SaveScreenshot("convert_xp_popup.png").empty());

    // A cancel: nothing converted, the record gone, Convert back.
    popup->GetSlider()->SetIndex(1199);
    store->ScriptAnswer(CStoreInterface::eAnswer::Cancel);
    ASSERT_TRUE(run.Tap(ConvertXpPopupScreen::kName, "Convert"));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return !popup->IsWaiting(); }));
    EXPECT_TRUE(run.Trees().GetXPConversions().empty());
    EXPECT_EQ(run.Trees().GetPowerXPForCategory(5), 9000);
    EXPECT_EQ(run.Trees().GetUniversalXP(), 0);
    EXPECT_EQ(MenuTaps::CloseStoreNotice(run.Driver()), "PURCHASE CANCELLED");

    // 1200 waits for approval under the 2000 tier; then 2500 is cancelled under the 3000 tier.
    store->ScriptAnswer(CStoreInterface::eAnswer::Defer);
    ASSERT_TRUE(run.Tap(ConvertXpPopupScreen::kName, "Convert"));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return !popup->IsWaiting(); }));
    ASSERT_EQ(run.Trees().GetXPConversions().size(), 1u);
    const std::string deferred = run.Trees().GetXPConversions().front().product;
    EXPECT_EQ(deferred, "zwqvorn_powers_xp_convert_2000");
    EXPECT_EQ(MenuTaps::CloseStoreNotice(run.Driver()), "PURCHASE PENDING");
    popup->GetSlider()->SetIndex(2499);
    store->ScriptAnswer(CStoreInterface::eAnswer::Cancel);
    ASSERT_TRUE(run.Tap(ConvertXpPopupScreen::kName, "Convert"));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return !popup->IsWaiting(); }));
    ASSERT_EQ(run.Trees().GetXPConversions().size(), 1u);
    EXPECT_EQ(MenuTaps::CloseStoreNotice(run.Driver()), "PURCHASE CANCELLED");

    // The approval arrives: its own 1200 move, once.
    store->ScriptPayment(deferred);
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.Trees().GetUniversalXP() != 0; }));
    run.Driver().RunFrames(30);
    EXPECT_EQ(run.Trees().GetUniversalXP(), 1200);
    EXPECT_EQ(run.Trees().GetPowerXPForCategory(5), 9000 - 1200);
    EXPECT_TRUE(run.Trees().GetXPConversions().empty());
    // The popup waits for none of its own products: it stays open.
    EXPECT_NE(run.Driver().FindScreen(ConvertXpPopupScreen::kName), nullptr);

    // A payment at once: the popup closes and exactly the amount moves.
    popup->GetSlider()->SetIndex(2999);
    store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
    ASSERT_TRUE(run.Tap(ConvertXpPopupScreen::kName, "Convert"));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.Driver().FindScreen(ConvertXpPopupScreen::kName) == nullptr; }));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.Trees().GetUniversalXP() == 4200; }));
    EXPECT_EQ(run.Trees().GetPowerXPForCategory(5), 9000 - 4200);
    EXPECT_TRUE(run.Trees().GetXPConversions().empty());
    EXPECT_EQ(run.MissingAssetLines(), "");
}

// The shipped premium items without the named ones.
json_spirit::mValue PremiumItemsWithout(const std::vector<std::string> &left)
{
    std::ifstream file(std::string(QF_SOURCE_DIR) + "/Assets/JSON/premium_items.json");
    std::stringstream text;
    text << file.rdbuf();
    json_spirit::mValue document;
    if (!json_spirit::read(text.str(), document) || document.type() != json_spirit::obj_type)
        return document;
    json_spirit::mArray &items = document.get_obj()["Items"].get_array();
    std::erase_if(items, [&left](const json_spirit::mValue &item) {
        const json_spirit::mObject &fields = item.get_obj();
        const auto id = fields.find("ProductID");
        return id != fields.end() && id->second.type() == json_spirit::str_type &&
               std::find(left.begin(), left.end(), id->second.get_str()) != left.end();
    });
    return document;
}

// A tier the premium items lack is passed over for the next one up; with none above, Convert answers with an
// alert and stays, recording and buying nothing.
TEST(PowersScreensLaunch, TheConverterPassesOverAMissingTierAndAlertsWhenNoneCoversTheAmount)
{
    SPowersRun run;
    ASSERT_NE(run.Reach(), nullptr);
    CPremiumItemsManager *items = run.Bundle().m_pPremiumItemsManager;
    CStoreInterface *store = run.Driver().GetGame().m_pStoreInterface;
    ASSERT_NE(items, nullptr);
    items->LoadDocument(PremiumItemsWithout({"Powers_Xp_Convert_1000", "Powers_Xp_Convert_3000", "Powers_Xp_Convert_4000",
                                             "Powers_Xp_Convert_6000"}),
                        store);
    run.Trees().AddPowerXPForCategory(5, 2500);
    CPowersManagementScreen *screen = run.OpenPowers();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(run.Tap(CPowersManagementScreen::kName, CPowersManagementScreen::kConvertButton));
    auto *popup = run.Popup<ConvertXpPopupScreen>(ConvertXpPopupScreen::kName);
    ASSERT_NE(popup, nullptr);
    popup->GetSlider()->SetIndex(699);
    EXPECT_EQ(popup->TierFor(popup->GetAmount()), 2000);
    popup->GetSlider()->SetIndex(2099);
    EXPECT_EQ(popup->TierFor(popup->GetAmount()), 0);
    ASSERT_TRUE(run.Tap(ConvertXpPopupScreen::kName, "Convert"));
    ASSERT_TRUE(run.Driver().RunUntilPopupOpen(CAlertScreen::kName, kPopupFrames));
    EXPECT_FALSE(popup->IsWaiting());
    EXPECT_TRUE(popup->GetPendingProduct().empty());
    EXPECT_TRUE(run.Trees().GetXPConversions().empty());
    EXPECT_FALSE(run.Driver().SaveScreenshot("convert_xp_no_tier.png").empty());
    ASSERT_TRUE(run.Tap(CAlertScreen::kName, "AlertOk"));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.Driver().FindScreen(CAlertScreen::kName) == nullptr; }));
    EXPECT_NE(run.Driver().FindScreen(ConvertXpPopupScreen::kName), nullptr);
    EXPECT_EQ(run.Trees().GetPowerXPForCategory(5), 2500);
    items->LoadDocument(PremiumItemsWithout({}), store);
    EXPECT_EQ(run.MissingAssetLines(), "");
}

// Counts the bonus XP grants announced.
struct SBonusXpAnnouncements : CObserver<CBonusXpFromAdEvent>
{
    explicit SBonusXpAnnouncements(CEventManager *events) { Subscribe(events); }
    ~SBonusXpAnnouncements() override { Unsubscribe(GetSubscribedManager()); }
    void HandleEvent(CBonusXpFromAdEvent *event, bool &) override { received.push_back(event->universalXP); }
    std::vector<std::uint64_t> received;
};

// The offer as the lobby opens it after a match: a child screen made by the screen factory, priority -10.
// Opened here: only the rematch lobby of a match played to its end offers it, which no input reaches cheaply.
BonusXpAdPopupScreen *OpenBonusOffer(SPowersRun &run, std::unique_ptr<BonusXpAdPopupScreenData> &data)
{
    CZorbsBaseScreen *popup = GetScreenForParadigm(BonusXpAdPopupScreen::kName, GetDeviceUserInterfaceParadigm(), &run.Bundle());
    if (popup == nullptr || run.idle.menu == nullptr)
        return nullptr;
    run.idle.menu->AddScreen(popup, data.get(), 0, -10.0f);
    return run.Popup<BonusXpAdPopupScreen>(BonusXpAdPopupScreen::kName);
}

std::unique_ptr<BonusXpAdPopupScreenData> BonusOffer()
{
    auto data = std::make_unique<BonusXpAdPopupScreenData>();
    data->universalXP = 30;
    data->multiplier = 2.5f;
    // Out of order on purpose: the lines follow the categories' order.
    data->categoryXP[6] = {40, 2.5f};
    data->categoryXP[2] = {20, 2.5f};
    return data;
}

// Watching pays the listed XP once, for this popup's own advert only: another placement's reward, a reward of
// nothing and a second reward of the same showing pay nothing; the watch is counted when it pays.
TEST(PowersScreensLaunch, TheBonusXpOfferPaysItsOwnAdvertOnce)
{
    SPowersRun run;
    ASSERT_NE(run.Reach(), nullptr);
    CPlayerProfileV1 &profile = run.Profile();
    profile.m_social.XpInventory = 3;
    profile.m_social.XpGames = 4;
    profile.m_social.XpDeclinedGames = 2;
    const std::int64_t universal = run.Trees().GetUniversalXP();
    const std::int64_t track = run.Trees().GetPowerXPForCategory(2);
    const std::int64_t eco = run.Trees().GetPowerXPForCategory(6);
    SEventLog log("earnedPowerXP");
    SBonusXpAnnouncements announced(run.Bundle().m_pEventManager);

    std::unique_ptr<BonusXpAdPopupScreenData> data = BonusOffer();
    BonusXpAdPopupScreen *popup = OpenBonusOffer(run, data);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetLines(), std::vector<std::string>({"Track XP: +20", "Eco XP: +40", "Universal XP: +30"}));
    EXPECT_EQ(popup->GetAdsLeftText(), "3 Left");
    EXPECT_FALSE(run.Driver().SaveScreenshot("bonus_xp_ad_popup.png").empty());

    run.Bundle().m_pAdManager->SetAdvertReady("medallions", 1);
    ASSERT_TRUE(run.Tap(BonusXpAdPopupScreen::kName, BonusXpAdPopupScreen::kWatchButton));
    ASSERT_TRUE(run.Driver().RunUntilPopupOpen(CRewardedAdPopup::kName, kPopupFrames));
    EXPECT_TRUE(popup->IsWatching());
    ASSERT_FALSE(run.Bundle().m_pAdHandler->GetRewardedAdRequests().empty());
    EXPECT_EQ(run.Bundle().m_pAdHandler->GetRewardedAdRequests().back(),
              std::make_pair(std::string("bonusxp"), std::string("BonusXp_WATCHAD")));
    // Asking is not yet watching: the counters wait for the payout.
    EXPECT_EQ(profile.m_social.XpGames, 4);
    EXPECT_EQ(profile.m_social.XpDeclinedGames, 2);

    CEventManager *events = run.Bundle().m_pEventManager;
    events->SendEvent(new CAdRewardEvent("medallions", "DailySpin", 5));
    events->SendEvent(new CAdRewardEvent("bonusxp", "BonusXp_WATCHAD", 0));
    EXPECT_FALSE(popup->HasPaid());
    EXPECT_EQ(run.Trees().GetUniversalXP(), universal);

    ASSERT_TRUE(run.Tap(CRewardedAdPopup::kName, "AlertOkAdvert"));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return popup->HasPaid(); }));
    ASSERT_NE(run.Driver().FindScreen(BonusXpAdPopupScreen::kName), nullptr);
    events->SendEvent(new CAdRewardEvent("bonusxp", "BonusXp_WATCHAD", 1));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.Driver().FindScreen(BonusXpAdPopupScreen::kName) == nullptr; }));

    EXPECT_EQ(run.Trees().GetUniversalXP(), universal + 30);
    EXPECT_EQ(run.Trees().GetPowerXPForCategory(2), track + 20);
    EXPECT_EQ(run.Trees().GetPowerXPForCategory(6), eco + 40);
    EXPECT_EQ(profile.m_social.XpInventory, 2);
    EXPECT_EQ(profile.m_social.XpGames, 0);
    EXPECT_EQ(profile.m_social.XpDeclinedGames, 0);
    EXPECT_EQ(announced.received, std::vector<std::uint64_t>({30}));
    ASSERT_EQ(log.events.size(), 3u);
    const std::pair<const char *, const char *> reported[] = {{"Universal", "30"}, {"Track", "20"}, {"Economy", "40"}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(log.Value(i, "category"), reported[i].first);
        EXPECT_EQ(log.Value(i, "xp"), reported[i].second);
        EXPECT_EQ(log.Value(i, "win"), "1");
        EXPECT_EQ(log.Value(i, "reason"), "ad_for_bonus_xp");
        EXPECT_EQ(log.Value(i, "multiplier"), "2");
    }
    EXPECT_EQ(run.MissingAssetLines(), "");
}

// Close, a touch starting outside the panel (its edge counts as outside) decline the offer; an advert that will
// not show closes the popup without a decline; nothing is paid in any of these.
TEST(PowersScreensLaunch, TheBonusXpOfferDeclinesOutsideThePanelAndClosesWhenNoAdvertShows)
{
    SPowersRun run;
    ASSERT_NE(run.Reach(), nullptr);
    CPlayerProfileV1 &profile = run.Profile();
    profile.m_social.XpInventory = -1;
    profile.m_social.XpDeclinedGames = 0;
    const std::int64_t universal = run.Trees().GetUniversalXP();

    struct SCase
    {
        const char *name;
        // "outside", "edge", "Close" or "WatchAd" (no advert ready).
        const char *how;
        int declines;
    };
    const SCase cases[] = {
        {"a touch outside", "outside", 1},
        {"a touch on the edge", "edge", 2},
        {"Close", "Close", 3},
        {"no advert to show", "WatchAd", 3},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        std::unique_ptr<BonusXpAdPopupScreenData> data = BonusOffer();
        BonusXpAdPopupScreen *popup = OpenBonusOffer(run, data);
        ASSERT_NE(popup, nullptr);
        // No count of adverts yet: the settings' most.
        EXPECT_EQ(popup->GetAdsLeftText(), std::to_string(Powers::Settings::xp_ad_inventory_max) + " Left");
        run.Driver().RunFrames(2);
        CBasePositionableObject *content = popup->GetContentRoot();
        const CVec3 centre = content->GetWorldPosition();
        const CVec2 scale = content->GetAccumulatedScale();
        // The tap area is 3 units right of and 1 above the content's middle.
        const float left = centre.x + 3.0f * scale.x - BonusXpAdPopupScreen::kTapAreaWidth * scale.x / 2.0f;
        const CVec2 edge(left, centre.y);
        EXPECT_FALSE(popup->IsInsideTapArea(edge));
        EXPECT_TRUE(popup->IsInsideTapArea(CVec2(left + 1.0f, centre.y)));
        const std::string how = entry.how;
        if (how == "outside")
            run.Driver().TapAt(CVec2(2.0f, 2.0f));
        else if (how == "edge")
            run.Driver().TapAt(edge);
        else
            ASSERT_TRUE(run.Tap(BonusXpAdPopupScreen::kName, how));
        ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.Driver().FindScreen(BonusXpAdPopupScreen::kName) == nullptr; }));
        EXPECT_EQ(profile.m_social.XpDeclinedGames, entry.declines);
        EXPECT_EQ(run.Trees().GetUniversalXP(), universal);
        EXPECT_EQ(run.Driver().FindScreen(CRewardedAdPopup::kName), nullptr);
    }
    EXPECT_NE(profile.m_social.XpLastDecline, 0u);
    EXPECT_EQ(profile.m_social.XpInventory, -1);

    // Missing data, which no opener gives: the popup closes itself.
    CZorbsBaseScreen *bad = GetScreenForParadigm(BonusXpAdPopupScreen::kName, GetDeviceUserInterfaceParadigm(), &run.Bundle());
    ASSERT_NE(bad, nullptr);
    run.idle.menu->AddScreen(bad, nullptr, 0, -10.0f);
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.Driver().FindScreen(BonusXpAdPopupScreen::kName) == nullptr; }));
    EXPECT_EQ(run.MissingAssetLines(), "");
}
}
