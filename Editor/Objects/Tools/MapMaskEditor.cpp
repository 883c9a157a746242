/*
 * Lets the user paint a map mask through three overlay images, one per kind, and copies them to
 * and from the mask. Each overlay uses only its own colour channel plus alpha, which lets
 * accepting merge them and reverting split them again. Changes go to pixel buffers in memory
 * first, and Upload then refreshes the texture, or notes it as pending while a batch is alive. A
 * copy of the last fitting mask is kept beside them, to restore when a larger one is refused.
 */
#include "Editor/Objects/Tools/MapMaskEditor.h"

#include "Game/Match/Maps/Masks/MapMask.h"
#include "Graphics/Management/SpriteInfoBuilders.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Render/RenderSystem.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr size_t kRowBytes = static_cast<size_t>(CMapMaskEditor::kOverlaySize) * 4;
constexpr size_t kOverlayBytes = kRowBytes * CMapMaskEditor::kOverlaySize;
constexpr float kOverlayAlpha = 0.5f;

// Rows are 2048 bytes whatever the mask's width, so cell (3, 2) starts at 2 * 2048 + 3 * 4 = 4108.
size_t PixelOffset(int x, int y) { return static_cast<size_t>(y) * kRowBytes + static_cast<size_t>(x) * 4; }
}

float CMapMaskEditor::Scale() { return GetScreenMetrics()->interfaceScale; }

CMapMaskEditor::CMapMaskEditor(CMapMask &mask) : m_mask(&mask)
{
    const float s = Scale();
    for (unsigned kind = 0; kind < eMapMaskKind_Count; ++kind)
    {
        // The buffers get their full size here and are not resized later. The textures hold
        // pointers into them, which a reallocation would leave dangling.
        m_pixels[kind].assign(kOverlayBytes, 0);
        m_sprites[kind] = std::make_unique<CSprite>(nullptr);
        m_sprites[kind]->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        m_sprites[kind]->SetAlphaF(kOverlayAlpha, CSprite::kAllCorners);
        m_sprites[kind]->SetScale(s, s);
        AddChild(m_sprites[kind].get());
        // The unique_ptr deletes the sprite, so the tree must not.
        m_sprites[kind]->SetOwnedByTree(false);
    }
    // The mask passed in is initialised anew at the starting size, so a level's mask has to be
    // loaded after construction and then shown with RevertChanges.
    m_mask->InitialiseMask(kInitialWidth, kInitialHeight);
    m_width = m_mask->GetWidth();
    m_height = m_mask->GetHeight();
    KeepMask();
    ResetOverlays();
}

CMapMaskEditor::~CMapMaskEditor()
{
    for (unsigned kind = 0; kind < eMapMaskKind_Count; ++kind)
    {
        // The sprite goes before its texture, because its frame refers to that texture.
        m_sprites[kind].reset();
        delete m_textures[kind];
        m_textures[kind] = nullptr;
    }
}

// Call it after changing a kind's pixels. Inside a batch it only sets a flag, so many marks of one
// kind cost a single upload, and m_uploads counts that one.
void CMapMaskEditor::Upload(unsigned kind)
{
    if (m_batches > 0)
    {
        m_pendingUpload[kind] = true;
        return;
    }
    UpdateTexturePixels(m_textures[kind]);
    ++m_uploads[kind];
}

CMapMaskEditor::CUploadBatch::CUploadBatch(CMapMaskEditor &editor) : m_editor(editor) { ++m_editor.m_batches; }

CMapMaskEditor::CUploadBatch::~CUploadBatch()
{
    // Batches may nest; only the end of the outermost one uploads.
    if (--m_editor.m_batches > 0)
        return;
    for (unsigned kind = 0; kind < eMapMaskKind_Count; ++kind)
    {
        if (m_editor.m_pendingUpload[kind])
        {
            // The count is 0 by now, so Upload refreshes the texture at once and does not mark it
            // pending again.
            m_editor.m_pendingUpload[kind] = false;
            m_editor.Upload(kind);
        }
    }
}

// Must run whenever m_width or m_height changes, since the frame carries the mask's size while the
// texture stays 512 x 512. The info is built afresh, so the texture and name are filled in before
// the sprite receives it.
void CMapMaskEditor::RebuildFrame(unsigned kind)
{
    m_frames[kind] = MakeSpriteInfo(kOverlaySize, kOverlaySize, 0.0f, 0.0f, static_cast<float>(m_width),
                                    static_cast<float>(m_height), 1.0f, 1.0f, 0.0f, 0.0f, CVec2(0.0f, 0.0f));
    m_frames[kind].texture = m_textures[kind];
    m_frames[kind].name = "map_mask_overlay";
    m_sprites[kind]->SetSpriteInfo(&m_frames[kind], true);
    m_sprites[kind]->SetToTextureWH();
    m_sprites[kind]->SetAlphaF(kOverlayAlpha, CSprite::kAllCorners);
}

