/*
 * Checks how a prop manager turns a stage's custom variables into layers, scale, round animation
 * and a moving clip band. Each test builds stage JSON from the helpers, writes it to a temp folder
 * and loads it through real file and texture objects. It then sends round events or sets the
 * animation time and reads the result back from the manager and its sprite. The manager must be
 * given its textures and events before it loads, and its sprite exists only after a load succeeds.
 */
#include "Game/Match/Maps/Props/PropManager.h"

#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Joined to file names by plain concatenation, so the trailing slash is needed.
const std::string kPropFolder = "Levels/";

std::string PropActor(int uid, int type, const std::string &sprite)
{
    // The uid also sets the x position, so part 3 stands at x 30 and no two parts overlap.
    return "{\"type\": " + std::to_string(type) + ", \"uid\": " + std::to_string(uid) + ", \"sprite\": \"" + sprite +
           "\", \"Position\": [" + std::to_string(uid * 10) +
           ", 0], \"Scale\": [1, 1], \"Alignment\": [0, 0], \"Alpha\": 1.0}";
}

// A stage of three top-level parts (ids 1, 2 and a nested compound 3) with the given custom variables.
std::string PropStage(const std::string &variables)
{
    // The variables are pasted between the brackets as they are: an empty string gives an empty
    // list, and several need their own commas.
    return "{\"stageOptions\": {\"Version\": 1, \"StageLength\": 4.0}, \"actors\": [" + PropActor(1, 1, "tree") + ", " +
           PropActor(2, 1, "rock") + ", " + PropActor(3, 2, "Wheel.json") +
           "], \"timelines\": [], \"customvariables\": [" + variables + "]}";
}

std::vector<std::uint8_t> Text(const std::string &text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Props loaded from a stage written into a temp folder, heard on their own event manager.
class PropManagerTest : public testing::Test
{
protected:
    PropManagerTest()
        : m_fileIO(std::make_unique<CDesktopFileIO>("zgtest", m_folder.Path().string())), m_loader(m_fileIO.get()),
          m_textures(&m_loader, m_fileIO.get())
    {
        // The stage's third actor names this file, so it has to be on disk before any test loads
        // the stage.
        m_folder.Write(kPropFolder + "Wheel.json",
                       Text("{\"stageOptions\": {\"Version\": 1, \"StageLength\": 2.0}, \"actors\": [" +
                            PropActor(1, 1, "spoke") + "], \"timelines\": []}"));
        m_props.SetSide(&m_textures, &m_events);
    }

    bool Load(const std::string &variables)
    {
        // The name is the same for every load, so a second call in one test would replace the
        // first stage.
        m_folder.Write(kPropFolder + "Side.props", Text(PropStage(variables)));
        return m_props.Load(kPropFolder, "Side.props", CVec2(120.0f, 160.0f));
    }

    std::vector<int> PartIdsIn(int layers) const
    {
        std::vector<int> ids;
        for (const CBasePositionableObject *part : m_props.GetPartsInLayers(layers))
            ids.push_back(part->GetID());
        return ids;
    }

    // Needs a successful Load first, as the sprite is null without one.
    float Time() const { return m_props.GetSprite()->GetAnimation()->GetTime(); }

    // Declaration order matters: each member is built from those above it, and the props are
    // destroyed first, while the textures and events they were given still exist.
    CTempFolder m_folder;
    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CTextureLoader m_loader;
    CTextureManager m_textures;
    CEventManager m_events;
    CPropManager m_props;
};
} // namespace

