/*
 * Draws small test objects through the render manager and compares the commands that one frame
 * leaves in the queue with an expected list. FinishFrame closes the frame and hands back its
 * commands, and Describe turns them into words: "draw6" is a draw of six vertices, and "kind10" a
 * command shown by its number. Lists show order and batching, while tests that care about contents
 * cast the payloads of single commands. The manager is shared by the process, so the fixture
 * resets the render state around each test.
 */
#include "Graphics/Render/RenderManager.h"

#include "Graphics/Render/ObjectShaderParameters.h"
#include "Graphics/Render/RenderSystem.h"
#include "Graphics/Render/VBORenderBatch.h"
#include "Platform/Shared/SharedConstants.h"
#include "RenderTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace render_test;

namespace
{
// Holds two sheets with names of their own, so that a test can make the manager switch textures or
// stay on one.
class RenderManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRenderState();
        sheetA.m_name = "sheet_a";
        sheetB.m_name = "sheet_b";
    }
    void TearDown() override { ResetRenderState(); }

    CTexture sheetA;
    CTexture sheetB;
};

// One row of the table below: noBatch is the text given to g_RenderNoBatch while the row runs, and
// expected is the list Describe must answer.
struct SDrawCase
{
    const char *name;
    const char *noBatch;
    // Draws one frame's objects, given the two sheets.
    std::function<void(CTexture &, CTexture &)> draw;
    std::vector<std::string> expected;
};

// Takes a temporary, which is destroyed at the end of the calling statement. The batch therefore
// has to own its vertices by the time Render returns, since the frame is read later.
void Draw(CBasePositionableObject &&object)
{
    object.Render(true);
}

