/*
 * Builds compound sprites from definitions made in memory or read from stage files, and checks
 * their bounds, colours, transforms, playback and deletion. Each actor of a definition becomes a
 * part beneath the sprite's root, and the sprite's animation moves those parts as Process passes
 * time on. Keys, loops and the end come out as events through the manager given to the
 * constructor, where one observer logs them and another deletes the sender in the middle of the
 * call. Definitions are passed by address and so are set up before the sprites that use them.
 */
#include "Graphics/Animation/AnimationEvents.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundObject.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Graphics/Animation/SpriteObject.h"
#include "Events/Observer.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace stage_test;

namespace
{
const std::string kStageFolder = "Assets/JSON/Stage/";

// Records events whichever sprite sent them, so the counts cover all sprites that report to the
// same manager.
class CEventLog : public CObserver<CAnimationTimedEvent>,
                  public CObserver<CAnimationEndedEvent>,
                  public CObserver<CAnimationLoopedEvent>
{
public:
    explicit CEventLog(CEventManager *manager)
    {
        // Each base brings its own Subscribe, so the calls have to name the base; a plain
        // Subscribe(manager) would be ambiguous.
        CObserver<CAnimationTimedEvent>::Subscribe(manager);
        CObserver<CAnimationEndedEvent>::Subscribe(manager);
        CObserver<CAnimationLoopedEvent>::Subscribe(manager);
    }
    void HandleEvent(CAnimationTimedEvent *event, bool &) override { timed.push_back(event->m_name); }
    void HandleEvent(CAnimationEndedEvent *, bool &) override { ++ended; }
    void HandleEvent(CAnimationLoopedEvent *, bool &) override { ++looped; }

    std::vector<std::string> timed;
    int ended = 0;
    int looped = 0;
};

// Deletes the sprite when it hears an event of type T from it.
template <typename T> class CDeleteOn : public CObserver<T>
{
public:
    // Keeps a reference to the caller's pointer, not the sprite itself. The caller therefore sees
    // the pointer turn null after a deletion, and its variable must outlive this observer.
    CDeleteOn(CEventManager *manager, std::unique_ptr<CCompoundSprite> &sprite) : m_sprite(sprite)
    {
        // The base class depends on T, so the compiler finds Subscribe only through this->.
        this->Subscribe(manager);
    }
    void HandleEvent(T *event, bool &) override
    {
        // Other sprites may report to the same manager, so their events are ignored. Once the
        // sprite is gone m_sprite holds null, and an event from another sprite does not match that
        // either.
        if (event->m_sprite != m_sprite.get())
            return;
        // Runs while the sprite's own Process is still on the call stack. The event's sprite
        // pointer dangles from here on and must not be followed.
        m_sprite.reset();
        ++deletions;
    }

    std::unique_ptr<CCompoundSprite> &m_sprite;
    int deletions = 0;
};

// Makes the actor for one frame, which is borrowed and not copied. Angle, scale, alignment and
// colour keep their defaults unless the test sets them.
std::unique_ptr<CSpriteObject> SpriteActor(SSpriteInfo *frame, float x, float y, int32_t uid)
{
    auto actor = std::make_unique<CSpriteObject>();
    actor->m_definition = frame;
    actor->m_position = {x, y};
    actor->m_uid = uid;
    return actor;
}

// Where the sprite's vertices end up when it is drawn.
std::vector<CVec2> DrawnVertices(CSprite &sprite)
{
    sprite.UpdateWorldMatrix(false);
    const CMatrix44 *matrix = &sprite.GetMatrix();
    // The vertices of a part in parent space already include its own transform, so the parent's
    // matrix is the right one to apply. Using the part's matrix as well would move, turn and scale
    // the points twice.
    if (sprite.IsInParentSpace())
    {
        sprite.GetParent()->UpdateWorldMatrix(false);
        matrix = &sprite.GetParent()->GetMatrix();
    }
    std::vector<CVec2> points;
    for (uint32_t i = 0; i < sprite.GetVertexCount(); ++i)
        points.push_back(matrix->TransformPoint(CVec2(sprite.GetVertices()[i].x, sprite.GetVertices()[i].y)));
    return points;
}

// Fixture members outlive the locals of a test body, so sprites and observers are gone before the
// event manager and the textures they refer to.
class CompoundSpriteTest : public ::testing::Test
{
protected:
    SStageEnvironment env;
    CLogCapture log;
    CEventManager events;
};
}