TEST_F(PropManagerTest, WithoutVariablesEveryPartIsInLayerOneAndRoundsChangeNothing)
{
    ASSERT_TRUE(Load(""));
    EXPECT_EQ(PartIdsIn(1), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(PartIdsIn(2 | 4 | 8 | 32).empty());
    // Adding the clipped bit shuts out parts that are in layer 1 alone, even though the mask still
    // holds 1.
    EXPECT_TRUE(PartIdsIn(1 | CPropManager::kClippedLayer).empty());
    // Nothing is clipped and there are no clip keys, so this passes simply by returning.
    m_props.Draw(CPropManager::kClippedLayer);

    // The nested compound stands still.
    auto *wheel = dynamic_cast<CCompoundSprite *>(m_props.GetSprite()->FindPartById(3));
    ASSERT_NE(wheel, nullptr);
    EXPECT_FLOAT_EQ(wheel->GetAnimation()->GetTime(), CPropManager::kFrozenTime);
    EXPECT_EQ(wheel->GetAnimation()->GetState(), CAnimationSystem::eState_Stopped);

    const float before = Time();
    m_events.SendEvent(new CRoundEndedEvent(1, 10.0f));
    m_events.SendEvent(new CRoundSetEvent(2));
    m_events.SendEvent(new CRoundStartedEvent(3));
    EXPECT_FLOAT_EQ(Time(), before);
}

TEST_F(PropManagerTest, LayersComeInPairsAndAPartMayBeInSeveral)
{
    // No prop part has id 9; the trailing 1 has no pair.
    ASSERT_TRUE(Load("{\"Name\": \"Layers\", \"Type\": 5, \"Value\": [2, 6, 9, 8, 1]}"));
    // The list reads as part id, then layer mask: part 2 gets 6, which is 2 | 4, and so leaves
    // layer 1. Parts 1 and 3 are not named and keep the default.
    EXPECT_EQ(PartIdsIn(1), (std::vector<int>{1, 3}));
    EXPECT_EQ(PartIdsIn(2), (std::vector<int>{2}));
    EXPECT_EQ(PartIdsIn(4), (std::vector<int>{2}));
    EXPECT_TRUE(PartIdsIn(8).empty());
    EXPECT_EQ(m_props.GetPartLayers(m_props.GetSprite()->FindPartById(2)), 6);
    // The whole sprite is not one of its own parts, so it has no layers.
    EXPECT_EQ(m_props.GetPartLayers(m_props.GetSprite()), 0);
}

TEST_F(PropManagerTest, RoundEventsPlayTheirStepsInTurn)
{
    ASSERT_TRUE(Load("{\"Name\": \"AnimationRoundSteps\", \"Type\": 6, \"Value\": [0.0, 1.0, 1.0, 2.0, 3.0]},"
                     "{\"Name\": \"AnimationStartRoundSteps\", \"Type\": 6, \"Value\": [2.5, 3.5]}"));
    // Five values make the pairs 0 to 1 and 1 to 2; the last 3.0 has no partner and is dropped.
    ASSERT_EQ(m_props.GetRoundSteps().size(), 2u);
    CAnimationSystem *animation = m_props.GetSprite()->GetAnimation();
    // With two pairs, the third round wraps back to the first.
    const float pairs[][2] = {{0.0f, 1.0f}, {1.0f, 2.0f}, {0.0f, 1.0f}};
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        m_events.SendEvent(new CRoundEndedEvent(round, 10.0f));
        EXPECT_FLOAT_EQ(Time(), pairs[round][0]);
        EXPECT_EQ(animation->GetState(), CAnimationSystem::eState_PlayToStop);
        EXPECT_FLOAT_EQ(animation->GetStopTime(), pairs[round][1]);
    }
    // The props advance by the step until the pair's end.
    for (int step = 0; step < 120; ++step)
        m_props.Update(1.0f / 60.0f);
    EXPECT_NEAR(Time(), 1.0f, 1e-4f);

    // A round set jumps to the end of its pair without playing.
    animation->Stop();
    m_events.SendEvent(new CRoundSetEvent(1));
    EXPECT_FLOAT_EQ(Time(), 2.0f);
    EXPECT_EQ(animation->GetState(), CAnimationSystem::eState_Stopped);

    // There is a single start pair, so even round 7 plays it.
    m_events.SendEvent(new CRoundStartedEvent(7));
    EXPECT_FLOAT_EQ(Time(), 2.5f);
    EXPECT_FLOAT_EQ(animation->GetStopTime(), 3.5f);
}

