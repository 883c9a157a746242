/*
 * Loads stage files and checks the definitions that result: actors, timelines, events, variables
 * and nested stages. LoadCompound answers from a cache keyed by folder and file name or reads the
 * file, GetCompoundPtr and AddCompoundStruct work on that cache directly, and CStageLoader::Load
 * fills a definition supplied by the caller. Rejections are checked through both the return value
 * and the captured log. Most expected numbers repeat what the test stage files contain, so the two
 * have to change together.
 */
#include "Graphics/Animation/CompoundObject.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Graphics/Animation/SpriteObject.h"
#include "Graphics/Animation/StageLoader.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace stage_test;

namespace
{
const std::string kStageFolder = "Assets/JSON/Stage/";

class StageLoaderTest : public ::testing::Test
{
protected:
    SStageEnvironment env;
    CLogCapture log;
};

// Throws on a missing actor or one of another type, so a wrong file layout fails the test at once
// instead of yielding a bad reference.
CSpriteObject &SpriteActor(SCompoundSprite &definition, size_t index)
{
    return dynamic_cast<CSpriteObject &>(*definition.actors.at(index));
}
}

TEST_F(StageLoaderTest, FigureGivesItsActorsInFileOrder)
{
    SCompoundSprite *figure = env.textures.LoadCompound(kStageFolder, "figure.json");
    ASSERT_NE(figure, nullptr);
    // A loaded definition is named after the file alone, without its folder. One added by hand is
    // named after the full key instead.
    EXPECT_EQ(figure->name, "figure.json");
    ASSERT_EQ(figure->actors.size(), 3u); // the actor of unknown type is skipped
    EXPECT_TRUE(log.Contains("skipped actor of unknown type 7"));

    CSpriteObject &body = SpriteActor(*figure, 0);
    EXPECT_EQ(body.m_uid, 10);
    ASSERT_NE(body.m_definition, nullptr);
    EXPECT_EQ(body.m_definition->name, "body");
    EXPECT_FLOAT_EQ(body.m_position.x, -10.0f);
    // Mirroring is stored as a negative scale, not as a separate flag: a y scale of 2 becomes -2.
    EXPECT_FLOAT_EQ(body.m_scale.x, -1.0f); // "Flip" 3 mirrors both axes
    EXPECT_FLOAT_EQ(body.m_scale.y, -2.0f);
    EXPECT_EQ(body.m_colour, CRGBA(255, 0, 0, 0)); // no "Alpha" on an actor: transparent

    CSpriteObject &arm = SpriteActor(*figure, 1);
    // With custom alignment the pivot gives the point, here 4 by 6, in place of a left, centre or
    // right rule.
    EXPECT_EQ(arm.m_horizontalAlignment, SPRITE_ALIGNMENT_CUSTOM);
    EXPECT_FLOAT_EQ(arm.m_pivot.x, 4.0f);
    EXPECT_FLOAT_EQ(arm.m_pivot.y, 6.0f);
    EXPECT_FLOAT_EQ(arm.m_angle, 45.0f);
    EXPECT_EQ(arm.m_colour, CRGBA(255, 255, 255, 127));
    EXPECT_FALSE(arm.m_shown);

    auto &wheel = dynamic_cast<CCompoundObject &>(*figure->actors.at(2));
    ASSERT_TRUE(wheel.HasDefinition());
    // The nested stage keeps its own folder, which differs from that of the figure.
    EXPECT_EQ(wheel.m_definition->folder, "Assets/JSON/Other/");
    EXPECT_EQ(wheel.m_definition->actors.size(), 1u);
    EXPECT_EQ(figure->texture, env.textures.GetTexture("figures"));

    EXPECT_EQ(figure->horizontalAlignment, SPRITE_ALIGNMENT_LEFT);
    EXPECT_EQ(figure->verticalAlignment, SPRITE_ALIGNMENT_CUSTOM);
    EXPECT_FLOAT_EQ(figure->pivot.x, 7.0f);
    EXPECT_FLOAT_EQ(figure->pivot.y, 8.0f);
}

