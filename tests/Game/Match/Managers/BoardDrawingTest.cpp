#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/ZorbStore.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/CollectCollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/Harpoon.h"
#include "Game/Match/Weapons/WeaponTasks/TextEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/TimerFireTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/RenderableTextureObject.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Framework/Quillframe/Graphics/Objects/DrawableTestHelpers.h"
#include "Framework/Quillframe/Graphics/Render/RenderTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char *kTowerSpriteFolder = "Assets/JSON/TowerSprites/";

// The program's own sheets and tower sprites, read from the checkout.
class BoardDrawing : public ::testing::Test
{
protected:
    BoardDrawing()
          : m_fileIO(std::make_unique<CDesktopFileIO>("zg_tower_drawing", QF_SOURCE_DIR)),
            m_loader(m_fileIO.get()), m_textures(&m_loader, m_fileIO.get())
    {
        render_test::ResetRenderState();
        m_loaded = m_textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false);
        side.towerManager = &towers;
        taskSide.textures = &m_textures;
    }
    ~BoardDrawing() override { render_test::ResetRenderState(); }

    CBaseTower *Make(float x, float y, const char *sprite = "roda_reraru_00.json")
    {
        auto *tower = new CBaseTower(towers.GetTowerIds());
        tower->SetSide(&side);
        tower->SetPosition(CVec2(x, y));
        if (sprite != nullptr)
            tower->SetGraphic(new CCompoundSprite(CVec2(), m_textures.LoadCompound(kTowerSpriteFolder, sprite), nullptr));
        return tower;
    }

    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CTextureLoader m_loader;
    CTextureManager m_textures;
    bool m_loaded = false;
    STowerSide side;
    SWeaponTaskSide taskSide;
    CTowerManager towers;
};

// One label per drawn object run, in drawing order: "ring" for the range circle's fans, else the name of the
// tower whose x the textured vertices lie near.
std::vector<std::string> DrawnRuns(const render_test::SCapturedFrame &frame,
                                   const std::vector<std::pair<std::string, float>> &towersAtX)
{
    std::vector<std::string> runs;
    auto push = [&runs](const std::string &label) {
        if (runs.empty() || runs.back() != label)
            runs.push_back(label);
    };
    for (const SRenderCommand &command : frame.commands)
    {
        if (command.kind != eRenderCommand_DrawBatch)
            continue;
        const auto *batch = static_cast<const IRenderBatch *>(command.payload);
        if (batch->m_renderMode == eRenderMode_ColouredTriangleFan)
        {
            push("ring");
            continue;
        }
        const auto *vertices = static_cast<const STexturedVertex *>(batch->m_vertexData);
        for (std::uint32_t i = 0; i < batch->m_vertexCount; ++i)
            for (const auto &[name, x] : towersAtX)
                if (std::fabs(vertices[i].x - x) < 40.0f)
                    push(name);
    }
    return runs;
}
}

// The shot starts the fire animation; it runs through its frames and is back at its first frame, stopped,
// once the weapon is ready again.
TEST_F(BoardDrawing, AShotPlaysTheFireAnimationBackToTheFirstFrameWhenReady)
{
    ASSERT_TRUE(m_loaded);
    CBaseTower *tower = Make(100.0f, 100.0f);
    auto *weapon = new CWeapon(nullptr);
    auto *slot = new CWeaponSlot(weapon);
    tower->m_weaponSlots.push_back(slot);
    weapon->AttachToTower(tower, false);
    CAnimationSystem *animation = tower->GetDisplay()->GetAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_FLOAT_EQ(animation->GetLength(), 0.2f);

    tower->OnWeaponFired(slot);
    EXPECT_TRUE(tower->IsFireAnimationPlaying());
    std::vector<float> times;
    for (int step = 0; step < 6; ++step)
    {
        tower->Process(1.0f / 60.0f);
        times.push_back(animation->GetTime());
    }
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GT(times[i], times[i - 1]);

    tower->OnWeaponReady(slot);
    EXPECT_FALSE(tower->IsFireAnimationPlaying());
    EXPECT_EQ(animation->GetState(), CAnimationSystem::eState_Stopped);
    EXPECT_FLOAT_EQ(animation->GetTime(), 0.0f);

    // A manually fired weapon never animates its tower; an animation left to run out resets by itself.
    weapon->m_properties.manuallyFired = true;
    tower->OnWeaponFired(slot);
    EXPECT_FALSE(tower->IsFireAnimationPlaying());
    weapon->m_properties.manuallyFired = false;
    tower->StartFireAnimation();
    for (int step = 0; step < 30; ++step)
        tower->Process(1.0f / 60.0f);
    EXPECT_FALSE(tower->IsFireAnimationPlaying());
    EXPECT_FLOAT_EQ(animation->GetTime(), 0.0f);
    towers.Add(tower);
}