TEST_F(PropManagerTest, ScaleAndClipKeysShapeTheSprite)
{
    // Clip keys are triples of time, left offset and width; the seventh value, 9.0, fills no
    // triple and is ignored.
    ASSERT_TRUE(Load("{\"Name\": \"Scale\", \"Type\": 6, \"Value\": [2.0, 0.5]},"
                     "{\"Name\": \"Layers\", \"Type\": 5, \"Value\": [1, 16]},"
                     "{\"Name\": \"ScissorArea\", \"Type\": 6, \"Value\": [1.0, -100.0, 50.0, 3.0, -20.0, 150.0, 9.0]}"));
    EXPECT_EQ(m_props.GetSprite()->GetScale().x, 2.0f);
    EXPECT_EQ(m_props.GetSprite()->GetScale().y, 0.5f);
    ASSERT_EQ(m_props.GetClipKeys().size(), 2u);
    EXPECT_EQ(PartIdsIn(CPropManager::kClippedLayer), (std::vector<int>{1}));

    struct Case
    {
        float time;
        float left;
        float width;
    };
    // Left edges from the props' x of 120; held before the first key and after the last.
    for (const Case &c : {Case{0.5f, 20.0f, 50.0f}, Case{2.0f, 60.0f, 100.0f}, Case{3.5f, 100.0f, 150.0f}})
    {
        SCOPED_TRACE(c.time);
        m_props.GetSprite()->SetAnimationTime(c.time);
        EXPECT_FLOAT_EQ(m_props.GetClipBand().first, c.left);
        EXPECT_FLOAT_EQ(m_props.GetClipBand().second, c.width);
    }
    m_props.Draw(1 | CPropManager::kClippedLayer);
}

TEST_F(PropManagerTest, VariablesOfTheWrongKindAreLoggedAndIgnored)
{
    CLogCapture log;
    // Type 5 holds integers and type 6 floats, so layers and round steps have each other's type
    // here. Scale has the right type but three values, and is refused whole, not cut to two. The
    // load still succeeds.
    ASSERT_TRUE(Load("{\"Name\": \"Layers\", \"Type\": 6, \"Value\": [1.0, 2.0]},"
                     "{\"Name\": \"Scale\", \"Type\": 6, \"Value\": [2.0, 2.0, 2.0]},"
                     "{\"Name\": \"AnimationRoundSteps\", \"Type\": 5, \"Value\": [0, 1]},"
                     "{\"Name\": \"ScissorArea\", \"Type\": 1, \"Value\": 1.0}"));
    EXPECT_TRUE(log.Contains("Prop's layer variable is not uint array"));
    EXPECT_TRUE(log.Contains("Prop's Scale variable is not an f32 array of length 2"));
    EXPECT_TRUE(log.Contains("Prop's animation round time steps variable is not f32 array"));
    EXPECT_TRUE(log.Contains("Prop's scissor animation variable is not f32 array"));
    // Each refused variable leaves the same default as if it were absent.
    EXPECT_EQ(PartIdsIn(1).size(), 3u);
    EXPECT_EQ(m_props.GetSprite()->GetScale().x, 1.0f);
    EXPECT_TRUE(m_props.GetRoundSteps().empty());
    EXPECT_TRUE(m_props.GetClipKeys().empty());
}

TEST_F(PropManagerTest, MissingLayoutOrSideFailsTheLoad)
{
    EXPECT_FALSE(m_props.Load(kPropFolder, "Missing.props", CVec2()));
    EXPECT_EQ(m_props.GetSprite(), nullptr);
    // After a failed load, updating and drawing must cope with having no sprite.
    m_props.Update(1.0f);
    m_props.Draw(1);

    CPropManager alone;
    CLogCapture log;
    EXPECT_FALSE(alone.Load(kPropFolder, "Side.props", CVec2()));
    // This stage was never written in this test, so the log is what shows that the load stopped
    // for want of a side and not for a missing file.
    EXPECT_TRUE(log.Contains("No game system pointers"));
}
