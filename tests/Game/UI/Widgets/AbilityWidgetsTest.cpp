#include "Game/UI/Widgets/AbilityButton.h"
#include "Game/UI/Widgets/HudLayoutPieces.h"
#include "Game/Match/Weapons/Weapon.h"

#include "../../../Framework/Quillframe/Graphics/Objects/DrawableTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace AbilityWidgetsTests
{
// A 40 x 20 frame over the texture rectangle (0.25, 0.5) .. (0.75, 1.0).
SSpriteInfo WipeFrame()
{
    SSpriteInfo frame = drawable_test::MakeQuadFrame(40.0f, 20.0f);
    frame.corners[0] = CVec2(0.25f, 0.5f);
    frame.corners[1] = CVec2(0.25f, 1.0f);
    frame.corners[2] = CVec2(0.75f, 0.5f);
    frame.corners[3] = CVec2(0.75f, 1.0f);
    return frame;
}

class AbilityWipeTest : public drawable_test::DrawableTest
{
protected:
    std::vector<STexturedVertex> Draw(float progress)
    {
        CAbilityCooldownIcon wipe(&m_frame);
        wipe.SetProgress(progress);
        wipe.Render(true);
        return drawable_test::DrawnVertices<STexturedVertex>(render_test::FinishFrame());
    }
    // The area the fan's triangles cover.
    static double FanArea(const std::vector<STexturedVertex> &fan)
    {
        double area = 0.0;
        for (std::size_t i = 0; i + 2 < fan.size(); i += 3)
            area += std::fabs((fan[i + 1].x - fan[i].x) * (fan[i + 2].y - fan[i].y) -
                              (fan[i + 2].x - fan[i].x) * (fan[i + 1].y - fan[i].y)) /
                    2.0;
        return area;
    }

    SSpriteInfo m_frame = WipeFrame();
};

// A bare weapon standing for an ability: it fires without a target; its time in the state is set directly.
class CTestAbility : public CWeapon
{
public:
    CTestAbility() : CWeapon(nullptr) {}
    void SetTimer(float seconds) { m_timer = seconds; }
};

std::unique_ptr<CTestAbility> Ability(std::int32_t state, float cooldown, float timer)
{
    auto weapon = std::make_unique<CTestAbility>();
    weapon->m_properties.manuallyFired = true;
    weapon->m_properties.requiresTargetToFire = false;
    weapon->m_properties.cooldownTime = cooldown;
    weapon->m_state = state;
    if (state == CWeapon::kCoolingDown)
    {
        weapon->StartCooldown();
        weapon->SetTimer(timer);
    }
    return weapon;
}
} // namespace AbilityWidgetsTests

using AbilityWidgetsTests::Ability;
using AbilityWidgetsTests::AbilityWipeTest;

TEST_F(AbilityWipeTest, ProgressCoversTheWholeBoxHalfOfItOrNothing)
{
    const struct
    {
        float progress;
        double area;
        bool leftHalfOnly;
    } cases[] = {{1.0f, 800.0, false}, {0.5f, 400.0, true}, {0.0f, 0.0, true}, {2.0f, 800.0, false}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.progress);
        const std::vector<STexturedVertex> fan = Draw(c.progress);
        // A triangle over a corner cuts a sliver of it: well under 0.1 % of the box.
        EXPECT_NEAR(FanArea(fan), c.area, 0.8);
        for (const STexturedVertex &vertex : fan)
        {
            EXPECT_EQ(vertex.colour, CRGBA(255, 255, 255, 255));
            EXPECT_LE(std::fabs(vertex.x), 20.0f + 1e-4f);
            EXPECT_LE(std::fabs(vertex.y), 10.0f + 1e-4f);
            if (c.leftHalfOnly)
            {
                EXPECT_LE(vertex.x, 1e-3f);
            }
            // The texture coordinate follows the position over the texture rectangle.
            EXPECT_NEAR(vertex.u, 0.5f + vertex.x / 40.0f * 0.5f, 1e-4f);
            EXPECT_NEAR(vertex.v, 0.75f + vertex.y / 20.0f * 0.5f, 1e-4f);
        }
    }
    const std::vector<STexturedVertex> full = Draw(1.0f);
    // The corners are reached: the wipe is a box, not a disc.
    bool corner = false;
    for (const STexturedVertex &vertex : full)
        corner = corner || (std::fabs(std::fabs(vertex.x) - 20.0f) < 0.5f && std::fabs(std::fabs(vertex.y) - 10.0f) < 0.5f);
    EXPECT_TRUE(corner);
}