// The sprite's "FirePosition" node 12 units ahead of the centre turns with the facing; a mirrored tower
// keeps a node on its axis where it was.
TEST_F(BoardDrawing, TheFirePositionTurnsWithTheFacingAndTheMirror)
{
    ASSERT_TRUE(m_loaded);
    const struct
    {
        float facing;
        bool mirrored;
        CVec2 expected;
    } cases[] = {
        {0.0f, false, CVec2(100.0f, 38.0f)},
        {90.0f, false, CVec2(112.0f, 50.0f)},
        {270.0f, false, CVec2(88.0f, 50.0f)},
        {90.0f, true, CVec2(112.0f, 50.0f)},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.facing);
        CBaseTower *tower = Make(100.0f, 50.0f);
        tower->m_properties.canSwitchHand = true;
        if (c.mirrored)
            tower->SwitchHand();
        tower->SetAngle(c.facing);
        const CVec2 at = tower->GetFirePosition();
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f);
        towers.Add(tower);
    }
}

// Indicators of towers being placed first, then the towers in list order, then the selected one on top;
// a hidden tower draws nothing. A tower in the player's hand draws after its indicator.
TEST_F(BoardDrawing, TheManagerDrawsIndicatorsThenTowersThenTheSelectedTowerAgain)
{
    ASSERT_TRUE(m_loaded);
    CBaseTower *a = Make(100.0f, 50.0f);
    CBaseTower *b = Make(300.0f, 60.0f);
    CBaseTower *hidden = Make(500.0f, 70.0f);
    hidden->m_hidden = true;
    b->m_beingPlaced = true;
    b->m_properties.useDefaultRangeCircle = true;
    for (CBaseTower *tower : {a, b, hidden})
        towers.Add(tower);
    towers.m_selectedTower = a;

    towers.Draw();
    const render_test::SCapturedFrame frame = render_test::FinishFrame();
    const std::vector<std::string> expected {"ring", "a", "b", "a"};
    EXPECT_EQ(DrawnRuns(frame, {{"a", 100.0f}, {"b", 300.0f}, {"hidden", 500.0f}}), expected);
    towers.m_selectedTower = nullptr;

    // A tower still in the player's hand: its indicator, then the tower.
    std::unique_ptr<CBaseTower> held(Make(700.0f, 80.0f));
    held->m_beingPlaced = true;
    held->m_properties.useDefaultRangeCircle = true;
    towers.m_beginPlaced.push_back(held.get());
    towers.DrawBeginPlaced();
    const std::vector<std::string> inHand {"ring", "held"};
    EXPECT_EQ(DrawnRuns(render_test::FinishFrame(), {{"held", 700.0f}}), inHand);
    towers.m_beginPlaced.clear();
}

