#include "Game/Managers/AircraftManager.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/TowerIdAllocator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Queued aircraft belong to the manager: emptying it between matches deletes them (the sanitizer build sees
// a leak otherwise).
TEST(AircraftManager, QueuedAircraftAreKeptInOrderAndClearedWithTheManager)
{
    CTowerIdAllocator ids;
    CAircraftManager manager;
    auto *first = new CAircraft(ids);
    auto *second = new CAircraft(ids);

    manager.QueueAdd(first);
    manager.QueueAdd(second);
    EXPECT_EQ(manager.GetQueued(), (std::vector<CAircraft *> {first, second}));

    manager.Clear();
    EXPECT_TRUE(manager.GetQueued().empty());
    manager.QueueAdd(new CAircraft(ids));
}
}