TEST_F(StageLoaderTest, FigureTimelinesAreSortedCleanedAndFlagged)
{
    SCompoundSprite *figure = env.textures.LoadCompound(kStageFolder, "figure.json");
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->animation, nullptr);
    const CAnimationSystem &animation = *figure->animation;
    EXPECT_FLOAT_EQ(animation.GetLength(), 2.0f);

    // The timeline of "spriteuid" 2, which no actor has, animates the actor in place 2: the wheel.
    ASSERT_EQ(animation.GetTimelines().size(), 3u);
    const tKeyframeVector &wheel = *animation.GetTimelines().at(2);
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_FLOAT_EQ(wheel[1]->values.x, 5.0f);
    // Flags name the channels that change over the timeline, not those present in the file. The
    // wheel moves from one key to the other and does nothing else.
    EXPECT_EQ(wheel[0]->changeFlags, eKeyframeChange_Position);

    const tKeyframeVector &arm = *animation.GetTimelines().at(1);
    // Three keys remain after sorting by time and dropping the second one at 1.0.
    ASSERT_EQ(arm.size(), 3u);
    const float times[] = {0.0f, 1.0f, 2.0f};
    const float xs[] = {30.0f, 35.0f, 40.0f}; // of two keys at 1.0 the earlier in the file stays
    for (uint32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // The index must match the place after sorting and removal, not the order in the file.
        EXPECT_EQ(arm[i]->index, i);
        EXPECT_FLOAT_EQ(arm[i]->time, times[i]);
        EXPECT_FLOAT_EQ(arm[i]->values.x, xs[i]);
        EXPECT_EQ(arm[i]->changeFlags, eKeyframeChange_Position);
        EXPECT_EQ(arm[i]->values.colour.a, 255); // keyframes default to opaque
    }

    const tKeyframeVector &body = *animation.GetTimelines().at(0);
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0]->changeFlags, eKeyframeChange_Angle | eKeyframeChange_Colour);
    // Same red as the actor but opaque: a key without an alpha gets 255, while an actor without
    // one gets 0.
    EXPECT_EQ(body[0]->values.colour, CRGBA(255, 0, 0, 255));
    EXPECT_EQ(body[1]->values.colour, CRGBA(255, 255, 255, 127));

    ASSERT_EQ(animation.GetEvents().size(), 2u);
    // Events are looked up by exact float time. 0.5 has an exact binary form, so the key read from
    // the file matches this one.
    EXPECT_EQ(animation.GetEvents().at(0.5f)->type, "TimedEvent");
    EXPECT_EQ(animation.GetEvents().at(0.5f)->name, "step");

    ASSERT_EQ(animation.GetCustomVariables().size(), 4u);
    // The type of a variable decides which field holds its value: a float, a vector or a list of
    // numbers.
    EXPECT_FLOAT_EQ(animation.FindCustomVariable("speed")->floatValue, 2.5f);
    EXPECT_EQ(animation.FindCustomVariable("size")->type, eAnimationVariableType_Vec2);
    EXPECT_FLOAT_EQ(animation.FindCustomVariable("size")->vec2Value.y, 4.0f);
    EXPECT_EQ(animation.FindCustomVariable("frames")->uintArray, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(animation.FindCustomVariable("marker")->type, 9);
}

TEST_F(StageLoaderTest, OtherVersionsIgnoreColours)
{
    SCompoundSprite *stage = env.textures.LoadCompound(kStageFolder, "version2.json");
    ASSERT_NE(stage, nullptr);
    ASSERT_EQ(stage->actors.size(), 1u);
    // The actor stays opaque white, where a missing alpha in the figure above made it transparent.
    EXPECT_EQ(stage->actors[0]->m_colour, CRGBA(255, 255, 255, 255));
    const tKeyframeVector &timeline = *stage->animation->GetTimelines().at(0);
    EXPECT_EQ(timeline[0]->changeFlags, 0u); // the colours were never read, so nothing changes
    EXPECT_FALSE(log.Contains("mismatch"));
}

TEST_F(StageLoaderTest, CacheSharesDefinitionsAndKeepsFailuresOnlyWhenAsked)
{
    SCompoundSprite *first = env.textures.LoadCompound(kStageFolder, "figure.json");
    SCompoundSprite *again = env.textures.LoadCompound(kStageFolder, "figure.json");
    EXPECT_EQ(first, again);
    // Asking twice returns the same definition and leaves the use count at 1, so the count does
    // not tell how often a stage was loaded.
    EXPECT_EQ(again->useCount, 1);
    // The nested wheel was cached under its own folder.
    EXPECT_EQ(env.textures.LoadCompound("Assets/JSON/Other/", "wheel.json"),
              dynamic_cast<CCompoundObject &>(*first->actors.at(2)).m_definition);

    EXPECT_EQ(env.textures.LoadCompound(kStageFolder, "missing.json"), nullptr);
    EXPECT_TRUE(log.Contains("CStageLoader: Couldn't load file (Assets/JSON/Stage/missing.json)"));
    // With true as the last argument a failed load yields an empty definition instead of null, so
    // a caller must look at its actors or animation to notice the failure.
    SCompoundSprite *kept = env.textures.LoadCompound(kStageFolder, "missing.json", true);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->actors.empty());
    EXPECT_EQ(kept->animation, nullptr);
}

