/*
 * Keeps a sprite's own copy of its frame's vertices and submits them for drawing, tinted and
 * placed in the scene. Choosing a frame copies its size, positions and texture coordinates; the
 * colour setters write straight into the vertices by corner. Drawing refreshes stale positions,
 * picks the matrix, submits the vertices and applies the colour multiplier to the submitted copies
 * only, so the stored colours stay unchanged. A sprite baked into parent space carries its local
 * transform in the vertices and is drawn with the parent's matrix instead of its own.
 */
#include "Graphics/Sprites/Sprite.h"

#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Render/DrawnLayout.h"
#include "Graphics/Render/RenderSystem.h"
#include "Platform/Shared/DebugStream.h"

#include <cstddef>

namespace
{
// The vertices written by each corner of the colour operations, and the one
// read back by the getters (the first).
struct SCornerVertices
{
    uint32_t first;
    uint32_t second;
    // 1 or 2; with 1, second merely repeats first and is not written.
    uint32_t count;
};
// Corners 0 and 3 lie on the edge shared by the quad's two triangles, so each owns two vertices
// that must get the same colour, or a seam would show along that edge.
constexpr SCornerVertices kCorners[4] = {{0, 5, 2}, {1, 1, 1}, {4, 4, 1}, {2, 3, 2}};
// The vertices that stand for the four corners in averages.
constexpr uint32_t kAverageVertices[4] = {0, 1, 4, 2};
constexpr uint32_t kQuadVertices = 6;

// Truncates rather than rounds: 0.5 gives 127.5 and thus 127, 1.0 gives 255. The expected range is
// 0 to 1.
uint8_t ToByte(float value) { return static_cast<uint8_t>(static_cast<int>(value * 255.0f)); }

// Calls write on every vertex the corner names; corner 4 is the first quad,
// bounded by the vertex count.
template <typename Write> void ForCorner(STexturedVertex *vertices, uint32_t count, int corner, Write write)
{
    if (vertices == nullptr || count == 0 || corner < 0 || corner > CSprite::kAllCorners)
        return;
    if (corner == CSprite::kAllCorners)
    {
        for (uint32_t i = 0; i < kQuadVertices && i < count; ++i)
            write(vertices[i]);
        return;
    }
    // Each index is checked on its own: with only 4 vertices, corner 0 writes vertex 0 but not 5,
    // and corner 2 (vertex 4) writes nothing.
    const SCornerVertices &c = kCorners[corner];
    if (c.first < count)
        write(vertices[c.first]);
    if (c.count == 2 && c.second < count)
        write(vertices[c.second]);
}
}

CSprite::CSprite(SSpriteInfo *info, bool inParentSpace, float x, float y) : m_inParentSpace(inParentSpace)
{
    m_position.x = x;
    m_position.y = y;
    SetDirty();
    // The position is set before this point because baking below reads the local transform.
    SetSpriteInfo(info, true);
    if (inParentSpace)
        BakeToParentSpace();
}

CSprite::~CSprite() = default;

void CSprite::SetSpriteInfo(SSpriteInfo *info, bool force)
{
    // A null frame is ignored and the current one kept. The frame is referenced, not copied, so it
    // has to outlive its use here.
    if (info == nullptr || (!force && info == m_spriteInfo))
        return;
    m_spriteInfo = info;
    m_texture = info->texture;
    m_width = info->width;
    m_height = info->height;
    m_halfWidth = m_width * 0.5f;
    m_halfHeight = m_height * 0.5f;

    const uint32_t count = static_cast<uint32_t>(info->vertices.size());
    // Colours are reset to white only when the vertex count changes; between frames of equal count
    // they carry over.
    if (count != m_vertexCount)
    {
        ReallocateVertices(count);
        for (uint32_t i = 0; i < count; ++i)
            m_vertices[i].colour = CRGBA(255, 255, 255, 255);
    }
    UpdateVerts();
    for (uint32_t i = 0; i < m_vertexCount; ++i)
    {
        // Vertices without a UV of their own get a default CVec2, so a short UV list is not read
        // past its end.
        const CVec2 uv = i < info->vertexUVs.size() ? info->vertexUVs[i] : CVec2();
        m_vertices[i].u = uv.x;
        m_vertices[i].v = uv.y;
    }
}

// Rewrites positions from the frame and leaves texture coordinates to SetSpriteInfo. The loop ends
// at the shorter of the two vertex lists.
void CSprite::UpdateVerts()
{
    if (m_spriteInfo != nullptr)
    {
        const size_t available = m_spriteInfo->vertices.size();
        for (uint32_t i = 0; i < m_vertexCount && i < available; ++i)
        {
            m_vertices[i].x = m_spriteInfo->vertices[i].x;
            m_vertices[i].y = m_spriteInfo->vertices[i].y;
        }
    }
    SetVerts();
}