// The preview's range circle is filled in the tint the placement screen gives it: the default circle of a
// tower being placed, and the widest shown weapon range otherwise; each is drawn at r and r - 0.85.
TEST_F(BoardDrawing, TheRangeCircleTakesThePlacementTint)
{
    ASSERT_TRUE(m_loaded);
    const struct
    {
        bool withWeapon;
        CRGBA tint;
        float radius;
    } cases[] = {
        {false, CRGBA(0, 0, 0, 64), 35.0f},
        {true, CRGBA(255, 0, 0, 64), 80.0f},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.withWeapon);
        CBaseTower *tower = Make(200.0f, 100.0f, nullptr);
        tower->m_beingPlaced = true;
        tower->m_properties.useDefaultRangeCircle = true;
        if (c.withWeapon)
        {
            auto *weapon = new CWeapon(nullptr);
            weapon->m_properties.targetRange = c.radius;
            auto *slot = new CWeaponSlot(weapon);
            slot->m_active = true;
            tower->m_weaponSlots.push_back(slot);
            weapon->AttachToTower(tower, false);
        }
        tower->SetTint(c.tint);
        tower->DrawRange();
        const render_test::SCapturedFrame frame = render_test::FinishFrame();
        std::vector<render_test::SColouredVertex> rim;
        for (const SRenderCommand &command : frame.commands)
        {
            if (command.kind != eRenderCommand_DrawBatch)
                continue;
            const auto *batch = static_cast<const IRenderBatch *>(command.payload);
            ASSERT_EQ(batch->m_renderMode, eRenderMode_ColouredTriangleFan);
            const auto *vertices = static_cast<const render_test::SColouredVertex *>(batch->m_vertexData);
            rim.insert(rim.end(), vertices, vertices + batch->m_vertexCount);
        }
        ASSERT_EQ(rim.size(), 144u);
        for (const render_test::SColouredVertex &vertex : rim)
            EXPECT_EQ(vertex.colour, c.tint);
        // The first rim vertex of each fan lies at 0 degrees.
        EXPECT_NEAR(rim[1].x - 200.0f, c.radius, 1e-3f);
        EXPECT_NEAR(rim[73].x - 200.0f, c.radius - 0.85f, 1e-3f);
        towers.Add(tower);
    }
}

// A projectile shows its "InGame" frame at its position and angle; a harpoon first draws its line from the
// launch point; a projectile of a side without pictures draws nothing.
TEST_F(BoardDrawing, ProjectilesDrawTheirFrameAndAHarpoonItsLineFirst)
{
    ASSERT_TRUE(m_loaded);
    CHarpoon harpoon;
    harpoon.m_pSide = &taskSide;
    harpoon.m_graphicName = "harpoon";
    harpoon.m_launchPoint = CVec2(50.0f, 200.0f);
    harpoon.SetPosition(CVec2(150.0f, 200.0f));
    harpoon.Draw();
    const render_test::SCapturedFrame frame = render_test::FinishFrame();
    std::vector<float> xs;
    for (const STexturedVertex &vertex : drawable_test::DrawnVertices<STexturedVertex>(frame))
        xs.push_back(vertex.x);
    // Six line vertices from x 50 to 150, then the harpoon's quad around x 150.
    ASSERT_EQ(xs.size(), 12u);
    EXPECT_NEAR(*std::min_element(xs.begin(), xs.begin() + 6), 50.0f, 1.5f);
    for (std::size_t i = 6; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], 150.0f, 10.0f);
    ASSERT_NE(harpoon.GetLine(), nullptr);
    EXPECT_EQ(harpoon.GetLine()->GetPoints().size(), 2u);

    const SWeaponTaskSide pictureless;
    CProjectile dart;
    dart.m_pSide = &pictureless;
    dart.m_graphicName = "dart";
    dart.Draw();
    EXPECT_EQ(render_test::FinishFrame().CountDraws(), 0u);
}

// A pending collectable shows its frame where it lies; one that banks or collects itself shows nothing.
TEST_F(BoardDrawing, ACollectableShowsItsFrameUnlessItBanksOrCollectsItself)
{
    ASSERT_TRUE(m_loaded);
    const struct
    {
        bool bank;
        bool autoCollect;
        std::size_t vertices;
    } cases[] = {{false, false, 6}, {true, false, 0}, {false, true, 0}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.vertices);
        CCollectableTask coin;
        coin.m_pSide = &taskSide;
        coin.m_graphicName = "collectable_coin";
        coin.m_bank = c.bank;
        coin.m_autoCollect = c.autoCollect;
        coin.SetPosition(CVec2(240.0f, 160.0f));
        coin.Draw();
        const render_test::SCapturedFrame frame = render_test::FinishFrame();
        const std::vector<STexturedVertex> drawn = drawable_test::DrawnVertices<STexturedVertex>(frame);
        ASSERT_EQ(drawn.size(), c.vertices);
        for (const STexturedVertex &vertex : drawn)
            EXPECT_NEAR(vertex.x, 240.0f, 10.0f);
    }
}