TEST_F(StageLoaderTest, DefinitionsMadeElsewhereAreCachedUnderTheirKey)
{
    const std::string key = kStageFolder + "missing.json";
    // The flag decides whether a miss is logged. The result is null either way.
    EXPECT_EQ(env.textures.GetCompoundPtr(key, false), nullptr);
    EXPECT_FALSE(log.Contains("No SCompoundSprite found"));
    EXPECT_EQ(env.textures.GetCompoundPtr(key, true), nullptr);
    EXPECT_TRUE(log.Contains("No SCompoundSprite found by the name ('Assets/JSON/Stage/missing.json')."));

    auto made = std::make_shared<SCompoundSprite>();
    made->name = "made";
    SCompoundSprite *added = env.textures.AddCompoundStruct(key, made, true);
    ASSERT_EQ(added, made.get());
    // Adding replaces the name "made" with the key.
    EXPECT_EQ(added->name, key);
    EXPECT_EQ(env.textures.GetCompoundPtr(key, true), added);
    EXPECT_EQ(added->useCount, 1);
    // The stage file is not read: the cached definition answers.
    log.Clear();
    // There is no such file on disk, so a non-null answer can come from the cache alone.
    EXPECT_EQ(env.textures.LoadCompound(kStageFolder, "missing.json"), added);
    EXPECT_FALSE(log.Contains("Couldn't load file"));

    // A taken key keeps the first; the duplicate is logged only when asked.
    auto second = std::make_shared<SCompoundSprite>();
    EXPECT_EQ(env.textures.AddCompoundStruct(key, second, false), added);
    EXPECT_FALSE(log.Contains("Duplicate compound info id"));
    EXPECT_EQ(env.textures.AddCompoundStruct(key, second, true), added);
    EXPECT_TRUE(log.Contains("Duplicate compound info id ('Assets/JSON/Stage/missing.json')."));
    // The refused definition is left untouched: it was not renamed to the key, as the first one
    // was.
    EXPECT_EQ(second->name, "");
    // A null definition is turned away with null, not stored under the key.
    EXPECT_EQ(env.textures.AddCompoundStruct(kStageFolder + "none.json", nullptr, true), nullptr);
}

TEST_F(StageLoaderTest, MalformedStagesAreRejectedWithALogLine)
{
    struct SCase
    {
        const char *file;
        const char *log; // null: rejected silently
    };
    const SCase cases[] = {
        {"truncated.json", nullptr},
        {"array.json", "the document is not an object"},
        {"noposition.json", "missing \"Position\""},
        {"nopoint.json", "missing \"Point\""},
        {"wrongtype.json", "Rejected stage file"},
        {"notarray.json", "Rejected stage file"},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.file);
        // Cleared for each case, so a line left by the previous file can neither satisfy a check
        // nor spoil the silent one.
        log.Clear();
        SCompoundSprite definition;
        EXPECT_FALSE(CStageLoader::Load(&env.textures, env.fileIO.get(), kStageFolder, c.file, definition, false));
        // A rejected file must leave the caller's definition empty, even if the fault lies after
        // parts that could be read.
        EXPECT_TRUE(definition.actors.empty());
        EXPECT_EQ(definition.animation, nullptr);
        if (c.log != nullptr)
            EXPECT_TRUE(log.Contains(c.log));
        else
            EXPECT_TRUE(log.Empty());
    }
}

// Loading has to stop with null when a stage leads back to itself, or it would recurse without
// end.
TEST_F(StageLoaderTest, SelfIncludingStagesAreRejected)
{
    EXPECT_EQ(env.textures.LoadCompound(kStageFolder, "self.json"), nullptr);
    EXPECT_TRUE(log.Contains("Stage file (Assets/JSON/Stage/self.json) includes itself"));

    // Both messages speak of a stage that includes itself, so the first is cleared before the
    // second load.
    log.Clear();
    EXPECT_EQ(env.textures.LoadCompound(kStageFolder, "loopA.json"), nullptr);
    EXPECT_TRUE(log.Contains("Rejected stage file (Assets/JSON/Stage/loopA.json): it includes itself"));
}