void CSprite::SetToTextureWH()
{
    if (m_spriteInfo == nullptr)
    {
        CDebugStream::Instance()->Print(__FILE__, "void CSprite::SetToTextureWH()", 629,
                                        "ERROR: No sprite information to use in CSprite::SetToTextureWH().");
        return;
    }
    // Only the size fields change; the vertices are left as they are.
    m_width = m_spriteInfo->width;
    m_height = m_spriteInfo->height;
    m_halfWidth = m_width * 0.5f;
    m_halfHeight = m_height * 0.5f;
}

// Has to run after either factor changes, since drawing reads just the product: tint 0.5 with
// scale 0.5 gives 0.25.
void CSprite::UpdateColour()
{
    for (int i = 0; i < 4; ++i)
        m_colourMultiplier[i] = m_tint[i] * m_colourScale[i];
}

// If the local transform only shifts by (100, 50), a frame vertex at (10, 5) is stored as (110,
// 55).
void CSprite::BakeToParentSpace()
{
    m_inParentSpace = true;
    // Always from the frame: vertices baked before must not take the transform twice.
    UpdateVerts();
    // A clean matrix may already hold the parent's product (after a draw): only the local one is baked.
    SetDirty();
    CalculateLocalMatrix();
    for (uint32_t i = 0; i < m_vertexCount; ++i)
    {
        CVec2 point(m_vertices[i].x, m_vertices[i].y);
        m_worldMatrix.TransformPointInto(point, point);
        m_vertices[i].x = point.x;
        m_vertices[i].y = point.y;
    }
    // The matrix now holds the local transform alone; children need the parent's product again.
    SetDirty();
}

void CSprite::Render(bool withChildren)
{
    // A hidden sprite returns before RenderChildren, so this call draws none of its children
    // either.
    if (!m_shown)
        return;
    if (m_verticesDirty)
        UpdateVerts();
    if (!m_inParentSpace)
        UpdateWorldMatrix(false);

    // Baked vertices already hold the local transform: only the parent's applies.
    const CMatrix44 *matrix = &m_worldMatrix;
    if (m_inParentSpace)
        matrix = m_parent != nullptr ? &m_parent->GetMatrix() : nullptr;
    if (!DrawsItsFrame())
    {
        // A frame that is not drawn still lets its children draw.
        if (withChildren)
            RenderChildren();
        return;
    }
    STexturedVertex *copies = SubmitVertices(matrix);
    const bool tinted = m_colourMultiplier[0] != 1.0f || m_colourMultiplier[1] != 1.0f ||
                        m_colourMultiplier[2] != 1.0f || m_colourMultiplier[3] != 1.0f;
    // Recorded before the tint loop, because the multiplier is applied to the alpha here: 204 /
    // 255 * 0.5 = 0.4. After the loop it would count twice.
    if (copies != nullptr && DrawnLayout::IsEnabled())
        DrawnLayout::AddArea(DrawnLayout::Bounds(copies, m_vertexCount),
                             copies[0].colour.a / 255.0f * m_colourMultiplier[3], FindButtonDrawable(), this);
    if (copies != nullptr && tinted)
    {
        // Tinting m_vertices instead would compound the multiplier with each draw. Results are
        // truncated: 0.5 * 201 gives 100.
        for (uint32_t i = 0; i < m_vertexCount; ++i)
        {
            CRGBA &colour = copies[i].colour;
            colour.r = static_cast<uint8_t>(static_cast<int>(m_colourMultiplier[0] * colour.r));
            colour.g = static_cast<uint8_t>(static_cast<int>(m_colourMultiplier[1] * colour.g));
            colour.b = static_cast<uint8_t>(static_cast<int>(m_colourMultiplier[2] * colour.b));
            colour.a = static_cast<uint8_t>(static_cast<int>(m_colourMultiplier[3] * colour.a));
        }
    }
    if (withChildren)
        RenderChildren();
}

// Placeholder frames are skipped only in builds with NDEBUG defined; others draw them. A sprite
// without a frame does not count as a placeholder.
bool CSprite::DrawsItsFrame() const
{
#ifdef NDEBUG
    return m_spriteInfo == nullptr || !m_spriteInfo->placeholder;
#else
    return true;
#endif
}

void CSprite::SetColour(const CRGBA &colour, int corner)
{
    ForCorner(m_vertices.get(), m_vertexCount, corner, [&](STexturedVertex &v) { v.colour = colour; });
}

