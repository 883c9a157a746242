/*
 * Exercises the GL render layer by queuing commands, letting Draw consume them and checking what
 * reached GL. Results are judged by pixels read back, glGet queries, the layer's own stacks and
 * captured log lines. Two tests of static mappings need no layer; the others share the fixture's
 * layer, log and screen metrics. GL state persists from one Draw to the next within a test, so
 * later checks often rely on what earlier draws left behind. Command payloads are allocated with
 * new and are not deleted by the tests.
 */
#include "Platform/OpenGL/GLRenderLayer.h"

#include "Events/EventManager.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Render/RenderQueue.h"
#include "Graphics/Render/RenderStates.h"
#include "Graphics/Render/VBOCreatedEvent.h"
#include "Graphics/Render/VBODataEvent.h"
#include "Graphics/Management/SpriteInfoBuilders.h"
#include "Platform/OpenGL/BuiltInShaders.h"
#include "RenderLayerFixture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
using Colour = std::array<uint8_t, 4>;
// Opaque black is what BeginFrame leaves in the drawable, so this colour marks pixels that nothing
// has drawn on.
constexpr Colour kBlack {0, 0, 0, 255};
constexpr Colour kRed {255, 0, 0, 255};

TEST(GLRenderLayerStaticTest, ParsesTheVersionText)
{
    struct SCase
    {
        const char *text;
        int major, minor;
    };
    // Text without a digit falls back to version 1.0, while a lone major number such as "4" gets
    // minor 0.
    const SCase cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", 3, 2}, {"OpenGL ES 2.0", 2, 0}, {"OpenGL ES-CM 1.1", 1, 1},
        {"4", 4, 0},                        {"", 1, 0},              {"no digits", 1, 0},
        // Only the character after the first digit decides whether a minor number follows.
        {"10.1", 10, 0},
    };
    for (const SCase &c : cases)
    {
        // No case expects -1, so an output that the parser leaves unwritten fails the comparison.
        int major = -1, minor = -1;
        GLRenderLayer::ParseGLVersion(c.text, major, minor);
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
    }
    // A null text takes the same 1.0 fallback as an empty one.
    int major = -1, minor = -1;
    GLRenderLayer::ParseGLVersion(nullptr, major, minor);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
}

TEST(GLRenderLayerStaticTest, MapsPrimitivesAndComponentTypes)
{
    // The position in this array is the engine's primitive value. Both 6 and 7 give GL_POINTS.
    const uint32_t primitives[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_LINES,
                                   GL_LINE_STRIP, GL_LINE_LOOP,     GL_POINTS,       GL_POINTS};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(GLRenderLayer::RenderPrimitiveToGL(i), primitives[i]) << i;
    EXPECT_EQ(GLRenderLayer::ComponentTypeToGLType(eComponentType_UnsignedByte), static_cast<uint32_t>(GL_UNSIGNED_BYTE));
    EXPECT_EQ(GLRenderLayer::ComponentTypeToGLType(eComponentType_Float), static_cast<uint32_t>(GL_FLOAT));
    // This test has no fixture and so no shared log; it captures its own just before the one call
    // that should complain.
    CLogCapture log;
    EXPECT_EQ(GLRenderLayer::ComponentTypeToGLType(7), 0u);
    EXPECT_TRUE(log.Contains("Unknown component type 7"));
}

TEST_F(RenderLayerTest, InitialisationFillsLimitsMetricsAndTheBuiltInShaders)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    EXPECT_GT(metrics->maxTextureSize, 0);
    EXPECT_EQ(metrics->fullLogicalWidth, kWidth);
    EXPECT_EQ(metrics->logicalHeight, kHeight);
    EXPECT_FALSE(metrics->hasInsets);
    EXPECT_TRUE(AreNonPowerOfTwoTexturesAllowed());
    EXPECT_TRUE(layer->IsDrawingEnabled());
    // These four lookups and the count of 4 below belong together: a built-in shader added later
    // needs a name here and a new count.
    for (const char *name : {"default", "default_premultiplyalpha", "coloured", "overdraw"})
        EXPECT_NE(layer->GetShaderManager()->FindShader(CShaderManager::GetShaderId(name)), nullptr) << name;
    EXPECT_EQ(g_BuiltInShaderCount, 4u);
    // Fatal on null because the next line dereferences the pointer.
    ASSERT_NE(layer->GetCurrentShader(), nullptr);
    EXPECT_EQ(layer->GetCurrentShader()->name, "default");
    // The suffix is the context's own version.
    int major = 0, minor = 0;
    // This overload takes no text and asks the context. A 3.2 context must give the suffix "3.2".
    GLRenderLayer::ParseGLVersion(major, minor);
    EXPECT_EQ(layer->GetShaderManager()->GetVersionSuffix(), std::to_string(major) + "." + std::to_string(minor));
}

