#pragma once

#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CMapMask;
class CSprite;
class CTexture;

// The mask kinds the editor paints, each with its overlay colour channel and its mask flag.
enum eMapMaskKind : unsigned
{
    eMapMaskKind_BlockTower = 0, // red, flag 1
    eMapMaskKind_PathTower = 1,  // green, flag 2
    eMapMaskKind_Water = 2,      // blue, flag 4
    eMapMaskKind_Count = 3,
};

// The editable view of one map side's placement mask: per kind an overlay texture of 512 x 512 pixels, one pixel
// per mask cell, whose pixels the editor keeps and re-uploads when they change. Brush marks, erasing and flips
// change only the overlays; AcceptChanges writes them into the mask and RevertChanges rebuilds them from it. A
// mask larger than the overlays is refused and the previous one kept. Main thread only.
class CMapMaskEditor : public CBasePositionableObject
{
public:
    static constexpr int kOverlaySize = 512;
    static constexpr float kDefaultBrushRadius = 10.0f;
    // The size a new editor gives its mask.
    static constexpr unsigned kInitialWidth = 240;
    static constexpr unsigned kInitialHeight = 320;

    explicit CMapMaskEditor(CMapMask &mask);
    ~CMapMaskEditor() override;
    CMapMaskEditor(const CMapMaskEditor &) = delete;
    CMapMaskEditor &operator=(const CMapMaskEditor &) = delete;

    void ResetOverlays();
    void PaintBlockTower(const CVec2 &position, const float &radius) { Paint(position, radius, 0); }
    void EraseBlockTower(const CVec2 &position, const float &radius) { Erase(position, radius, 0); }
    void PaintPathTower(const CVec2 &position, const float &radius) { Paint(position, radius, 1); }
    void ErasePathTower(const CVec2 &position, const float &radius) { Erase(position, radius, 1); }
    void PaintWater(const CVec2 &position, const float &radius) { Paint(position, radius, 2); }
    void EraseWater(const CVec2 &position, const float &radius) { Erase(position, radius, 2); }
    // One brush mark of radius cells around the screen position; erasing clears the same cells.
    void Paint(const CVec2 &position, const float &radius, unsigned kind);
    void Erase(const CVec2 &position, const float &radius, unsigned kind);
    void AcceptChanges();
    void RevertChanges();
    void FlipHorizontally() { Flip(false); }
    void FlipVertically() { Flip(true); }
    void Draw();

    // The overlay pixel of a cell (RGBA); zeros outside the overlay.
    std::array<std::uint8_t, 4> GetOverlayPixel(unsigned kind, int x, int y) const;
    // Re-uploads asked for the kind's texture since construction.
    int GetUploadCount(unsigned kind) const { return kind < eMapMaskKind_Count ? m_uploads[kind] : 0; }
    CTexture *GetTexture(unsigned kind) const { return kind < eMapMaskKind_Count ? m_textures[kind] : nullptr; }
    CSprite *GetSprite(unsigned kind) const { return kind < eMapMaskKind_Count ? m_sprites[kind].get() : nullptr; }
    // The mask size the overlays show.
    unsigned GetWidth() const { return m_width; }
    unsigned GetHeight() const { return m_height; }

    static float Scale();

    // While one is alive, brush marks re-upload their overlay once, when it ends (a path brush stamps
    // hundreds of marks in one frame).
    class CUploadBatch
    {
    public:
        explicit CUploadBatch(CMapMaskEditor &editor);
        ~CUploadBatch();
        CUploadBatch(const CUploadBatch &) = delete;
        CUploadBatch &operator=(const CUploadBatch &) = delete;

    private:
        CMapMaskEditor &m_editor;
    };

    float m_brushRadius = kDefaultBrushRadius;
    bool m_visible[eMapMaskKind_Count] = {true, true, true};

private:
    // The cells of a brush mark, clamped to the mask: false when it has none.
    bool MarkBlock(const CVec2 &position, float radius, double &cx, double &cy, int (&block)[4]) const;
    void Stamp(const CVec2 &position, float radius, unsigned kind, bool set);
    void Flip(bool vertically);
    void Upload(unsigned kind);
    void RebuildFrame(unsigned kind);
    // Copies the mask as it is now, to put back when a larger one is refused.
    void KeepMask();
    std::uint8_t *Pixels(unsigned kind) { return m_pixels[kind].data(); }

    CMapMask *m_mask;
    std::vector<std::uint8_t> m_pixels[eMapMaskKind_Count];
    CTexture *m_textures[eMapMaskKind_Count] = {nullptr, nullptr, nullptr};
    std::unique_ptr<CSprite> m_sprites[eMapMaskKind_Count];
    SSpriteInfo m_frames[eMapMaskKind_Count];
    int m_uploads[eMapMaskKind_Count] = {0, 0, 0};
    int m_batches = 0;
    bool m_pendingUpload[eMapMaskKind_Count] = {false, false, false};
    unsigned m_width = 0;
    unsigned m_height = 0;
    // The last mask that fitted, as RGBA rows of its own width.
    std::vector<std::uint8_t> m_keptMask;
    unsigned m_keptWidth = 0;
    unsigned m_keptHeight = 0;
};
