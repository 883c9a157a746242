/*
 * Pins sample names to their positions in the sound name table, since the position is the id, and
 * checks that no entry is null.
 */
#include "Game/Match/Managers/SoundEffectNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The first index whose name matches exactly, -1 when none does.
int IndexOf(const std::string &name)
{
    for (std::size_t i = 0; i < kSoundEffectCount; ++i)
    {
        if (name == SoundEffectNames[i])
            return static_cast<int>(i);
    }
    return -1;
}

TEST(SoundEffectNames, NamesGiveTheirIds)
{
    // The samples are spread out, so an insertion shows up: a name added before SCHWING would move
    // it from 20 to 21.
    struct Case
    {
        const char *name;
        int id;
    } cases[] = {
        {"POPS", 0}, {"TOWER_LEVEL_UP", 11}, {"SCHWING", 20}, {"TAX", 32}, {"POWERS_ZORB_BEEFY_VARO", 33},
        {"POWERS_SABOTAGE_BLINDNESS", 45}, {"POWERS_TOWER_BIG_ZORB_BEATDOWN", 56}, {"POWERS_TRACK_BETTER_BUNDLES", 68},
        {"SPIN_COLLECT_PRIZE", 75}, {"SPIN_SPIN_SPIN", 77}, {"schwing", -1}, {"", -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IndexOf(c.name), c.id);
    }
    // An array declared longer than its list of names would end in null pointers.
    for (const char *name : SoundEffectNames)
        ASSERT_NE(name, nullptr);
}
} // namespace