TEST_F(RenderLayerTest, ColouredQuadThroughTheQueueReadsBackExactly)
{
    CRenderQueue &queue = CRenderQueue::Get();
    IRenderBatch *batch =
        queue.CreateBatch(g_VertexFormatColoured2D, eRenderMode_ColouredTriangles, eRenderPrimitive_Triangles);
    // The three colour channels differ, so a swapped channel order would show in the read-back.
    const Colour colour {37, 142, 201, 255};
    auto quad = MakeQuad(100, 50, 300, 250, colour);
    // The quad only supplies the six vertices of its two triangles; what gets drawn is the queue's
    // own batch.
    batch->AddVertices(static_cast<const STestColouredVertex *>(quad->m_vertexData), 6);
    queue.QueueCommand({eRenderCommand_UseShader, new size_t(CShaderManager::GetShaderId("coloured"))});
    queue.QueueCommand({eRenderCommand_DrawBatch, batch});
    // Commands queued above become available through GetRenderCommands only after this swap.
    queue.Swap();

    layer->BeginFrame();
    tRenderQueue &commands = queue.GetRenderCommands();
    layer->Draw(&commands);
    // Draw drains the queue it is given, which lets the other tests refill one local queue and
    // draw again.
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(layer->GetVerticesDrawn(), 6u);
    EXPECT_EQ(PixelAt(200, 150), colour);
    EXPECT_EQ(PixelAt(100, 50), colour);   // top-left pixel of the quad
    // Right and bottom edges are exclusive: x from 100 to 300 fills columns 100 to 299, and y from
    // 50 to 250 ends at row 249.
    EXPECT_EQ(PixelAt(299, 249), colour);  // bottom-right pixel
    EXPECT_EQ(PixelAt(99, 150), kBlack);
    EXPECT_EQ(PixelAt(200, 250), kBlack);
    layer->EndFrame();
    // The batch belongs to the queue: the next swaps delete it.
    queue.Swap();
    queue.Swap();
}

TEST_F(RenderLayerTest, NestedScissorRectanglesClipAndTheLastPopDisablesClipping)
{
    layer->BeginFrame();
    // BeginFrame itself pushes a rectangle for the whole view, so the stack starts at depth 1 with
    // clipping already on.
    ASSERT_EQ(layer->GetScissorStack().size(), 1u);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(ScissorBox(), (std::array<GLint, 4> {0, 0, kWidth, kHeight}));

    tRenderQueue commands;
    Queue(commands, eRenderCommand_PushScissorRect, new SScissorRectCommand {10, 10, 100, 100, false});
    Queue(commands, eRenderCommand_PushScissorRect, new SScissorRectCommand {50, 60, 200, 200, false});
    layer->Draw(&commands);
    // A pushed rectangle is cut to the one below it. The first spans 10 to 110 on both axes; the
    // second starts at (50, 60) and reaches past that, leaving width 110 - 50 = 60 and height 110
    // - 60 = 50. The reference is used only before the next Draw, which changes the stack.
    const SScissorRect &top = layer->GetScissorStack().back();
    EXPECT_EQ(top.x, 50.0f);
    EXPECT_EQ(top.y, 60.0f);
    EXPECT_EQ(top.width, 60.0f);
    EXPECT_EQ(top.height, 50.0f);
    // Pixels from the bottom: 320 - 60 - 50.
    EXPECT_EQ(ScissorBox(), (std::array<GLint, 4> {50, 210, 60, 50}));

    // The quad covers the whole view, so only the scissor decides which pixels turn red. Columns
    // 50 to 109 and rows 60 to 109 are inside.
    auto quad = MakeQuad(0, 0, kWidth, kHeight, kRed);
    QueueShader(commands, "coloured");
    Queue(commands, eRenderCommand_DrawBatch, quad.get());
    layer->Draw(&commands);
    EXPECT_EQ(PixelAt(50, 60), kRed);
    EXPECT_EQ(PixelAt(109, 109), kRed);
    EXPECT_EQ(PixelAt(49, 80), kBlack);
    EXPECT_EQ(PixelAt(110, 80), kBlack);
    EXPECT_EQ(PixelAt(80, 110), kBlack);

    // A rectangle outside the current one is empty, never negative.
    Queue(commands, eRenderCommand_PushScissorRect, new SScissorRectCommand {400, 300, 50, 10, false});
    layer->Draw(&commands);
    EXPECT_EQ(layer->GetScissorStack().back().width, 0.0f);
    EXPECT_EQ(layer->GetScissorStack().back().height, 0.0f);
    EXPECT_EQ(ScissorBox()[2], 0);
    EXPECT_EQ(ScissorBox()[3], 0);

    Queue(commands, eRenderCommand_PopScissorRect, static_cast<void *>(nullptr));
    Queue(commands, eRenderCommand_PopScissorRect, static_cast<void *>(nullptr));
    layer->Draw(&commands);
    // Two pops remove the empty rectangle and the nested one. The first push is in force again, at
    // 320 - 10 - 100 = 210 from the bottom.
    EXPECT_EQ(ScissorBox(), (std::array<GLint, 4> {10, 210, 100, 100}));
    Queue(commands, eRenderCommand_PopScissorRect, static_cast<void *>(nullptr));
    layer->Draw(&commands);
    EXPECT_EQ(ScissorBox(), (std::array<GLint, 4> {0, 0, kWidth, kHeight}));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // This removes the rectangle that BeginFrame pushed. With nothing left on the stack, the
    // scissor test itself is switched off.
    Queue(commands, eRenderCommand_PopScissorRect, static_cast<void *>(nullptr));
    layer->Draw(&commands);
    EXPECT_TRUE(layer->GetScissorStack().empty());
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // Popping an empty stack changes nothing.
    Queue(commands, eRenderCommand_PopScissorRect, static_cast<void *>(nullptr));
    layer->Draw(&commands);
    layer->EndFrame();
}