TEST_F(CompoundSpriteTest, BoundsAndLeftAlignmentMoveTheRootOnFirstDraw)
{
    SCompoundSprite definition;
    definition.name = "pair";
    definition.actors.push_back(SpriteActor(env.textures.GetSpriteInfoPtr("figures", "body"), -10.0f, 0.0f, 1));
    definition.actors.push_back(SpriteActor(env.textures.GetSpriteInfoPtr("figures", "arm"), 30.0f, 0.0f, 2));
    definition.horizontalAlignment = SPRITE_ALIGNMENT_LEFT;

    CCompoundSprite sprite(CVec2(5.0f, 0.0f), &definition, nullptr);
    // Bounds are relative to the sprite. The body reaches 10 to the left of its x of -10 and the
    // arm 10 to the right of its x of 30, giving -20 to 40 and a width of 60. GetLeft adds the
    // sprite's own x: 5 - 20 = -15.
    EXPECT_FLOAT_EQ(sprite.GetBounds()[0], -20.0f);
    EXPECT_FLOAT_EQ(sprite.GetBounds()[2], 40.0f);
    EXPECT_FLOAT_EQ(sprite.GetWidth(), 60.0f);
    EXPECT_FLOAT_EQ(sprite.GetLeft(), -15.0f);
    EXPECT_FLOAT_EQ(sprite.GetRoot()->GetPosition().x, 0.0f);

    // Alignment waits for the first draw. The root then shifts by 20, which brings the left edge
    // from -20 to 0, the sprite's own position.
    sprite.Render(false);
    EXPECT_FALSE(sprite.IsLayoutPending());
    EXPECT_FLOAT_EQ(sprite.GetRoot()->GetPosition().x, 20.0f);
    // Alignment changes after the first draw leave the root alone.
    sprite.SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    sprite.Render(false);
    EXPECT_FLOAT_EQ(sprite.GetRoot()->GetPosition().x, 20.0f);

    EXPECT_EQ(sprite.GetPartCount(), 2u);
    EXPECT_EQ(sprite.GetPart(sprite.GetPartCount()), nullptr);
    // The id is the actor's uid and not its place: uid 2 belongs to the part at index 1.
    EXPECT_EQ(sprite.FindPartById(2), sprite.GetPart(1));
    // The search includes the compound itself, so the name of its definition returns the sprite
    // and not a part.
    EXPECT_EQ(sprite.FindPartByName("pair"), &sprite);
    EXPECT_EQ(sprite.FindPartByName("arm"), sprite.GetPart(1));
    ASSERT_NE(sprite.GetTextureName(), nullptr);
    EXPECT_EQ(*sprite.GetTextureName(), "figures");

    // A compound without a definition is legal: it has no parts and no texture name, and computing
    // its bounds gives a width of 0.
    CCompoundSprite empty(CVec2(), nullptr, nullptr);
    EXPECT_EQ(empty.GetTextureName(), nullptr);
    EXPECT_EQ(empty.GetPartCount(), 0u);
    empty.ComputeBounds(false);
    EXPECT_FLOAT_EQ(empty.GetWidth(), 0.0f);
}

