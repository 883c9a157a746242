/*
 * Checks that a default-constructed CZorb has no info, health equal to its maximum, and no
 * immunities or active effects.
 */
#include "Game/Objects/Zorbs/Zorb.h"

#include <gtest/gtest.h>

namespace
{
TEST(Zorb, ConstructorDefaults)
{
    const CZorb zorb;

    EXPECT_EQ(zorb.m_pInfo, nullptr);
    EXPECT_EQ(zorb.m_drawLayer, 1u);
    EXPECT_FLOAT_EQ(zorb.m_health, 1.0f);
    EXPECT_FLOAT_EQ(zorb.m_maxHealth, 1.0f);
    EXPECT_EQ(zorb.m_statusImmunity, 0u);
    EXPECT_EQ(zorb.m_damageImmunity, 0u);
    EXPECT_EQ(zorb.m_activeStatusEffects, 0u);
}
}