// Clears the overlays but not the mask. The first call, from the constructor, creates the
// textures; later calls reuse them.
void CMapMaskEditor::ResetOverlays()
{
    for (unsigned kind = 0; kind < eMapMaskKind_Count; ++kind)
    {
        std::fill(m_pixels[kind].begin(), m_pixels[kind].end(), 0);
        if (m_textures[kind] != nullptr)
        {
            Upload(kind);
        }
        else
        {
            // The pixels stay the editor's: the texture only reads them.
            m_textures[kind] = CreateTextureFromPixels(Pixels(kind), kOverlaySize, kOverlaySize);
            m_textures[kind]->SetKeptPixels(Pixels(kind), kOverlaySize, kOverlaySize);
        }
        RebuildFrame(kind);
    }
}

bool CMapMaskEditor::MarkBlock(const CVec2 &position, float radius, double &cx, double &cy, int (&block)[4]) const
{
    if (m_width == 0 || m_height == 0)
        return false;
    const CVec3 origin = GetAccumulatedPosition();
    const double s = Scale();
    // The screen position becomes a cell position, while the radius is already in cells. At origin
    // 0 and scale 2, position (100, 60) with radius 10 gives centre (50, 30), columns 40 to 60 and
    // rows 20 to 40.
    cx = (position.x - origin.x) / s;
    cy = (position.y - origin.y) / s;
    const double r = radius;
    const double lastX = static_cast<double>(m_width) - 1.0;
    const double lastY = static_cast<double>(m_height) - 1.0;
    // Clamping does not remove a NaN, and converting one to int is undefined, so such values are
    // turned away before the casts below.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r))
        return false;
    // A mark wholly outside still yields an edge cell: centre -50 with radius 10 gives columns 0
    // to 0. The distance test in Stamp then rejects it.
    block[0] = static_cast<int>(std::clamp(cx - r, 0.0, lastX));
    block[1] = static_cast<int>(std::clamp(cx + r, 0.0, lastX));
    block[2] = static_cast<int>(std::clamp(cy - r, 0.0, lastY));
    block[3] = static_cast<int>(std::clamp(cy + r, 0.0, lastY));
    return true;
}

void CMapMaskEditor::Stamp(const CVec2 &position, float radius, unsigned kind, bool set)
{
    if (kind >= eMapMaskKind_Count)
        return;
    double cx = 0.0;
    double cy = 0.0;
    int block[4] = {0, 0, 0, 0};
    if (!MarkBlock(position, radius, cx, cy, block))
        return;
    const double r2 = static_cast<double>(radius) * radius;
    std::uint8_t *pixels = Pixels(kind);
    for (int y = block[2]; y <= block[3]; ++y)
    {
        for (int x = block[0]; x <= block[1]; ++x)
        {
            const double dx = x - cx;
            const double dy = y - cy;
            // The rim belongs to the mark: with radius 10, a cell 6 across and 8 down gives 100,
            // which is not above 100.
            if (dx * dx + dy * dy > r2)
                continue;
            std::uint8_t *pixel = pixels + PixelOffset(x, y);
            // The kind number is also the channel's byte index. Alpha follows the channel, so
            // unpainted cells stay transparent.
            pixel[kind] = set ? 255 : 0;
            pixel[3] = set ? 255 : 0;
        }
    }
    Upload(kind);
}

void CMapMaskEditor::Paint(const CVec2 &position, const float &radius, unsigned kind)
{
    Stamp(position, radius, kind, true);
}

void CMapMaskEditor::Erase(const CVec2 &position, const float &radius, unsigned kind)
{
    Stamp(position, radius, kind, false);
}

void CMapMaskEditor::KeepMask()
{
    m_keptWidth = m_mask->GetWidth();
    m_keptHeight = m_mask->GetHeight();
    // Zeros remain when the mask has no cells to read. Rows here are as wide as the mask, unlike
    // the 512-pixel rows of the overlays.
    m_keptMask.assign(static_cast<size_t>(m_keptWidth) * m_keptHeight * 4, 0);
    if (m_mask->GetCells() != nullptr && !m_keptMask.empty())
        m_mask->ReadDataAsRGBAImage(0, 0, m_keptWidth, m_keptHeight, m_keptMask.data(), m_keptWidth);
}

void CMapMaskEditor::AcceptChanges()
{
    // If the mask was resized elsewhere, the overlays no longer match its cells, so nothing is
    // written until RevertChanges has read the new size.
    if (m_mask->GetCells() == nullptr || m_mask->GetWidth() != m_width || m_mask->GetHeight() != m_height)
    {
        QX_PRINT("Map mask editor: the mask is %u x %u cells but the overlays show %u x %u; nothing written",
                 m_mask->GetWidth(), m_mask->GetHeight(), m_width, m_height);
        return;
    }
    std::vector<std::uint8_t> merged(kOverlayBytes, 0);
    for (unsigned kind = 0; kind < eMapMaskKind_Count; ++kind)
    {
        const std::uint8_t *pixels = m_pixels[kind].data();
        for (size_t i = 0; i < kOverlayBytes; ++i)
            merged[i] = std::max(merged[i], pixels[i]);
    }
    m_mask->SetDataFromRGBAImage(0, 0, m_width, m_height, merged.data(), kOverlaySize);
    KeepMask();
}