TEST_F(RenderLayerTest, ScissorRectanglesFollowTheUsableAreaAndTheCamera)
{
    // A view 20 units wider than its usable area: logical x 0 is pixel 10.
    SScreenMetrics *metrics = GetScreenMetrics();
    metrics->safeAreaInsets[0] = 12.0f;
    metrics->safeAreaInsets[1] = 8.0f;
    // The insets take effect through SetViewSize, which recomputes the logical sizes. The 12 + 8
    // units are shared evenly, so the usable area starts 10 units in.
    metrics->SetViewSize(kWidth, kHeight);
    ASSERT_EQ(metrics->logicalWidth, kWidth - 20);
    layer->BeginFrame();
    // The whole view begins left of logical 0: -10 plus the offset of 10 gives pixel 0.
    EXPECT_EQ(layer->GetScissorStack().front().x, -10.0f);
    EXPECT_EQ(ScissorBox(), (std::array<GLint, 4> {0, 0, kWidth, kHeight}));

    tRenderQueue commands;
    Queue(commands, eRenderCommand_PushScissorRect, new SScissorRectCommand {0, 0, 40, 30, false});
    layer->Draw(&commands);
    // Logical x 0 lands on pixel 10, and y becomes 320 - 0 - 30 = 290.
    EXPECT_EQ(ScissorBox(), (std::array<GLint, 4> {10, 290, 40, 30}));
    // Queued now but run by the next Draw, ahead of the camera command, so the rectangle pushed
    // there is cut only to the whole view.
    Queue(commands, eRenderCommand_PopScissorRect, static_cast<void *>(nullptr));

    // A camera twice as close: rectangles are scaled by the zoom after the offset.
    Queue(commands, eRenderCommand_SetCamera2D, new SCamera2DCommand {0, kWidth / 2.0f, 0, kHeight / 2.0f, false});
    Queue(commands, eRenderCommand_PushScissorRect, new SScissorRectCommand {20, 20, 40, 30, false});
    layer->Draw(&commands);
    // The camera shows half the width, 240 of 480 units, which makes the zoom 2. The 10-unit
    // offset of the usable area shrinks to 10 / 2 = 5 camera units.
    EXPECT_EQ(layer->GetCameraZoom(), 2.0f);
    EXPECT_EQ(layer->GetCameraOffsetX(), 5.0f);
    const SScissorRect &rect = layer->GetScissorStack().back();
    // (20 - 5) * 2 = 30, and the width is 40 * 2 = 80.
    EXPECT_EQ(rect.x, 30.0f);
    EXPECT_EQ(rect.width, 80.0f);
    Queue(commands, eRenderCommand_PopScissorRect, static_cast<void *>(nullptr));
    Queue(commands, eRenderCommand_SetCamera2D, new SCamera2DCommand {0, 0, 0, 0, true});
    // Taken while the camera is still set. The reset command must then drop exactly one
    // projection, the one that setting the camera had pushed.
    const size_t depth = layer->GetProjectionStack().GetDepth();
    layer->Draw(&commands);
    EXPECT_EQ(layer->GetCameraZoom(), 1.0f);
    EXPECT_EQ(layer->GetCameraOffsetX(), 0.0f);
    EXPECT_EQ(layer->GetProjectionStack().GetDepth(), depth - 1);
    layer->EndFrame();
}

