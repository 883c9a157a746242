/*
 * Gives each render layer test a headless GL context, a file interface over the project's sources
 * and a fresh desktop layer, plus helpers to fill command queues and read results back. A test
 * queues commands, hands them to the layer's Draw, usually between BeginFrame and EndFrame, and
 * then looks at pixels or GL state. The screen metrics are global, so they are saved before a test
 * and put back after it.
 */
#pragma once

#include "Platform/Shared/BasePointers.h"
#include "Graphics/Render/RenderQueue.h"
#include "Graphics/Shaders/ShaderManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/OpenGL/DesktopRenderLayer.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Platform/Shared/SharedConstants.h"
#include "Support/GL/HeadlessGL.h"
#include "Support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A 12-byte vertex of the coloured format.
struct STestColouredVertex
{
    float x, y;
    uint8_t r, g, b, a;
};

// The desktop render layer, headless, over the project's shaders: a 480 x 320
// pixel drawable at one pixel per logical unit, so logical and pixel
// coordinates agree (y flipped).
class RenderLayerTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;

    // The context comes first because the layer needs it to initialise. The metrics are copied
    // before they are changed, and the file interface has to be in place before MakeLayer passes
    // the pointers on.
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.GetError();
        savedMetrics = *GetScreenMetrics();
        SScreenMetrics *metrics = GetScreenMetrics();
        metrics->pixelsPerLogicalUnit = 1.0f;
        for (float &inset : metrics->safeAreaInsets)
            inset = 0.0f;
        fileIO = std::make_unique<CDesktopFileIO>("qf_gl_tests", QF_SOURCE_DIR);
        pointers.m_pFileIO = fileIO.get();
        MakeLayer();
    }

    void TearDown() override
    {
        // The layer is destroyed here, while the context and the file interface it was built on
        // still exist.
        layer.reset();
        *GetScreenMetrics() = savedMetrics;
    }

    void MakeLayer()
    {
        layer = std::make_unique<CDesktopRenderLayer>(pointers, nullptr, kWidth, kHeight);
        ASSERT_TRUE(layer->Initialise());
    }

    template <typename Payload>
    static void Queue(tRenderQueue &commands, eRenderCommand kind, Payload *payload)
    {
        // The queue stores a bare pointer. A batch passed with get() stays owned by its
        // unique_ptr, so it must live until the queue has been drawn.
        commands.push_back(SRenderCommand {kind, payload});
    }
    static void QueueTexture(tRenderQueue &commands, CTexture *texture, uint32_t unit)
    {
        commands.push_back(SRenderCommand {eRenderCommand_BindTexture, texture, unit});
    }
    static void QueueState(tRenderQueue &commands, uint32_t state, uint32_t value)
    {
        Queue(commands, eRenderCommand_RenderState, new SRenderStateCommand {state, value});
    }
    static void QueueShader(tRenderQueue &commands, const char *name)
    {
        Queue(commands, eRenderCommand_UseShader, new size_t(CShaderManager::GetShaderId(name)));
    }

    // Two triangles covering x0..x1, y0..y1 (logical units, y down) in one colour.
    std::unique_ptr<IRenderBatch> MakeQuad(float x0, float y0, float x1, float y1, std::array<uint8_t, 4> colour)
    {
        auto batch = std::make_unique<IRenderBatch>(g_VertexFormatColoured2D, eRenderMode_ColouredTriangles,
                                                    eRenderPrimitive_Triangles);
        // Six corners, with the diagonal's two ends repeated, since the batch is given plain
        // triangles and no indices.
        const STestColouredVertex corners[6] = {
            {x0, y0, colour[0], colour[1], colour[2], colour[3]}, {x1, y0, colour[0], colour[1], colour[2], colour[3]},
            {x1, y1, colour[0], colour[1], colour[2], colour[3]}, {x1, y1, colour[0], colour[1], colour[2], colour[3]},
            {x0, y1, colour[0], colour[1], colour[2], colour[3]}, {x0, y0, colour[0], colour[1], colour[2], colour[3]},
        };
        batch->AddVertices(corners, 6);
        return batch;
    }

    // The pixel at x, y counted from the top left of the drawable.
    std::array<uint8_t, 4> PixelAt(int x, int y)
    {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        EXPECT_TRUE(layer->ReadFramePixels(rgba, width, height));
        // Four bytes per pixel, row by row: with a width of 480, pixel (5, 5) starts at byte (5 *
        // 480 + 5) * 4 = 9620.
        const size_t at = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    }

    std::array<GLint, 4> ScissorBox()
    {
        std::array<GLint, 4> box {};
        glGetIntegerv(GL_SCISSOR_BOX, box.data());
        return box;
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the others may
    // still need the context.
    CHeadlessGL gl;
    SScreenMetrics savedMetrics;
    std::unique_ptr<CDesktopFileIO> fileIO;
    IBasePointers pointers;
    std::unique_ptr<CDesktopRenderLayer> layer;
    CLogCapture log;
};
