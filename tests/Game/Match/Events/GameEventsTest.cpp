/*
 * Checks which events wait in the queue for an observer, and how the debug-menu flags are packed
 * into two words. An event that does not require an observer is dropped when the queue is
 * processed with nobody subscribed, while one that does stays for a later pass. The queue test
 * therefore depends on subscribing after the first passes and before the last.
 */
#include "Game/Match/Events/GameEvents.h"

#include "Events/Observer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
TEST(GameEvents, OnlyTheWatchClanChatAndBoosterEventsWaitForAnObserver)
{
    std::unique_ptr<IEvent> events[] = {
        std::make_unique<ScreenResizedEvent>(), std::make_unique<CSKUFieldUpdatedEvent>("eventsPanel"),
        std::make_unique<CSKUSettingsProcessed>(true), std::make_unique<CRefreshDebugMenu>(),
        std::make_unique<CEvent_ScreenChange>("MainMenuScreen"), std::make_unique<CAdRewardEvent>("xp", "bonus", 2),
        std::make_unique<CFrameworkAnalyticsEvent>(nullptr, false, false),
        std::make_unique<CMarkOnlineCompleteEvent>(nullptr, true, "s", 60), std::make_unique<CQueuedPurchasesUpdated>(),
        std::make_unique<CEnergyUpdated>(5), std::make_unique<CMedallionsUpdated>(7),
        std::make_unique<CQueuedPurchasesCompleted>(), std::make_unique<CWinsLossesUpdatedEvent>(),
        std::make_unique<CDeckPurchased>(), std::make_unique<CTowerFullUnlockedEvent>(4)};
    for (const std::unique_ptr<IEvent> &event : events)
    {
        // Through a reference to the polymorphic base, typeid names the actual event class, so a
        // failure shows which one it was.
        const IEvent &shown = *event;
        SCOPED_TRACE(typeid(shown).name());
        EXPECT_FALSE(event->RequiresObserver());
    }
    EXPECT_TRUE(CWatchMatchEvent("ABC", "DeepLink").RequiresObserver());
    // Queued by a screen on its way out for the screen that comes next.
    EXPECT_TRUE(COpenClanChatEvent().RequiresObserver());
    EXPECT_TRUE(PowerXpMultsAllConsumedEvent().RequiresObserver());
    EXPECT_EQ(CAdRewardEvent("xp", "bonus", 2).m_reserved, 0);
}

class CWatchObserver : public CObserver<CWatchMatchEvent>
{
public:
    // Appends instead of assigning, so a second delivery would show up as a longer text.
    void HandleEvent(CWatchMatchEvent *event, bool &) override { received += event->m_match + "/" + event->m_source; }
    std::string received;
};

class CEnergyObserver : public CObserver<CEnergyUpdated>
{
public:
    void HandleEvent(CEnergyUpdated *event, bool &) override { energy = event->m_energy; }
    std::uint64_t energy = 0;
};

TEST(GameEvents, WatchRequestStaysQueuedUntilSomeoneObservesIt)
{
    CEventManager events;
    events.QueueEvent(new CWatchMatchEvent("ABC", "DeepLink"));
    events.QueueEvent(new CEnergyUpdated(12));
    // Two passes run with nobody subscribed: the energy event is dropped, and the watch request
    // must survive both and not just the first.
    events.ProcessQueuedEvents();
    events.ProcessQueuedEvents();

    CWatchObserver watcher;
    CEnergyObserver energy;
    watcher.Subscribe(&events);
    energy.Subscribe(&events);
    events.ProcessQueuedEvents();

    EXPECT_EQ(watcher.received, "ABC/DeepLink");
    // Still the initial 0 and not 12, because the event was gone before this observer subscribed.
    EXPECT_EQ(energy.energy, 0u);
}

// The seven debug-menu flags a byte each, the first in the lowest byte: four in the first word, three in the
// second; the menu's first word is flags (1, 0, 0, 1).
TEST(GameEvents, TheDebugMenuFlagsPackABytePerFlagInTwoWords)
{
    struct SCase
    {
        std::array<bool, CChangeDebugMenu::kFlagCount> flags;
        std::uint32_t first;
        std::uint32_t second;
    };
    const SCase cases[] = {
        {{true, false, false, true, false, false, false}, CChangeDebugMenu::kMenuFlags, 0u},
        {{false, false, false, false, false, true, false}, 0u, 0x100u},
        {{true, true, true, true, true, true, true}, 0x01010101u, 0x010101u},
        {{false, false, false, false, false, false, false}, 0u, 0u},
    };
    for (const SCase &test : cases)
    {
        const CChangeDebugMenu change(test.flags);
        EXPECT_EQ(change.m_flags, test.first);
        EXPECT_EQ(change.m_moreFlags, test.second);
        // Builds the same change from the two words, so packing and unpacking are checked against
        // the same flags.
        const CChangeDebugMenu words(test.first, test.second);
        for (std::size_t i = 0; i < CChangeDebugMenu::kFlagCount; ++i)
        {
            EXPECT_EQ(change.GetFlag(i), test.flags[i]) << i;
            EXPECT_EQ(words.GetFlag(i), test.flags[i]) << i;
        }
        // Index 7 is past the last flag but would still fall on the top byte of the second word;
        // it reads as false.
        EXPECT_FALSE(change.GetFlag(CChangeDebugMenu::kFlagCount));
    }
    EXPECT_EQ(CChangeDebugMenu(CChangeDebugMenu::kMenuFlags).m_moreFlags, 0u);
}
} // namespace