void CSprite::SetColourF(float r, float g, float b, float a, int corner)
{
    SetColourRGBA(ToByte(r), ToByte(g), ToByte(b), ToByte(a), corner);
}

void CSprite::SetColourRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int corner)
{
    SetColour(CRGBA(r, g, b, a), corner);
}

// Descends through sprites only: at a child of another type the walk stops, so sprites below it
// keep their colour.
void CSprite::SetColourRecursive(const CRGBA &colour, int corner)
{
    SetColour(colour, corner);
    for (CBasePositionableObject &child : m_children)
        if (auto *sprite = dynamic_cast<CSprite *>(&child))
            sprite->SetColourRecursive(colour, corner);
}

void CSprite::SetRGBF(float r, float g, float b, int corner) { SetRGB(ToByte(r), ToByte(g), ToByte(b), corner); }

// Alpha keeps its value, unlike in SetColour.
void CSprite::SetRGB(uint8_t r, uint8_t g, uint8_t b, int corner)
{
    ForCorner(m_vertices.get(), m_vertexCount, corner, [&](STexturedVertex &v) {
        v.colour.r = r;
        v.colour.g = g;
        v.colour.b = b;
    });
}

// Gives each sprite it reaches the same alpha instead of scaling the one it had, and stops at
// non-sprite children as SetColourRecursive does.
void CSprite::SetAlphaRecursive(float alpha, int corner)
{
    SetAlphaF(alpha, corner);
    for (CBasePositionableObject &child : m_children)
        if (auto *sprite = dynamic_cast<CSprite *>(&child))
            sprite->SetAlphaRecursive(alpha, corner);
}

void CSprite::SetAlphaF(float alpha, int corner) { SetAlpha(ToByte(alpha), corner); }

void CSprite::SetAlpha(uint8_t alpha, int corner)
{
    ForCorner(m_vertices.get(), m_vertexCount, corner, [&](STexturedVertex &v) { v.colour.a = alpha; });
}

// Corners 0 to 3 read one vertex; another number, or a corner whose vertex does not exist, gives
// the average of the four. Without vertices the answer is opaque white.
CRGBA CSprite::GetColour(int corner) const
{
    if (!m_vertices || m_vertexCount == 0)
        return CRGBA(255, 255, 255, 255);
    if (corner >= 0 && corner < 4 && kCorners[corner].first < m_vertexCount)
        return m_vertices[kCorners[corner].first].colour;
    uint32_t sums[4] = {0, 0, 0, 0};
    for (uint32_t index : kAverageVertices)
    {
        // Vertex 0 stands in for a missing one, so there are always four samples and the shift by
        // 2 below yields their average.
        const CRGBA &c = m_vertices[index < m_vertexCount ? index : 0].colour;
        sums[0] += c.r;
        sums[1] += c.g;
        sums[2] += c.b;
        sums[3] += c.a;
    }
    return CRGBA(static_cast<uint8_t>(sums[0] >> 2), static_cast<uint8_t>(sums[1] >> 2),
                 static_cast<uint8_t>(sums[2] >> 2), static_cast<uint8_t>(sums[3] >> 2));
}

// Averages in floating point, so corner alphas 255, 255, 0 and 0 give 0.5 here, where GetColour
// computes 510 >> 2 = 127.
float CSprite::GetAlpha(int corner) const
{
    if (!m_vertices || m_vertexCount == 0)
        return 1.0f;
    if (corner >= 0 && corner < 4 && kCorners[corner].first < m_vertexCount)
        return m_vertices[kCorners[corner].first].colour.a / 255.0f;
    uint32_t sum = 0;
    for (uint32_t index : kAverageVertices)
        sum += m_vertices[index < m_vertexCount ? index : 0].colour.a;
    return static_cast<float>(sum) * 0.25f / 255.0f;
}

bool CSprite::BindSpriteTexture()
{
    if (m_spriteInfo == nullptr)
        return false;
    BindTexture(m_spriteInfo->texture, 0);
    return true;
}

// The order is red, green, blue, alpha, as the draw loop reads the product.
void CSprite::SetColourScale(const float scale[4])
{
    for (int i = 0; i < 4; ++i)
        m_colourScale[i] = scale[i];
    UpdateColour();
}

// Each sprite combines the same scale with its own tint; scales do not multiply down the tree.
void CSprite::SetColourScaleRecursive(const float scale[4])
{
    SetColourScale(scale);
    for (CBasePositionableObject &child : m_children)
        if (auto *sprite = dynamic_cast<CSprite *>(&child))
            sprite->SetColourScaleRecursive(scale);
}