TEST_F(RenderLayerTest, BlendFunctionsMapToTheGLFactors)
{
    const std::pair<uint32_t, GLenum> factors[] = {
        {eBlendFunc_Zero, GL_ZERO},
        {eBlendFunc_One, GL_ONE},
        {eBlendFunc_SrcColour, GL_SRC_COLOR},
        {eBlendFunc_OneMinusSrcColour, GL_ONE_MINUS_SRC_COLOR},
        {eBlendFunc_DstColour, GL_DST_COLOR},
        {eBlendFunc_OneMinusDstColour, GL_ONE_MINUS_DST_COLOR},
        {eBlendFunc_SrcAlpha, GL_SRC_ALPHA},
        {eBlendFunc_OneMinusSrcAlpha, GL_ONE_MINUS_SRC_ALPHA},
        {eBlendFunc_DstAlpha, GL_DST_ALPHA},
        {eBlendFunc_OneMinusDstAlpha, GL_ONE_MINUS_DST_ALPHA},
        {eBlendFunc_SrcAlphaSaturate, GL_SRC_ALPHA_SATURATE},
        {eBlendFunc_ConstantColour, GL_CONSTANT_COLOR},
        {eBlendFunc_OneMinusConstantColour, GL_ONE_MINUS_CONSTANT_COLOR},
        {eBlendFunc_ConstantAlpha, GL_CONSTANT_ALPHA},
        {eBlendFunc_OneMinusConstantAlpha, GL_ONE_MINUS_CONSTANT_ALPHA},
    };
    for (const auto &[bit, factor] : factors)
    {
        EXPECT_EQ(layer->GenericToAPI_BlendFunction(static_cast<eBlendFunc>(bit)), static_cast<uint32_t>(factor));
        // As a source factor through the render state (the destination byte cannot hold bits above 128).
        tRenderQueue commands;
        // The state value packs two factors: source in the upper 16 bits, destination below.
        // GL_ONE as the fixed destination shows that the source bits don't spill over.
        QueueState(commands, eRenderState_BlendFunction, bit << 16 | eBlendFunc_One);
        layer->Draw(&commands);
        GLint source = 0, destination = 0;
        glGetIntegerv(GL_BLEND_SRC_RGB, &source);
        glGetIntegerv(GL_BLEND_DST_RGB, &destination);
        EXPECT_EQ(static_cast<GLenum>(source), factor) << bit;
        EXPECT_EQ(destination, GL_ONE);
    }

    tRenderQueue commands;
    QueueState(commands, eRenderState_BlendFunction, eBlendFunc_SrcAlpha << 16 | eBlendFunc_OneMinusSrcAlpha);
    layer->Draw(&commands);
    GLint source = 0, destination = 0;
    // The loop reads the RGB factors; this reads the alpha ones, which must follow the same state.
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &source);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);

    // The value 3 matches no single factor, so the mapping logs it and falls back to GL_ONE.
    EXPECT_EQ(layer->GenericToAPI_BlendFunction(static_cast<eBlendFunc>(3)), static_cast<uint32_t>(GL_ONE));
    EXPECT_TRUE(log.Contains("Unhandled blend func: 3."));
}

TEST_F(RenderLayerTest, MappingsAndTheirFallbacks)
{
    struct SCase
    {
        uint32_t got, expected;
        const char *message; // logged, or null
    };
    // The mapping calls run while this array is being built, so their messages are already in the
    // log when the loop starts. Unknown values fall back to a usable GL constant, except for the
    // blend equation, which gives 0.
    const SCase cases[] = {
        {layer->GenericToAPI_BufferTarget(eBufferTarget_ElementArray), GL_ELEMENT_ARRAY_BUFFER, nullptr},
        {layer->GenericToAPI_BufferTarget(static_cast<eBufferTarget>(2)), GL_ARRAY_BUFFER,
         "Unhandled buffer target: 2."},
        {layer->GenericToAPI_DataUsage(eDataUsage_Static), GL_STATIC_DRAW, nullptr},
        {layer->GenericToAPI_DataUsage(static_cast<eDataUsage>(1)), GL_DYNAMIC_DRAW, "Unhandled data usage: 1."},
        {layer->GenericToAPI_CullFaceMode(eCullFaceMode_FrontAndBack), GL_FRONT_AND_BACK, nullptr},
        {layer->GenericToAPI_CullFaceMode(static_cast<eCullFaceMode>(0)), GL_BACK, "Unhandled cull-face-mode: 0."},
        {layer->GenericToAPI_PixelDataFormat(ePixelDataFormat_LuminanceAlpha), GL_LUMINANCE_ALPHA, nullptr},
        {layer->GenericToAPI_PixelDataFormat(static_cast<ePixelDataFormat>(5)), GL_RGBA,
         "Unhandled pixel data format: 5."},
        {layer->GenericToAPI_PixelDataType(ePixelDataType_UnsignedShort565), GL_UNSIGNED_SHORT_5_6_5, nullptr},
        {layer->GenericToAPI_PixelDataType(static_cast<ePixelDataType>(4)), GL_UNSIGNED_SHORT_4_4_4_4,
         "Unhandled pixel data type: 4."},
        {layer->GenericToAPI_BlendEquation(eBlendEquation_ReverseSubtract), GL_FUNC_REVERSE_SUBTRACT, nullptr},
        {layer->GenericToAPI_BlendEquation(static_cast<eBlendEquation>(3)), 0, "Unhandled blend equation: 3."},
    };
    for (const SCase &c : cases)
    {
        EXPECT_EQ(c.got, c.expected);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.message)) << c.message;
        }
    }
}