// A timer fire that names a compound sprite draws it where it waits, posed at the time its fuse has burnt (the
// shipped tower sprite's 0.2 s recoil stands in for a countdown), in place of its frame list; without the side's
// pictures it draws nothing.
TEST_F(BoardDrawing, ATimerFiresCompoundCountdownFollowsTheBurntFuse)
{
    ASSERT_TRUE(m_loaded);
    CTimerFireTask fuse;
    fuse.m_pSide = &taskSide;
    fuse.m_compoundSprite = "roda_reraru_00.json";
    fuse.m_spriteList = {"dart"};
    fuse.m_timeDelay = 0.2f;
    fuse.SetPosition(CVec2(300.0f, 120.0f));
    std::vector<std::vector<float>> poses;
    for (const float left : {0.2f, 0.15f, 0.1f})
    {
        SCOPED_TRACE(left);
        fuse.m_timer = left;
        fuse.Draw();
        const auto *compound = dynamic_cast<const CCompoundSprite *>(fuse.GetCompoundPicture());
        ASSERT_NE(compound, nullptr);
        ASSERT_NE(compound->GetAnimation(), nullptr);
        EXPECT_NEAR(compound->GetAnimation()->GetTime(), 0.2f - left, 1e-5f);
        const render_test::SCapturedFrame frame = render_test::FinishFrame();
        std::vector<float> ys;
        for (const STexturedVertex &vertex : drawable_test::DrawnVertices<STexturedVertex>(frame))
        {
            EXPECT_NEAR(vertex.x, 300.0f, 20.0f);
            ys.push_back(vertex.y);
        }
        EXPECT_FALSE(ys.empty());
        poses.push_back(ys);
    }
    EXPECT_EQ(fuse.m_frameIndex, -1) << "the frame list is not shown";
    EXPECT_NE(poses[0], poses[1]) << "the recoil's key at 0.05 s moves the body";

    const SWeaponTaskSide pictureless;
    CTimerFireTask blind;
    blind.m_pSide = &pictureless;
    blind.m_compoundSprite = "roda_reraru_00.json";
    blind.m_timer = 0.5f;
    blind.Draw();
    EXPECT_EQ(render_test::FinishFrame().CountDraws(), 0u);
}

// A text effect takes the side's font of its name (the program's own) when first drawn and draws its text where it is, with its icon
// ending where the centred text begins; a name the side's fonts lack, or a side without fonts, draws no text.
TEST_F(BoardDrawing, ATextEffectDrawsInTheSidesFontOfItsNameWithItsIconBeforeIt)
{
    ASSERT_TRUE(m_loaded);
    CFontManager fonts(&m_textures, m_fileIO.get());
    SLocalisedFontInfo face;
    face.id = "verodizu_24";
    face.fontName = "verodizu_24";
    fonts.LoadFonts({face});
    SWeaponTaskSide withFonts = taskSide;
    withFonts.fonts = &fonts;
    const struct
    {
        const SWeaponTaskSide *side;
        const char *font;
        bool shown;
    } cases[] = {{&withFonts, "verodizu_24", true}, {&withFonts, "no_such_face", false}, {&taskSide, "verodizu_24", false}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.font);
        CTextEffectTask text;
        text.m_pSide = c.side;
        text.m_font = c.font;
        text.SetText("4");
        text.SetIcon("in_game_hud", "lives_icon");
        text.SetPosition(CVec2(200.0f, 100.0f));
        text.Draw();
        const render_test::SCapturedFrame frame = render_test::FinishFrame();
        ASSERT_EQ(text.GetTextObject() != nullptr, c.shown);
        ASSERT_NE(text.GetIcon(), nullptr);
        float left = 1e9f;
        for (const STexturedVertex &vertex : drawable_test::DrawnVertices<STexturedVertex>(frame))
            left = std::min(left, vertex.x);
        if (!c.shown)
        {
            EXPECT_EQ(text.GetIcon()->GetPosition().x, 0.0f);
            continue;
        }
        EXPECT_EQ(text.GetTextObject()->GetText(), "4");
        const float half = text.GetTextObject()->GetScaledWidth() / 2.0f;
        EXPECT_GT(half, 0.0f);
        EXPECT_FLOAT_EQ(text.GetIcon()->GetPosition().x, -half);
        EXPECT_LT(left, 200.0f - half) << "the right-aligned icon lies left of the text";
    }
}