TEST_F(CompoundSpriteTest, AlphaReachesNestedParts)
{
    SCompoundSprite inner;
    inner.actors.push_back(SpriteActor(env.textures.GetSpriteInfoPtr("figures", "wheel"), 0.0f, 0.0f, 1));
    SCompoundSprite outer;
    outer.actors.push_back(SpriteActor(env.textures.GetSpriteInfoPtr("figures", "body"), 0.0f, 0.0f, 1));
    auto nestedActor = std::make_unique<CCompoundObject>();
    nestedActor->m_definition = &inner;
    outer.actors.push_back(std::move(nestedActor));

    CCompoundSprite sprite(CVec2(), &outer, nullptr);
    // GetPart returns the base type. The cast fits because the second actor is a compound object,
    // and the kind is checked before the nested parts are used.
    auto *nested = static_cast<CCompoundSprite *>(sprite.GetPart(1));
    ASSERT_EQ(nested->GetSpriteKind(), CSprite::kKindCompound);
    CSprite *wheel = nested->GetPart(0);

    sprite.SetAlpha(128, CSprite::kAllCorners);
    EXPECT_FLOAT_EQ(sprite.GetAlpha(0), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(sprite.GetPart(0)->m_tint[3], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(nested->m_tint[3], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(wheel->m_tint[3], 1.0f); // a byte alpha stops at the nested compound

    // The float version goes all the way down, unlike the byte version above. 0.5 * 255 = 127.5 is
    // cut to 127, so the tint is 127/255 and not exactly 0.5.
    sprite.SetAlphaF(0.5f, CSprite::kAllCorners);
    EXPECT_FLOAT_EQ(wheel->m_tint[3], 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(wheel->GetColourMultiplier()[3], 127.0f / 255.0f);
    EXPECT_EQ(nested->GetColour(0).a, 127);

    sprite.SetColour(CRGBA(255, 0, 0, 255), CSprite::kAllCorners);
    EXPECT_FLOAT_EQ(sprite.GetPart(0)->m_tint[1], 0.0f);
    EXPECT_EQ(sprite.GetColour(2), CRGBA(255, 0, 0, 255));
}

// Compares drawn points instead of angles and scales. An uneven scale of 2 by 3 above a turned
// child shears it, and no single position, angle and scale could describe the result.
TEST_F(CompoundSpriteTest, NestedPartMatchesAPlainSpriteTree)
{
    SCompoundSprite inner;
    inner.actors.push_back(SpriteActor(env.textures.GetSpriteInfoPtr("figures", "arm"), 6.0f, -4.0f, 1));
    inner.actors.back()->m_angle = 15.0f;
    inner.actors.back()->m_scale = {0.5f, 1.5f};
    SCompoundSprite outer;
    auto nestedActor = std::make_unique<CCompoundObject>();
    nestedActor->m_definition = &inner;
    nestedActor->m_position = {10.0f, 5.0f};
    nestedActor->m_angle = -20.0f;
    outer.actors.push_back(std::move(nestedActor));

    CCompoundSprite sprite(CVec2(100.0f, 50.0f), &outer, nullptr);
    sprite.SetAngle(30.0f);
    sprite.SetScale(2.0f, 3.0f);
    auto *nested = static_cast<CCompoundSprite *>(sprite.GetPart(0));
    CSprite *arm = nested->GetPart(0);
    EXPECT_TRUE(arm->IsInParentSpace()); // no timeline: baked into the nested root

    // The same transforms as a tree of plain objects.
    CSprite top(nullptr, false, 100.0f, 50.0f);
    top.SetAngle(30.0f);
    top.SetScale(2.0f, 3.0f);
    // Plays the role of the nested compound: it has a transform but draws nothing. The chain is
    // plain, middle, top, matching arm, nested, sprite.
    CBasePositionableObject middle;
    middle.SetPosition(10.0f, 5.0f);
    middle.SetAngle(-20.0f);
    middle.SetParent(&top);
    CSprite plain(env.textures.GetSpriteInfoPtr("figures", "arm"), false, 6.0f, -4.0f);
    plain.SetAngle(15.0f);
    plain.SetScale(0.5f, 1.5f);
    plain.SetParent(&middle);

    const std::vector<CVec2> expected = DrawnVertices(plain);
    const std::vector<CVec2> actual = DrawnVertices(*arm);
    ASSERT_EQ(actual.size(), expected.size());
    // Two empty lists would be equal and the loop below would check nothing, so at least one
    // vertex is demanded first.
    ASSERT_FALSE(actual.empty());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f);
    }
}

TEST_F(CompoundSpriteTest, StageFigurePlaysAndReportsItsKeys)
{
    SCompoundSprite *figure = env.textures.LoadCompound(kStageFolder, "figure.json");
    ASSERT_NE(figure, nullptr);
    CEventLog received(&events);
    CCompoundSprite sprite(CVec2(), figure, &events);
    ASSERT_EQ(sprite.GetPartCount(), 3u);
    ASSERT_NE(sprite.GetAnimation(), nullptr);
    // Both sprites have a transform channel (the arm moves, the body turns): neither is baked.
    EXPECT_FALSE(sprite.GetPart(0)->IsInParentSpace());
    EXPECT_FALSE(sprite.GetPart(1)->IsInParentSpace());
    EXPECT_EQ(sprite.GetPart(2)->GetSpriteKind(), CSprite::kKindCompound);

    sprite.GetAnimation()->Play(true);
    // Four steps of 0.25 add up to exactly 1.0, since 0.25 has an exact binary form. At that time
    // the arm has a key with x 35.
    for (int i = 0; i < 4; ++i)
        sprite.Process(0.25f);
    EXPECT_FLOAT_EQ(sprite.GetPart(1)->GetPosition().x, 35.0f);
    EXPECT_FLOAT_EQ(sprite.GetPart(2)->GetPosition().x, 5.0f); // named by its place, not its uid
    // Eight more steps bring the total to 3.0, past the figure's length of 2.0, so the run ends
    // once and later steps add nothing. The "step" key at 0.5 falls on the border between two
    // steps and is still reported once.
    for (int i = 0; i < 8; ++i)
        sprite.Process(0.25f);
    EXPECT_EQ(received.timed, (std::vector<std::string>{"step"})); // the "Sound" key sends nothing
    EXPECT_EQ(received.ended, 1);
    EXPECT_EQ(sprite.GetAnimation()->GetState(), CAnimationSystem::eState_Stopped);
    // The nested wheel played along on its own clock.
    EXPECT_NE(static_cast<CCompoundSprite *>(sprite.GetPart(2))->GetAnimation(), nullptr);

    received.timed.clear();
    // Sets the clock to 1.9 and leaves it looping. Adding 0.7 gives 2.6, which wraps to 0.6 and
    // passes the "step" key at 0.5 again.
    sprite.FreezeAtTime(1.9f);
    sprite.Process(0.7f);
    EXPECT_FLOAT_EQ(sprite.GetAnimation()->GetTime(), 0.6f);
    EXPECT_EQ(received.timed, (std::vector<std::string>{"step"}));
    EXPECT_EQ(received.looped, 1);

    // Without a manager the figure plays to its end but reports to nobody. The ended count was not
    // cleared above, so it must still be 1.
    CCompoundSprite silent(CVec2(), figure, nullptr);
    silent.GetAnimation()->Play(true);
    silent.Process(3.0f);
    EXPECT_EQ(received.ended, 1);
}

TEST_F(CompoundSpriteTest, DeleteChildrenLeavesNothingToProcess)
{
    SCompoundSprite *figure = env.textures.LoadCompound(kStageFolder, "figure.json");
    ASSERT_NE(figure, nullptr);
    CCompoundSprite sprite(CVec2(), figure, &events);
    // Handed over to the compound as a child of its root. The test does not delete it, and must
    // not touch it once DeleteChildren has run.
    auto *extra = new CSprite(env.textures.GetSpriteInfoPtr("figures", "body"));
    sprite.AddChildAtFront(extra);
    EXPECT_EQ(extra->GetParent(), sprite.GetRoot());

    sprite.DeleteChildren();
    EXPECT_EQ(sprite.GetPartCount(), 0u);
    EXPECT_EQ(sprite.GetPart(0), nullptr);
    EXPECT_EQ(sprite.GetAnimation(), nullptr);
    // Both ways of passing time have to cope with a sprite that has no parts and no animation.
    sprite.Process(0.5f);
    sprite.ProcessAll(0.5f);

    // Rebuilds parts from the definition alone, so the three actors return and the extra child
    // does not.
    sprite.SetCompound(figure, true, true);
    EXPECT_EQ(sprite.GetPartCount(), 3u);
    EXPECT_EQ(sprite.GetPart(0)->GetParent(), sprite.GetRoot());
}

TEST(ProjectStages, EveryFigureLoadsAndPlaysWithoutComplaint)
{
    // Reads the project's real assets from the source tree, so a change to one of those files can
    // fail this test. The loader and the manager point to fileIO and are destroyed before it.
    auto fileIO = std::make_unique<CDesktopFileIO>("qf_animation_tests", QF_SOURCE_DIR);
    CTextureLoader loader(fileIO.get());
    CTextureManager textures(&loader, fileIO.get());
    ASSERT_TRUE(textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    // Capture starts after the texture list is loaded, so the checks at the end concern the stages
    // and their playback.
    CLogCapture log;
    const struct
    {
        const char *file;
        uint32_t parts;
    } figures[] = {{"Spinner.json", 8}, {"PulseBadge.json", 2}, {"Flag.json", 2}, {"TowerIdle.json", 3}};
    for (const auto &figure : figures)
    {
        SCOPED_TRACE(figure.file);
        SCompoundSprite *definition = textures.LoadCompound("Assets/JSON/UILayout/Common/", figure.file);
        ASSERT_NE(definition, nullptr);
        CCompoundSprite sprite(CVec2(), definition, nullptr);
        EXPECT_EQ(sprite.GetPartCount(), figure.parts);
        ASSERT_NE(sprite.GetAnimation(), nullptr);
        sprite.GetAnimation()->Loop(true);
        // Ten steps of 0.35 make 3.5 seconds of looping.
        for (int i = 0; i < 10; ++i)
            sprite.Process(0.35f);
    }
    // A line that mentions "Stage" anywhere counts as a complaint, and is printed with the
    // failure.
    for (const std::string &line : log.Lines())
        EXPECT_EQ(line.find("Stage"), std::string::npos) << line;
    EXPECT_FALSE(log.Contains("mismatch"));
    EXPECT_FALSE(log.Contains("No timeline"));
}

// The sold tower's smoke names its puffs by their places: each of the three rises as it plays.
TEST(ProjectStages, SmokePuffsNamedByTheirPlacesAllRise)
{
    auto fileIO = std::make_unique<CDesktopFileIO>("qf_animation_tests", QF_SOURCE_DIR);
    CTextureLoader loader(fileIO.get());
    CTextureManager textures(&loader, fileIO.get());
    SCompoundSprite *definition = textures.LoadCompound("Assets/JSON/WeaponSprites/", "white_smoke.json");
    ASSERT_NE(definition, nullptr);
    CCompoundSprite smoke(CVec2(), definition, nullptr);
    ASSERT_EQ(smoke.GetPartCount(), 3u);
    ASSERT_NE(smoke.GetAnimation(), nullptr);
    smoke.GetAnimation()->Play(true);
    smoke.Process(0.7f);
    for (uint32_t place = 0; place < 3; ++place)
    {
        SCOPED_TRACE(place);
        // y grows downwards, so a puff that has risen has a negative y.
        EXPECT_LT(smoke.GetPart(place)->GetPosition().y, -10.0f);
    }
}

// Screens delete a finished figure from its own end, loop or key event.
TEST_F(CompoundSpriteTest, ObserverMayDeleteTheSpriteThatReportsToIt)
{
    SCompoundSprite *figure = env.textures.LoadCompound(kStageFolder, "figure.json");
    ASSERT_NE(figure, nullptr);
    // Tests the pointer before each step, because an observer may have emptied it during the last
    // one. Twelve steps of 0.25 make 3.0 seconds, enough to pass the figure's end or loop point at
    // 2.0.
    const auto play = [&](std::unique_ptr<CCompoundSprite> &sprite, bool all) {
        for (int i = 0; i < 12 && sprite; ++i)
        {
            if (all)
                sprite->ProcessAll(0.25f);
            else
                sprite->Process(0.25f);
        }
    };
    for (const bool all : {false, true})
    {
        SCOPED_TRACE(all ? "ProcessAll" : "Process");
        std::unique_ptr<CCompoundSprite> sprite = std::make_unique<CCompoundSprite>(CVec2(), figure, &events);
        {
            // The inner block ends this observer before the variable receives the next sprite. A
            // live one would watch that sprite too, as it refers to the variable and not to the
            // object.
            CDeleteOn<CAnimationEndedEvent> observer(&events, sprite);
            sprite->GetAnimation()->Play(true);
            play(sprite, all);
            EXPECT_EQ(observer.deletions, 1);
        }
        sprite = std::make_unique<CCompoundSprite>(CVec2(), figure, &events);
        {
            CDeleteOn<CAnimationLoopedEvent> observer(&events, sprite);
            // Starts the loop from 0, so the wrap at 2.0 raises the looped event within the twelve
            // steps.
            sprite->FreezeAtTime(0.0f);
            play(sprite, all);
            EXPECT_EQ(observer.deletions, 1);
        }
        sprite = std::make_unique<CCompoundSprite>(CVec2(), figure, &events);
        {
            // The key at 0.5 deletes the sprite in the middle of its run, well before the end is
            // reached.
            CDeleteOn<CAnimationTimedEvent> observer(&events, sprite);
            sprite->GetAnimation()->Play(true);
            play(sprite, all);
            EXPECT_EQ(observer.deletions, 1);
        }
    }
}