TEST_F(RenderLayerTest, RenderStatesReachGLAndUnknownOnesAreLogged)
{
    // The drawable has stencil bits; the reference value is clamped to them.
    layer->BeginFrame();
    tRenderQueue commands;
    QueueState(commands, eRenderState_DepthTest, 1);
    QueueState(commands, eRenderState_DepthFunction, eComparison_GreaterEqual);
    QueueState(commands, eRenderState_CullFace, 1);
    QueueState(commands, eRenderState_CullFaceMode, eCullFaceMode_Front);
    QueueState(commands, eRenderState_Blend, 1);
    QueueState(commands, eRenderState_BlendEquation, eBlendEquation_Subtract);
    // One byte per channel, from red at the top to alpha at the bottom: 0xFF00FF00 lets red and
    // blue through and blocks green and alpha.
    QueueState(commands, eRenderState_ColourMask, 0xFF00FF00u);
    QueueState(commands, eRenderState_DepthWrite, 0);
    QueueState(commands, eRenderState_PolygonOffsetFill, 1);
    const float factor = 2.5f, units = -1.5f;
    uint32_t bits = 0;
    // State values are 32-bit integers, so the floats travel as raw bits. A numeric conversion
    // would lose the fraction of 2.5 and the sign of -1.5.
    std::memcpy(&bits, &factor, 4);
    QueueState(commands, eRenderState_PolygonOffsetFactor, bits);
    std::memcpy(&bits, &units, 4);
    QueueState(commands, eRenderState_PolygonOffsetUnits, bits);
    QueueState(commands, eRenderState_StencilTest, 1);
    // The comparison sits in the upper 16 bits and the reference below. With 8 stencil bits, 0x1A7
    // is read back as its low byte 0xA7, not as 0xFF.
    QueueState(commands, eRenderState_StencilFunction, eComparison_Equal << 16 | 0x1A7);
    QueueState(commands, eRenderState_StencilWriteMask, 0x0F);
    QueueState(commands, eRenderState_StencilOperation, eStencilOperation_IncrementWrap);
    // These numbers name no state. Each is logged by its number, and the states queued before them
    // still apply.
    for (uint32_t unknown : {0u, 13u, 19u})
        QueueState(commands, unknown, 1);
    layer->Draw(&commands);

    auto integer = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    };
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_GEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_SUBTRACT);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && !mask[1] && mask[2] && !mask[3]);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    EXPECT_FALSE(depthWrite);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLfloat offset[2] = {};
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &offset[0]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &offset[1]);
    EXPECT_EQ(offset[0], factor);
    EXPECT_EQ(offset[1], units);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(integer(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(integer(GL_STENCIL_REF), 0xA7);
    // The state value carries no compare mask, so the mask must stay fully open; only its low 16
    // bits are compared here.
    EXPECT_EQ(integer(GL_STENCIL_VALUE_MASK) & 0xFFFF, 0xFFFF);
    EXPECT_EQ(integer(GL_STENCIL_WRITEMASK) & 0xFF, 0x0F);
    EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_PASS), GL_INCR_WRAP);
    // The stencil operation applies when the test passes; a failed test still keeps the stored
    // value.
    EXPECT_EQ(integer(GL_STENCIL_FAIL), GL_KEEP);
    EXPECT_TRUE(log.Contains("Unhandled toggle state: 0."));
    EXPECT_TRUE(log.Contains("Unhandled toggle state: 13."));
    EXPECT_TRUE(log.Contains("Unhandled toggle state: 19."));

    // Comparisons and stencil operations outside their tables are refused.
    QueueState(commands, eRenderState_DepthFunction, 8);
    QueueState(commands, eRenderState_StencilOperation, 8);
    layer->Draw(&commands);
    // Both values are those set by the first Draw, so the refused commands left the old state in
    // place. The clean glGetError below shows that no bad enum was passed to GL.
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_GEQUAL);
    EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_PASS), GL_INCR_WRAP);
    EXPECT_TRUE(log.Contains("Unhandled comparison function: 8."));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    layer->EndFrame();
}

TEST_F(RenderLayerTest, ClearStateClearsTheChosenBuffers)
{
    layer->BeginFrame();
    // Set directly in GL after BeginFrame has cleared to black, so green can appear only if the
    // queued clear runs.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    tRenderQueue commands;
    QueueState(commands, eRenderState_Clear, eClear_Colour);
    layer->Draw(&commands);
    EXPECT_EQ(PixelAt(5, 5), (Colour {0, 255, 0, 255}));
    layer->EndFrame();
}