TEST_F(AbilityWipeTest, AFullTurnIsOneHundredNinetyNineEqualStepsFromMinusNinetyDegrees)
{
    const std::vector<STexturedVertex> fan = Draw(1.0f);
    ASSERT_EQ(fan.size(), 199u * 3u);
    const double step = 360.0 / 199.0;
    for (std::size_t i = 0; i < fan.size(); i += 3)
    {
        // Each triangle is (centre, point at b, point at a) with a = -90 - k * step and b = a - step.
        const double a = std::atan2(fan[i + 2].y, fan[i + 2].x) * 180.0 / std::numbers::pi;
        const double b = std::atan2(fan[i + 1].y, fan[i + 1].x) * 180.0 / std::numbers::pi;
        const double expectedA = -90.0 - static_cast<double>(i / 3) * step;
        EXPECT_NEAR(std::remainder(a - expectedA, 360.0), 0.0, 1e-3) << i / 3;
        EXPECT_NEAR(std::remainder(a - b - step, 360.0), 0.0, 1e-3) << i / 3;
        EXPECT_EQ(fan[i].x, 0.0f);
        EXPECT_EQ(fan[i].y, 0.0f);
    }
}

TEST(AbilityGroupTest, ReadyCountCooldownAndTheFirstReadyAbilityInGroupOrder)
{
    auto cooling = Ability(CWeapon::kCoolingDown, 10.0f, 4.0f);
    auto soonest = Ability(CWeapon::kCoolingDown, 10.0f, 7.5f);
    auto first = Ability(CWeapon::kReady, 10.0f, 0.0f);
    auto second = Ability(CWeapon::kReady, 10.0f, 0.0f);
    const tAbilityGroup none {cooling.get(), soonest.get()};
    EXPECT_EQ(AbilityReadyCount(none), 0u);
    EXPECT_NEAR(AbilityCooldownFraction(none), 0.25f, 1e-5f);
    EXPECT_EQ(FireFirstReadyAbility(none), nullptr);

    const tAbilityGroup two {cooling.get(), first.get(), second.get()};
    EXPECT_EQ(AbilityReadyCount(two), 2u);
    EXPECT_EQ(AbilityCooldownFraction(two), 0.6f);
    EXPECT_EQ(FireFirstReadyAbility(two), first.get());
    EXPECT_EQ(first->m_state, CWeapon::kWaiting);
    EXPECT_EQ(AbilityReadyCount(two), 1u);
    EXPECT_EQ(FireFirstReadyAbility(two), second.get());
    EXPECT_EQ(FireFirstReadyAbility(two), nullptr);

    // Waiting for the fire delay counts as neither ready nor cooling: the wipe stays full.
    auto waiting = Ability(CWeapon::kWaiting, 10.0f, 0.0f);
    EXPECT_EQ(AbilityCooldownFraction({waiting.get()}), 1.0f);
    // A weapon fired by hand only: a plain ready weapon is never fired here.
    auto plain = Ability(CWeapon::kReady, 10.0f, 0.0f);
    plain->m_properties.manuallyFired = false;
    EXPECT_EQ(FireFirstReadyAbility({plain.get()}), nullptr);
}

TEST(HudLayoutPiecesTest, IndexedNamesAndPiecesWithoutATextureManager)
{
    const struct
    {
        std::uint32_t index;
        const char *name;
    } cases[] = {{0, "championship_hud_01"}, {11, "championship_hud_12"}, {99, "championship_hud_100"}};
    for (const auto &c : cases)
        EXPECT_EQ(FormatIndexed("championship_hud", c.index), c.name);
    EXPECT_EQ(NHud::GetHUDCenterStrip(nullptr, 0, true), nullptr);
    EXPECT_EQ(NHud::GetOpenLozenge(nullptr, 0, true), nullptr);
}
