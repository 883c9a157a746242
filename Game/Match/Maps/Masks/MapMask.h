#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMapMaskModifier;

// One side's placement grid: four flag bits per cell, two cells a byte (the even index in the low half),
// cell (x, y) at index x + y * width. One cell covers one unscaled board unit; the origin is the corner of
// cell (0, 0). Queries take coordinates already divided by the content scale; modifiers laid over the grid
// override the cells under them. Main thread only.
class CMapMask
{
public:
    // Cell flags.
    static constexpr std::int32_t kBlockTower = 1;
    static constexpr std::int32_t kPathTower = 2;
    static constexpr std::int32_t kWater = 4;
    static constexpr std::int32_t kUnused = 8;
    // Larger grids are refused: a board is a few hundred units a side.
    static constexpr std::uint32_t kMaxDimension = 8192;

    CMapMask();
    ~CMapMask();
    CMapMask(const CMapMask &) = delete;
    CMapMask &operator=(const CMapMask &) = delete;

    // Sizes the grid and clears every cell. A zero or oversized dimension is logged and changes nothing.
    void InitialiseMask(const unsigned &width, const unsigned &height);
    void Clear();

    // Not owned; null is ignored. Queries ask the modifiers in the order added.
    void AddModifier(CMapMaskModifier *modifier);
    void RemoveModifier(CMapMaskModifier *modifier);

    // Rectangles are left, right, bottom, top. The deciding modifier, when one decided, is written to
    // decider. Footprints that leave the grid, and a mask without cells, answer false.
    bool HasAnyFlagInRect(const float (&rect)[4], std::int32_t flags, CMapMaskModifier **decider = nullptr) const;
    bool HasAnyFlagInCircle(const CVec2 &centre, float radius, std::int32_t flags,
                            CMapMaskModifier **decider = nullptr) const;
    bool HasFlagInEveryCellOfRect(const float (&rect)[4], std::int32_t flags,
                                  CMapMaskModifier **decider = nullptr) const;
    bool HasFlagInEveryCellOfCircle(const CVec2 &centre, float radius, std::int32_t flags,
                                    CMapMaskModifier **decider = nullptr) const;

    // RGBA pixels (red flag 1, green 2, blue 4, alpha 8) of the region from (x, y), cut at the grid's edge;
    // stride is in pixels.
    void ReadDataAsRGBAImage(unsigned x, unsigned y, unsigned width, unsigned height, std::uint8_t *pixels,
                             unsigned stride) const;
    // A channel above 10 sets its flag.
    void SetDataFromRGBAImage(unsigned x, unsigned y, unsigned width, unsigned height, const std::uint8_t *pixels,
                              unsigned stride);

    std::uint8_t GetCell(unsigned x, unsigned y) const;
    void SetCell(unsigned x, unsigned y, std::uint8_t flags);

    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    std::uint32_t GetByteCount() const { return m_byteCount; }
    const std::uint8_t *GetCells() const { return m_cells.get(); }
    std::uint8_t *GetCells() { return m_cells.get(); }
    const CVec2 &GetOrigin() const { return m_origin; }
    void SetOrigin(const CVec2 &origin) { m_origin = origin; }
    const std::vector<CMapMaskModifier *> &GetModifiers() const { return m_modifiers; }

private:
    // Cells from first to last column and row, both included.
    struct SFootprint
    {
        std::int64_t firstColumn = 0;
        std::int64_t lastColumn = -1;
        std::int64_t firstRow = 0;
        std::int64_t lastRow = -1;
    };

    // False when the footprint does not lie on the grid (or cannot be computed).
    bool RectFootprint(const float (&rect)[4], SFootprint &footprint) const;
    bool CircleFootprint(const CVec2 &centre, float radius, SFootprint &footprint) const;
    std::uint8_t CellAt(std::int64_t column, std::int64_t row) const;
    // any: whether some footprint cell shares a bit with flags; otherwise whether every one does.
    template <class InFootprint>
    bool ScanCells(const SFootprint &cells, std::int32_t flags, bool any, InFootprint inFootprint) const;
    bool RectQuery(const float (&rect)[4], std::int32_t flags, bool any, CMapMaskModifier **decider) const;
    bool CircleQuery(const CVec2 &centre, float radius, std::int32_t flags, bool any, CMapMaskModifier **decider) const;

    std::unique_ptr<std::uint8_t[]> m_cells;
    std::uint32_t m_byteCount = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    CVec2 m_origin;
    std::vector<CMapMaskModifier *> m_modifiers; // not owned
};