TEST_F(RenderLayerTest, WithDrawingDisabledOnlyStateAndShaderCommandsRun)
{
    layer->BeginFrame();
    // Switched off after BeginFrame, so the frame is already cleared and its scissor rectangle
    // pushed.
    layer->SetDrawingEnabled(false);
    auto quad = MakeQuad(0, 0, kWidth, kHeight, kRed);
    tRenderQueue commands;
    QueueShader(commands, "coloured");
    Queue(commands, eRenderCommand_DrawBatch, quad.get());
    Queue(commands, eRenderCommand_PushScissorRect, new SScissorRectCommand {1, 2, 3, 4, false});
    QueueTexture(commands, nullptr, 3);
    QueueState(commands, eRenderState_Blend, 1);
    layer->Draw(&commands);
    // Skipped commands still leave the queue. The draw and the scissor push have no effect, so the
    // pixel stays black and the depth stays 1, while the blend state and the shader do change.
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(PixelAt(10, 10), kBlack);
    EXPECT_EQ(layer->GetScissorStack().size(), 1u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(layer->GetCurrentShader()->name, "coloured");
    layer->SetDrawingEnabled(true);
    layer->EndFrame();
}

TEST_F(RenderLayerTest, ShaderCommandsAddSelectAndSetParameters)
{
    tRenderQueue commands;
    // Commands run in queue order, so the shader exists by the time the later commands in the same
    // Draw select it and set its parameter.
    Queue(commands, eRenderCommand_AddShader,
          new SAddShaderCommand {"tinted", "attribute vec4 Pos; uniform mat4 ModelViewProj;"
                                           "void main() { gl_Position = ModelViewProj * Pos; }",
                                 "precision mediump float; uniform vec4 Tint; void main() { gl_FragColor = Tint; }"});
    // Empty sources load the named files.
    Queue(commands, eRenderCommand_AddShader, new SAddShaderCommand {"sdf_font", "", ""});
    QueueShader(commands, "tinted");
    const float tint[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // The command takes over its data block, so it gets a heap copy; the local array stays
    // available for the comparison below.
    void *byName = std::malloc(sizeof(tint));
    std::memcpy(byName, tint, sizeof(tint));
    const size_t tinted = CShaderManager::GetShaderId("tinted");
    Queue(commands, eRenderCommand_ShaderParameter, new SShaderParameterCommand {tinted, "Tint", 0, byName, 16, 0});
    layer->Draw(&commands);
    SShaderProgram *program = layer->GetShaderManager()->FindShader(tinted);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(layer->GetShaderManager()->FindShader(CShaderManager::GetShaderId("sdf_font")), nullptr);
    EXPECT_EQ(layer->GetCurrentShader(), program);
    SShaderParameter *parameter = CShaderManager::FindParameter(*program, "Tint");
    EXPECT_EQ(std::memcmp(parameter->data.get(), tint, sizeof(tint)), 0);
    // Setting a parameter only stores the bytes and marks them. The upload waits for the next draw
    // with this shader, which clears the mark.
    EXPECT_TRUE(parameter->dirty);

    // Drawing refreshes the current shader: the colour reaches the pixels.
    layer->BeginFrame();
    auto quad = MakeQuad(0, 0, 10, 10, kRed);
    Queue(commands, eRenderCommand_DrawBatch, quad.get());
    layer->Draw(&commands);
    EXPECT_FALSE(parameter->dirty);
    EXPECT_EQ(PixelAt(5, 5), (Colour {0, 0, 255, 255}));
    layer->EndFrame();

    // By hash; then the misses, whose data blocks are freed all the same.
    void *byHash = std::calloc(1, 16);
    // An empty name makes the lookup use the hash. Below, "Missing" has a name but hash 0, and
    // that 0 is what its log line prints.
    Queue(commands, eRenderCommand_ShaderParameter,
          new SShaderParameterCommand {tinted, "", CShaderManager::HashParameterName("Tint"), byHash, 16, 0});
    Queue(commands, eRenderCommand_ShaderParameter,
          new SShaderParameterCommand {tinted, "Missing", 0, std::malloc(4), 4, 0});
    Queue(commands, eRenderCommand_ShaderParameter, new SShaderParameterCommand {12345, "Tint", 0, std::malloc(4), 4, 0});
    // Too large for the uniform: refused, never written past its end.
    Queue(commands, eRenderCommand_ShaderParameter, new SShaderParameterCommand {tinted, "Tint", 0, std::calloc(1, 64), 64, 0});
    Queue(commands, eRenderCommand_UseShader, new size_t(999));
    layer->Draw(&commands);
    // Only the command sent by hash replaced the tint, with 16 zero bytes. The 64-byte block was
    // rejected whole, not cut to size.
    EXPECT_EQ(std::memcmp(parameter->data.get(), "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
    EXPECT_TRUE(log.Contains("Attempting to set shader 'tinted' parameter for an unknown parameter 'Missing'/FNV( 0 )"));
    EXPECT_TRUE(log.Contains("Attempting to set shader parameter for an unknown shader id: '12345'"));
    EXPECT_TRUE(log.Contains("does not fit"));
    EXPECT_TRUE(log.Contains("Could not find shader with id '999'."));
    // An unknown id leaves the current shader selected.
    EXPECT_EQ(layer->GetCurrentShader(), program);
}

TEST_F(RenderLayerTest, ObjectSpaceBatchesUseTheirMatrixAndAttributesChangeByDifference)
{
    layer->BeginFrame();
    auto quad = MakeQuad(0, 0, 10, 10, kRed);
    quad->m_renderMode = eRenderMode_ObjectSpaceTextured;
    // Elements 12 and 13 hold the x and y translation, so the quad moves from (0, 0) to (200, 100)
    // and covers pixel (205, 105).
    quad->m_matrix.m[12] = 200.0f;
    quad->m_matrix.m[13] = 100.0f;
    tRenderQueue commands;
    QueueShader(commands, "coloured");
    Queue(commands, eRenderCommand_DrawBatch, quad.get());
    const size_t depth = layer->GetModelViewStack().GetDepth();
    layer->Draw(&commands);
    // The batch's matrix is in place only while it is drawn; an unbalanced push would shift
    // everything drawn later.
    EXPECT_EQ(layer->GetModelViewStack().GetDepth(), depth);
    EXPECT_EQ(PixelAt(205, 105), kRed);
    EXPECT_EQ(PixelAt(5, 5), kBlack);
    // One bit per attribute index: 0x3 means that 0 and 1 are enabled.
    EXPECT_EQ(layer->GetEnabledAttributes(), 0x3u);

    auto none = MakeQuad(0, 0, 10, 10, kRed);
    none->m_renderMode = eRenderMode_None;
    none->m_vertexFormat = nullptr;
    Queue(commands, eRenderCommand_DrawBatch, none.get());
    layer->Draw(&commands);
    EXPECT_TRUE(log.Contains("Unhandled render mode: 9."));
    layer->UseVertexFormat(nullptr, nullptr);
    EXPECT_TRUE(log.Contains("No Vertex Format Supplied"));

    // The data pointer can be null because nothing is drawn; only the enabled set matters. 0xB is
    // bits 0, 1 and 3.
    layer->UseVertexFormat(g_VertexFormatTextured2D, nullptr);
    EXPECT_EQ(layer->GetEnabledAttributes(), 0xBu);
    GLint enabled = 0;
    glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);
    // Going from 0xB to 0x1 must disable attributes 1 and 3 and leave 0 enabled.
    layer->SetEnabledAttributes(0x1u);
    glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_FALSE);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);
    layer->EndFrame();
}

TEST_F(RenderLayerTest, BufferCommandsCreateFillAndDraw)
{
    layer->BeginFrame();
    const STestColouredVertex vertices[4] = {
        {300, 10, 0, 255, 0, 255}, {340, 10, 0, 255, 0, 255}, {340, 50, 0, 255, 0, 255}, {300, 50, 0, 255, 0, 255}};
    // Two triangles share the corners 0 and 2, so four vertices are enough for six indices.
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    // The fill commands take over their data, so they get heap copies and not the local arrays.
    void *vertexData = std::malloc(sizeof(vertices));
    std::memcpy(vertexData, vertices, sizeof(vertices));
    void *indexData = std::malloc(sizeof(indices));
    std::memcpy(indexData, indices, sizeof(indices));

    uint32_t vertexBuffer = 0, indexBuffer = 0;
    tRenderQueue commands;
    Queue(commands, eRenderCommand_RegenerateBuffer, new SRegenerateBufferCommand {&vertexBuffer, true});
    Queue(commands, eRenderCommand_RegenerateBuffer, new SRegenerateBufferCommand {&indexBuffer, true});
    // This Draw can't be merged with the next. The names are written through the pointers when the
    // commands run, while the bind and draw commands below copy them when they are built and would
    // still see 0.
    layer->Draw(&commands);
    ASSERT_NE(vertexBuffer, 0u);
    ASSERT_NE(indexBuffer, 0u);
    Queue(commands, eRenderCommand_BindBuffer, new SBindBufferCommand {eBufferTarget_Array, vertexBuffer});
    // A fill works on whatever buffer is bound to its target, so each one follows its bind. The
    // null last field means that no event manager is told.
    Queue(commands, eRenderCommand_FillBuffer,
          new SFillBufferCommand {1, eBufferTarget_Array, sizeof(vertices), vertexData, eDataUsage_Static, nullptr});
    Queue(commands, eRenderCommand_BindBuffer, new SBindBufferCommand {eBufferTarget_ElementArray, indexBuffer});
    Queue(commands, eRenderCommand_FillBuffer,
          new SFillBufferCommand {2, eBufferTarget_ElementArray, sizeof(indices), indexData, eDataUsage_Static, nullptr});
    QueueShader(commands, "coloured");
    Queue(commands, eRenderCommand_DrawIndexedBuffers,
          new SDrawIndexedBuffersCommand {eRenderPrimitive_Triangles, g_VertexFormatColoured2D, vertexBuffer,
                                          indexBuffer, 6, 0});
    layer->Draw(&commands);
    EXPECT_EQ(PixelAt(320, 30), (Colour {0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(350, 30), kBlack);

    // With false, the command deletes the buffer and sets the caller's variable back to 0. The
    // variables must therefore still exist when Draw runs.
    Queue(commands, eRenderCommand_RegenerateBuffer, new SRegenerateBufferCommand {&vertexBuffer, false});
    Queue(commands, eRenderCommand_RegenerateBuffer, new SRegenerateBufferCommand {&indexBuffer, false});
    layer->Draw(&commands);
    EXPECT_EQ(vertexBuffer, 0u);
    EXPECT_EQ(indexBuffer, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    layer->EndFrame();
}

// Records the buffer events in the order the main thread receives them.
class CBufferEventLog : public IObserver
{
public:
    void OnEvent(IEvent *event, bool &) override
    {
        // GL chooses the buffer name, so the line records only whether it is non-zero; key and
        // target are fixed by the command.
        if (auto *created = dynamic_cast<CVBOCreatedEvent *>(event))
            lines.push_back("created " + std::to_string(created->m_requestKey) + " " +
                            std::to_string(created->m_target) + " " + std::to_string(created->m_bufferName != 0));
        else if (auto *data = dynamic_cast<CVBODataEvent *>(event))
            lines.push_back("data " + std::to_string(data->m_requestKey));
    }
    void OnManagerDestroyed() override {}
    std::vector<std::string> lines;
};

TEST_F(RenderLayerTest, CreatedAndFilledBuffersAreReportedToTheMainThread)
{
    CEventManager events;
    CBufferEventLog observer;
    events.Subscribe(&observer, typeid(CVBOCreatedEvent));
    events.Subscribe(&observer, typeid(CVBODataEvent));
    tRenderQueue commands;
    // The new buffer stays bound after this command. The fill that follows has no bind of its own
    // and so replaces the contents of the same buffer, which is why the size reads 6 and not 12.
    Queue(commands, eRenderCommand_CreateAndFillBuffer,
          new SFillBufferCommand {7, eBufferTarget_ElementArray, 12, std::calloc(1, 12), eDataUsage_Dynamic, &events});
    Queue(commands, eRenderCommand_FillBuffer,
          new SFillBufferCommand {8, eBufferTarget_ElementArray, 6, std::calloc(1, 6), eDataUsage_Stream, &events});
    layer->Draw(&commands);
    GLint bound = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    GLint size = 0;
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 6);
    // Draw only queues the events; observers hear of them here. The creation of a buffer is
    // reported before its data.
    events.ProcessQueuedEvents();
    EXPECT_EQ(observer.lines, (std::vector<std::string> {"created 7 1 1", "data 7", "data 8"}));
    // The name was made inside the layer, so the binding is the test's way to find the buffer and
    // delete it.
    const GLuint buffer = static_cast<GLuint>(bound);
    glDeleteBuffers(1, &buffer);
    // The observer is declared after the manager and is destroyed first, so it must be
    // unsubscribed before the test ends.
    events.Unsubscribe(&observer, typeid(CVBOCreatedEvent));
    events.Unsubscribe(&observer, typeid(CVBODataEvent));
}
}

namespace
{
TEST_F(RenderLayerTest, TexturesAreBoundToTheirUnitAndUnitZeroStaysActive)
{
    GLuint names[2] = {};
    glGenTextures(2, names);
    CTexture first, second, unloaded;
    first.SetTextureID(names[0]);
    second.SetTextureID(names[1]);
    tRenderQueue commands;
    QueueTexture(commands, &first, 0);
    // Binding to unit 2 has to make that unit active for a moment. The layer must then return to
    // unit 0, as the first query checks.
    QueueTexture(commands, &second, 2);
    // Without a GL name nothing is bound.
    QueueTexture(commands, &unloaded, 0);
    layer->Draw(&commands);
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Still the first texture: the unloaded one, queued last for unit 0, did not replace it with
    // 0.
    EXPECT_EQ(static_cast<GLuint>(bound), names[0]);
    // GL reports the binding of the active unit only, so the test switches to unit 2 to read it
    // and then back to 0.
    glActiveTexture(GL_TEXTURE2);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), names[1]);
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(2, names);
}
}
