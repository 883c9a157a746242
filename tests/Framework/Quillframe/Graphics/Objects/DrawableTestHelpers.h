#pragma once

#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Render/RenderBatch.h"
#include "Graphics/Render/RenderQueue.h"
#include "../Render/RenderTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace drawable_test
{
// A quad frame of the given display size centred on the origin, in the usual
// vertex order, with texture coordinates 0..1 and texture coordinate i of the
// triangle list at (i, i) so that tests can tell them apart.
inline SSpriteInfo MakeQuadFrame(float width, float height, CTexture *texture = nullptr)
{
    SSpriteInfo info;
    info.texture = texture;
    info.width = width;
    info.height = height;
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    info.vertices = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {hw, hh}, {-hw, hh}, {-hw, -hh}};
    info.vertexUVs = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i < 6; ++i)
        info.uvs[i] = CVec2(static_cast<float>(i), static_cast<float>(i));
    return info;
}

// The vertices of every draw batch of a captured frame, in drawing order.
template <typename Vertex> std::vector<Vertex> DrawnVertices(const render_test::SCapturedFrame &frame)
{
    std::vector<Vertex> vertices;
    for (const SRenderCommand &command : frame.commands)
    {
        if (command.kind != eRenderCommand_DrawBatch)
            continue;
        const auto *batch = static_cast<const IRenderBatch *>(command.payload);
        const auto *data = static_cast<const Vertex *>(batch->m_vertexData);
        vertices.insert(vertices.end(), data, data + batch->m_vertexCount);
    }
    return vertices;
}

// The render mode of every draw batch of a frame, in order.
inline std::vector<eRenderMode> DrawnModes(const render_test::SCapturedFrame &frame)
{
    std::vector<eRenderMode> modes;
    for (const SRenderCommand &command : frame.commands)
        if (command.kind == eRenderCommand_DrawBatch)
            modes.push_back(static_cast<const IRenderBatch *>(command.payload)->m_renderMode);
    return modes;
}

class DrawableTest : public ::testing::Test
{
protected:
    void SetUp() override { render_test::ResetRenderState(); }
    void TearDown() override { render_test::ResetRenderState(); }
};
}