TEST_F(RenderManagerTest, DrawSequencesGiveCommandLists)
{
    const SDrawCase cases[] = {
        {"one sheet joins into one draw", "0",
         [](CTexture &a, CTexture &) {
             // Three sprites of six vertices with the same shader and sheet: 3 * 6 = 18 vertices
             // in a single draw.
             Draw(CTestSprite(&a));
             Draw(CTestSprite(&a));
             Draw(CTestSprite(&a));
         },
         {"shader", "tex", "draw18"}},
        {"interleaved sheets give three draws", "0",
         [](CTexture &a, CTexture &b) {
             // The third sprite could share the first one's sheet, but joining them would draw it
             // before the sprite on b. Order wins, so sheet a is bound a second time.
             Draw(CTestSprite(&a));
             Draw(CTestSprite(&b));
             Draw(CTestSprite(&a));
         },
         {"shader", "tex", "draw6", "tex", "draw6", "tex", "draw6"}},
        {"line strips never share", "0",
         [](CTexture &, CTexture &) {
             // Joined strips would get a stray line from the end of one to the start of the next,
             // so the draws stay at 3 and 4 vertices.
             Draw(CTestShape(eBaseObjectType_ColouredLineStrip, 3));
             Draw(CTestShape(eBaseObjectType_ColouredLineStrip, 4));
         },
         {"shader", "draw3", "draw4"}},
        {"fans and triangle strips never share", "0",
         [](CTexture &, CTexture &) {
             // A fan turns about its own first vertex and a strip runs on from its last two, so
             // neither can take in another object's vertices, even where the counts match.
             Draw(CTestShape(eBaseObjectType_ColouredTriangleFan, 5));
             Draw(CTestShape(eBaseObjectType_ColouredTriangleFan, 5));
             Draw(CTestShape(eBaseObjectType_ColouredTriangleStrip, 4));
             Draw(CTestShape(eBaseObjectType_ColouredTriangleStrip, 4));
         },
         {"shader", "draw5", "draw5", "draw4", "draw4"}},
        {"coloured triangles and lines join per primitive", "0",
         [](CTexture &, CTexture &) {
             // Separate triangles and lines can be put end to end: 3 + 3 = 6 and 2 + 2 = 4
             // vertices. A new primitive starts a new draw, but the shader stays the same and is
             // queued once.
             Draw(CTestShape(eBaseObjectType_ColouredTriangles, 3));
             Draw(CTestShape(eBaseObjectType_ColouredTriangles, 3));
             Draw(CTestShape(eBaseObjectType_ColouredLines, 2));
             Draw(CTestShape(eBaseObjectType_ColouredLines, 2));
             Draw(CTestShape(eBaseObjectType_ColouredPoints, 1));
         },
         {"shader", "draw6", "draw4", "draw1"}},
        {"object-space objects never share", "0",
         [](CTexture &a, CTexture &) {
             // The objects get a draw each, yet the sheet is bound once: whether objects share a
             // batch and whether state is queued again are separate decisions.
             Draw(CTestSprite(&a, eBaseObjectType_ObjectSpaceTextured));
             Draw(CTestSprite(&a, eBaseObjectType_ObjectSpaceTextured));
         },
         {"shader", "tex", "draw6", "draw6"}},
        {"render.no_batch gives one batch per object", "1",
         [](CTexture &a, CTexture &) {
             // The same sprites as in the first case. The switch splits the draws but does not
             // make the manager repeat the shader or the sheet.
             Draw(CTestSprite(&a));
             Draw(CTestSprite(&a));
             Draw(CTestSprite(&a));
         },
         {"shader", "tex", "draw6", "draw6", "draw6"}},
        {"textured then coloured changes shader", "0",
         [](CTexture &a, CTexture &) {
             // The last sprite needs its shader again but no "tex": the coloured shape binds no
             // texture, so the sheet is still in place.
             Draw(CTestSprite(&a));
             Draw(CTestShape(eBaseObjectType_ColouredTriangles, 3));
             Draw(CTestSprite(&a));
         },
         {"shader", "tex", "draw6", "shader", "draw3", "shader", "draw6"}},
        {"state changes close the batch but never queue an empty draw", "0",
         [](CTexture &a, CTexture &) {
             // The first change closes the sprite's batch. The second finds nothing drawn since,
             // so no draw stands between the two, and the next sprite goes on with the shader and
             // sheet already set.
             Draw(CTestSprite(&a));
             SetRenderState(5, 1);
             SetRenderState(5, 0);
             Draw(CTestSprite(&a));
         },
         {"shader", "tex", "draw6", "state5=1", "state5=0", "draw6"}},
        {"an object that adds no vertices leaves no draw", "0",
         [](CTexture &a, CTexture &) {
             // The empty shape still queues its shader when its batch is opened, which is why two
             // shaders stand in a row. Its batch is dropped because it holds no vertices.
             Draw(CTestShape(eBaseObjectType_ColouredTriangles, 0));
             Draw(CTestSprite(&a));
         },
         {"shader", "shader", "tex", "draw6"}},
    };
    for (const SDrawCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        g_RenderNoBatch.Set(c.noBatch);
        c.draw(sheetA, sheetB);
        SCapturedFrame frame = FinishFrame();
        EXPECT_EQ(frame.Describe(), c.expected);
        // The rows set their own value at the start, so this keeps the last "1" from outliving the
        // loop.
        g_RenderNoBatch.Set("0");
    }
}

TEST_F(RenderManagerTest, CommandsCarryTheShaderAndTexturesOfTheObjects)
{
    CTestSprite sprite(&sheetA);
    sprite.SetShaderId(1234);
    sprite.Render(true);
    CTestShape lines(eBaseObjectType_ColouredLines, 2);
    lines.Render(true);
    SCapturedFrame frame = FinishFrame();
    // Shader, texture and draw for the sprite, then shader and draw for the lines, which have no
    // texture. The indexes below rest on this count, so the test stops here if it is off.
    ASSERT_EQ(frame.commands.size(), 5u);
    // A shader command's payload points to the id, while a texture command's payload is the
    // texture itself.
    EXPECT_EQ(*static_cast<size_t *>(frame.commands[0].payload), 1234u);
    EXPECT_EQ(frame.commands[1].payload, &sheetA);
    EXPECT_EQ(frame.commands[1].unit, 0u);
    auto *textured = static_cast<IRenderBatch *>(frame.commands[2].payload);
    EXPECT_EQ(textured->m_renderMode, eRenderMode_Textured);
    EXPECT_EQ(textured->m_primitive, eRenderPrimitive_Triangles);
    EXPECT_EQ(textured->m_vertexFormat, g_VertexFormatTextured2D);
    // FNV-1a of "coloured" with the standard 32-bit basis and prime.
    EXPECT_EQ(*static_cast<size_t *>(frame.commands[3].payload), 0xd6a16244u);
    EXPECT_EQ(RenderManager::GetColouredShaderId(), 0xd6a16244u);
    auto *coloured = static_cast<IRenderBatch *>(frame.commands[4].payload);
    EXPECT_EQ(coloured->m_renderMode, eRenderMode_ColouredLines);
    EXPECT_EQ(coloured->m_primitive, eRenderPrimitive_Lines);
    EXPECT_EQ(coloured->m_vertexFormat, g_VertexFormatColoured2D);
}