void CMapMaskEditor::RevertChanges()
{
    const unsigned width = m_mask->GetWidth();
    const unsigned height = m_mask->GetHeight();
    // This check must precede the read below, whose buffer holds just 512 x 512 pixels.
    if (width > static_cast<unsigned>(kOverlaySize) || height > static_cast<unsigned>(kOverlaySize))
    {
        // The overlays hold 512 x 512 cells: a larger mask (a level file can say anything) is refused, and the
        // model gets the previous mask back so that it matches what the editor shows.
        QX_PRINT("Map mask editor: a mask of %u x %u cells is larger than %d x %d; the previous mask is kept", width,
                 height, kOverlaySize, kOverlaySize);
        m_mask->InitialiseMask(m_keptWidth, m_keptHeight);
        if (m_mask->GetCells() != nullptr && !m_keptMask.empty())
            m_mask->SetDataFromRGBAImage(0, 0, m_keptWidth, m_keptHeight, m_keptMask.data(), m_keptWidth);
        return;
    }
    // The overlays and their size stay as they were when there is nothing to read.
    if (m_mask->GetCells() == nullptr || width == 0 || height == 0)
    {
        QX_PRINT("Invalid map mask data");
        return;
    }
    m_width = width;
    m_height = height;
    std::vector<std::uint8_t> image(kOverlayBytes, 0);
    m_mask->ReadDataAsRGBAImage(0, 0, width, height, image.data(), kOverlaySize);
    for (unsigned kind = 0; kind < eMapMaskKind_Count; ++kind)
    {
        std::uint8_t *pixels = Pixels(kind);
        for (size_t i = 0; i < kOverlayBytes; i += 4)
        {
            const std::uint8_t value = image[i + kind];
            pixels[i] = pixels[i + 1] = pixels[i + 2] = 0;
            pixels[i + kind] = value;
            // Alpha comes from the kind's own channel and not from the image's alpha. A cell of
            // (255, 0, 255) thus shows in overlays 0 and 2 and is fully clear in overlay 1.
            pixels[i + 3] = value;
        }
        Upload(kind);
        RebuildFrame(kind);
    }
    KeepMask();
}

// Mirrors within the mask's own width and height, not the whole 512 x 512 overlay, which would
// move the marks out of the mask. The mask itself changes only on AcceptChanges.
void CMapMaskEditor::Flip(bool vertically)
{
    const int width = static_cast<int>(m_width);
    const int height = static_cast<int>(m_height);
    for (unsigned kind = 0; kind < eMapMaskKind_Count; ++kind)
    {
        std::uint8_t *pixels = Pixels(kind);
        if (vertically)
        {
            // Going halfway swaps each pair once; a full pass would undo the flip. With 320 rows,
            // 0 swaps with 319 and 159 with 160, and an odd middle row stays put.
            for (int y = 0; y < height / 2; ++y)
            {
                for (int x = 0; x < width; ++x)
                    std::swap_ranges(pixels + PixelOffset(x, y), pixels + PixelOffset(x, y) + 4,
                                     pixels + PixelOffset(x, height - 1 - y));
            }
        }
        else
        {
            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width / 2; ++x)
                    std::swap_ranges(pixels + PixelOffset(x, y), pixels + PixelOffset(x, y) + 4,
                                     pixels + PixelOffset(width - 1 - x, y));
            }
        }
        Upload(kind);
    }
}

void CMapMaskEditor::Draw()
{
    UpdateAllMatrices();
    for (unsigned kind = 0; kind < eMapMaskKind_Count; ++kind)
    {
        // Hidden kinds and textures without an ID are left out. The others draw in kind order, so
        // water blends over the rest.
        if (!m_visible[kind] || m_textures[kind] == nullptr || m_textures[kind]->GetTextureID() == 0)
            continue;
        m_sprites[kind]->BindSpriteTexture();
        m_sprites[kind]->Render(true);
    }
}

std::array<std::uint8_t, 4> CMapMaskEditor::GetOverlayPixel(unsigned kind, int x, int y) const
{
    std::array<std::uint8_t, 4> pixel = {0, 0, 0, 0};
    // Bounds are those of the overlay and not of the mask, so cells between the mask's edge and
    // 512 can be read too.
    if (kind >= eMapMaskKind_Count || x < 0 || y < 0 || x >= kOverlaySize || y >= kOverlaySize)
        return pixel;
    std::memcpy(pixel.data(), m_pixels[kind].data() + PixelOffset(x, y), 4);
    return pixel;
}