// A collector that animates on collection plays its tower's fire animation when its collectable arrives.
TEST_F(BoardDrawing, ACollectorThatAnimatesPlaysItsTowersFireAnimationOnArrival)
{
    ASSERT_TRUE(m_loaded);
    CBaseTower *tower = Make(100.0f, 100.0f);
    towers.Add(tower);
    CCollectableTask coin;
    coin.SetPosition(CVec2(101.0f, 100.0f));
    CCollectCollectableTask collector;
    collector.m_animateOnCollection = true;
    collector.SetTower(tower);
    collector.m_target = &coin;
    collector.m_destination = tower->GetPosition();
    EXPECT_FALSE(tower->IsFireAnimationPlaying());
    collector.Process(1.0f / 60.0f);
    EXPECT_TRUE(tower->IsFireAnimationPlaying());
}

// A weapon with a sprite draws it over its tower, turned to the tower's facing, or to its aim when it
// targets independently, has a target and shows its range; the Zorb store turns to its aim without the
// range condition. An empty weapon that hides when out of ammunition draws nothing.
TEST_F(BoardDrawing, WeaponPicturesTurnWithTheTowerOrTheirAim)
{
    ASSERT_TRUE(m_loaded);
    CZorb target;
    const struct
    {
        bool store;
        bool showRange;
        bool empty;
        float width; // of the drawn picture: 24 upright, 28 turned a quarter
    } cases[] = {
        {false, true, false, 28.0f},
        {false, false, false, 24.0f},
        {true, false, false, 28.0f},
        {false, true, true, 0.0f},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.store << c.showRange << c.empty);
        CBaseTower *tower = Make(200.0f, 100.0f, nullptr);
        CWeapon *weapon = c.store ? new CZorbStore(nullptr) : new CWeapon(nullptr);
        tower->m_weaponSlots.push_back(new CWeaponSlot(weapon));
        weapon->AttachToTower(tower, false);
        weapon->SetSide(&taskSide);
        weapon->m_hasSprite = true;
        weapon->m_properties.defaultSprite = "roda_reraru_00.json";
        weapon->m_properties.targetsIndependently = true;
        weapon->m_properties.showRange = c.showRange;
        weapon->m_pTarget = &target;
        weapon->m_aimDirection = CVec2(1.0f, 0.0f);
        if (c.empty)
        {
            weapon->m_properties.drawWhenOutOfAmmo = false;
            weapon->m_properties.totalAmmo = 3;
            weapon->m_properties.remainingAmmo = 0;
        }
        weapon->Draw();
        const render_test::SCapturedFrame frame = render_test::FinishFrame();
        const std::vector<STexturedVertex> drawn = drawable_test::DrawnVertices<STexturedVertex>(frame);
        if (c.width == 0.0f)
        {
            EXPECT_TRUE(drawn.empty());
        }
        else
        {
            ASSERT_FALSE(drawn.empty());
            auto [low, high] = std::minmax_element(drawn.begin(), drawn.end(),
                                                   [](const auto &a, const auto &b) { return a.x < b.x; });
            EXPECT_NEAR(high->x - low->x, c.width, 0.5f);
        }
        weapon->m_pTarget = nullptr;
        towers.Add(tower);
    }
}