TEST_F(RenderManagerTest, SpriteVerticesArriveInScreenSpace)
{
    CBasePositionableObject root;
    root.SetPosition(100.0f, 50.0f);
    CTestSprite sprite(&sheetA);
    sprite.SetPosition(10.0f, 0.0f);
    sprite.SetScale(2.0f, 3.0f);
    root.AddChild(&sprite);
    // The sprite is drawn through its parent, and the root adds no draw of its own.
    root.Render(true);
    SCapturedFrame frame = FinishFrame();
    ASSERT_EQ(frame.CountDraws(), 1u);
    auto *batch = static_cast<IRenderBatch *>(frame.commands.back().payload);
    ASSERT_EQ(batch->m_vertexCount, 6u);
    auto *vertices = static_cast<STexturedVertex *>(batch->m_vertexData);
    // The sprite's corners lie one unit either side of its origin, and scale comes before
    // position: x is 100 + 10 - 1 * 2 = 108 and y is 50 + 0 - 1 * 3 = 47.
    EXPECT_FLOAT_EQ(vertices[0].x, 108.0f);
    EXPECT_FLOAT_EQ(vertices[0].y, 47.0f);
    // The opposite corner, with the scaled unit added: 110 + 2 = 112 and 50 + 3 = 53.
    EXPECT_FLOAT_EQ(vertices[2].x, 112.0f);
    EXPECT_FLOAT_EQ(vertices[2].y, 53.0f);
    EXPECT_EQ(vertices[2].colour, CRGBA(255, 255, 255, 255));
}

TEST_F(RenderManagerTest, EndFrameMakesTheNextFrameQueueShaderAndTextureAgain)
{
    // Both passes draw the same thing. If the manager remembered its shader and sheet past the end
    // of a frame, the second list would be "draw6" alone.
    for (int frameIndex = 0; frameIndex < 2; ++frameIndex)
    {
        SCOPED_TRACE(frameIndex);
        Draw(CTestSprite(&sheetA));
        SCapturedFrame frame = FinishFrame();
        EXPECT_EQ(frame.Describe(), (std::vector<std::string>{"shader", "tex", "draw6"}));
    }
}

TEST_F(RenderManagerTest, TextureUnitsAboveSevenAreNeverBound)
{
    RenderManager &manager = RenderManager::Get();
    // SetTexture answers whether a bind was queued: unit 8 is out of range, unit 7 is new, and the
    // same sheet in the same unit again has nothing to change.
    EXPECT_FALSE(manager.SetTexture(&sheetA, 8));
    EXPECT_TRUE(manager.SetTexture(&sheetA, 7));
    EXPECT_FALSE(manager.SetTexture(&sheetA, 7));

    SBatchState state;
    state.shaderId = 77;
    for (CTexture *&texture : state.textures)
        texture = &sheetB;
    // Asks for more units than can be bound; the binding has to stop after unit 7 and not follow
    // the count.
    state.textureCount = 12;
    // No vertices are added to this batch, so it leaves its state commands in the list but no
    // draw.
    manager.GetBatch(eRenderMode_Textured, eRenderPrimitive_Triangles, g_VertexFormatTextured2D, state);
    SCapturedFrame frame = FinishFrame();
    // Unit 7 first (above), then the shader and units 0-7 of the batch state.
    std::vector<std::string> expected{"tex", "shader"};
    // Unit 7 counts again because it holds sheetA and the state wants sheetB, so all eight units
    // need a bind.
    expected.insert(expected.end(), 8, "tex");
    EXPECT_EQ(frame.Describe(), expected);
    for (const SRenderCommand &command : frame.commands)
    {
        // Describe writes "tex" without the unit, so the units are checked on the commands
        // themselves.
        if (command.kind == eRenderCommand_BindTexture)
        {
            EXPECT_LT(command.unit, 8u);
        }
    }
}

TEST_F(RenderManagerTest, UnknownObjectTypeLogsAndGetsARefusedBatch)
{
    CLogCapture log;
    CTestShape odd(static_cast<eBaseObjectType>(42), 3);
    odd.Render(true);
    SCapturedFrame frame = FinishFrame();
    // The loop below indexes five lines, so the count must hold first. The type is reported three
    // times and the mode twice for a single object.
    ASSERT_EQ(log.Size(), 5u);
    const char *expected[] = {"Unknown base object type (42)", "Unknown render mode (9)",
                              "Unknown base object type (42)", "Unknown base object type (42)",
                              "Unknown render mode (9)"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NE(log.Lines()[i].find(expected[i]), std::string::npos) << log.Lines()[i];
    // The batch gets no shader or texture command, but its three vertices still leave a draw, with
    // no mode and a null vertex format.
    ASSERT_EQ(frame.Describe(), (std::vector<std::string>{"draw3"}));
    auto *batch = static_cast<IRenderBatch *>(frame.commands[0].payload);
    EXPECT_EQ(batch->m_renderMode, eRenderMode_None);
    EXPECT_EQ(batch->m_vertexFormat, nullptr);
}

// A type-8 object with two named shader values, one wrapped.
class CBufferObject : public CRenderableTextureObject, public IObjectShaderParameters
{
public:
    CBufferObject()
    {
        m_objectType = eBaseObjectType_BufferObjects;
        m_parameters.push_back({"scroll", 0, m_scroll, true});
        // The one entry with 1 as its second value. The test below expects two parameters per
        // batch, scroll and offset, so this one must not be sent.
        m_parameters.push_back({"tint", 1, m_scroll, false});
        m_parameters.push_back({"offset", 0, m_offset, false});
    }
    bool HasShaderParameters() const override { return true; }
    const std::vector<SObjectShaderParameter> &GetShaderParameters() const override { return m_parameters; }
    // Wrapped values are multiplied by this before the whole part is cut off: 1.75 * 2 = 3.5 gives
    // 0.5.
    float GetWrapFactor() const override { return 2.0f; }

    float m_scroll[2] = {1.75f, -0.6f};
    float m_offset[2] = {3.5f, 4.25f};
    std::vector<SObjectShaderParameter> m_parameters;
};

TEST_F(RenderManagerTest, BufferObjectsSendTheirParametersAndUsePooledBatches)
{
    CBufferObject object;
    object.SetTexture(&sheetA);
    object.SetShaderId(99);
    IRenderBatch *first = RenderManager::Get().GetBatchFor(object);
    IRenderBatch *second = RenderManager::Get().GetBatchFor(object);
    // Nothing changed between the two calls, yet buffer objects must not share a batch.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->m_renderMode, eRenderMode_BufferObjects);
    EXPECT_NE(dynamic_cast<CVBORenderBatch *>(first), nullptr);
    EXPECT_EQ(first->m_vertexFormat, g_VertexFormatTextured3D);

    // The second batch sends its parameters again, but not the shader and sheet, which are still
    // set.
    SCapturedFrame frame = FinishFrame();
    // Parameters (kind 10) come before the state of each batch; the empty batches are never drawn.
    EXPECT_EQ(frame.Describe(),
              (std::vector<std::string>{"kind10", "kind10", "shader", "tex", "kind10", "kind10"}));
    auto *scroll = static_cast<SShaderParameterCommand *>(frame.commands[0].payload);
    EXPECT_EQ(scroll->shaderId, 99u);
    EXPECT_EQ(scroll->name, "scroll");
    // The size is in bytes: two floats of four.
    EXPECT_EQ(scroll->size, 8u);
    const float *wrapped = static_cast<const float *>(scroll->data);
    EXPECT_FLOAT_EQ(wrapped[0], 0.5f);  // fmod(3.5, 1)
    EXPECT_FLOAT_EQ(wrapped[1], -0.2f); // fmod(-1.2, 1) keeps the sign
    auto *offset = static_cast<SShaderParameterCommand *>(frame.commands[1].payload);
    EXPECT_EQ(offset->name, "offset");
    // Not marked for wrapping, so the value arrives as it was given, neither doubled nor cut.
    EXPECT_FLOAT_EQ(static_cast<const float *>(offset->data)[0], 3.5f);
}

TEST_F(RenderManagerTest, RequestFunctionsQueueTheirPayloads)
{
    Draw(CTestSprite(&sheetA));
    // The sprite's batch is still open here. It has to be queued before the scissor command, or
    // the sprite would be drawn inside a rectangle that was set after it.
    PushScissorRect(1.0f, 2.0f, 30.0f, 40.0f);
    PopScissorRect();
    AddShader("glow", "", "");
    const float projection[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    LoadProjectionMatrix(projection);
    // The block is handed over and not copied: the command carries this very pointer, so the test
    // does not free it.
    void *hashData = std::malloc(4);
    QueueShaderParameterByHash(5, 0xABCDu, hashData, 4, 1);
    // No "tex" is expected from this call: the list ends with the shader parameter queued before
    // it.
    BindTexture(&sheetB, 0);
    SCapturedFrame frame = FinishFrame();
    ASSERT_EQ(frame.Describe(),
              (std::vector<std::string>{"shader", "tex", "draw6", "kind2", "kind3", "kind8", "kind12", "kind10"}));
    auto *scissor = static_cast<SScissorRectCommand *>(frame.commands[3].payload);
    EXPECT_FLOAT_EQ(scissor->width, 30.0f);
    EXPECT_FALSE(scissor->relativeToRenderTarget);
    auto *shader = static_cast<SAddShaderCommand *>(frame.commands[5].payload);
    EXPECT_EQ(shader->name, "glow");
    EXPECT_TRUE(shader->vertexSource.empty());
    auto *matrix = static_cast<CMatrix44 *>(frame.commands[6].payload);
    // The payload is a matrix with the caller's sixteen floats copied in, so the caller's array
    // need not outlive the call.
    EXPECT_EQ(0, std::memcmp(matrix->m, projection, sizeof(projection)));
    auto *parameter = static_cast<SShaderParameterCommand *>(frame.commands[7].payload);
    EXPECT_EQ(parameter->nameHash, 0xABCDu);
    EXPECT_TRUE(parameter->name.empty());
    EXPECT_EQ(parameter->data, hashData);
}
}

// Draws and texture changes are held and queued together; far more of them
// than are held at once still arrive in drawing order, and a command queued
// from outside goes after the draws before it.
TEST_F(RenderManagerTest, ManyDrawCallsArriveInOrder)
{
    constexpr int kSprites = 300;
    CTestSprite onA(&sheetA);
    CTestSprite onB(&sheetB);
    std::vector<std::string> expected{"shader"};
    for (int i = 0; i < kSprites; ++i)
    {
        // Changing sheets at every sprite prevents joining, so each one adds a bind and a draw:
        // 600 commands after the shader.
        CTestSprite &sprite = i % 2 == 0 ? onA : onB;
        sprite.Render(true);
        expected.push_back("tex");
        expected.push_back("draw6");
        // Sprite 150 has just been drawn, and the command must land right after its draw even if
        // that draw is still held back.
        if (i == kSprites / 2)
        {
            PopScissorRect();
            expected.push_back("kind3");
        }
    }
    SCapturedFrame frame = FinishFrame();
    EXPECT_EQ(frame.Describe(), expected);
    // Describe does not tell one sheet from the other, so swapped binds would pass the check
    // above. The textures are compared one by one as well.
    std::vector<CTexture *> bound;
    for (const SRenderCommand &command : frame.commands)
    {
        if (command.kind == eRenderCommand_BindTexture)
            bound.push_back(static_cast<CTexture *>(command.payload));
    }
    ASSERT_EQ(bound.size(), static_cast<size_t>(kSprites));
    for (int i = 0; i < kSprites; ++i)
        EXPECT_EQ(bound[i], i % 2 == 0 ? &sheetA : &sheetB) << i;
}
