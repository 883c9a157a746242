/*
 * Stores four flag bits per grid cell and answers whether some cell, or every cell, under a
 * rectangle or circle shares a bit with the asked flags. A query first turns the shape into a
 * range of columns and rows, and a shape that does not fit the grid is answered false before a
 * modifier is asked. The modifiers then speak in the order they were added, and the first that
 * decides ends the query; the packed cells are scanned only when none does. Until InitialiseMask
 * has sized the grid, queries answer false and cell writes do nothing.
 */
#include "Game/Match/Maps/Masks/MapMask.h"

#include "Game/Match/Maps/Masks/MapMaskModifier.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Past this a coordinate cannot name a cell of any grid, and the cut would not fit an integer.
constexpr float kFarCoordinate = 1.0e9f;

constexpr std::uint8_t kLowHalf = 0x0F;
constexpr unsigned kHighShift = 4;
constexpr std::uint8_t kChannelThreshold = 10;
constexpr std::uint8_t kChannelOn = 255;

// Towards zero; false for values no grid can hold (and NaN).
bool Cut(float value, std::int64_t &out)
{
    // The comparison is negated so that NaN, which fails every such comparison, is refused with
    // the large values and does not reach the integer conversion.
    if (!(std::fabs(value) < kFarCoordinate))
        return false;
    out = static_cast<std::int64_t>(std::trunc(value));
    return true;
}

// cut(cut(value) - origin)
bool CutToCell(float value, float origin, std::int64_t &out)
{
    std::int64_t whole = 0;
    // Cutting twice differs from cutting the difference once: value 7.9 with origin 2.5 gives 7 -
    // 2.5 = 4.5 and so cell 4, where 7.9 - 2.5 = 5.4 would give 5.
    return Cut(value, whole) && Cut(static_cast<float>(whole) - origin, out);
}

// Returns false, with answer and decider untouched, when no modifier settles the question; the
// caller then goes on to the cells.
template <class Query>
bool AskModifiers(const std::vector<CMapMaskModifier *> &modifiers, std::int32_t flags, bool any, Query query,
                  bool &answer, CMapMaskModifier **decider)
{
    for (CMapMaskModifier *modifier : modifiers)
    {
        // Any-cell: a sharing modifier that meets the footprint says yes, any covering one says no.
        // Every-cell: a sharing modifier that covers it says yes, any meeting one says no.
        const bool shares = (modifier->GetFlags() & flags) != 0;
        const bool meets = query(*modifier, false);
        const bool covers = query(*modifier, true);
        const bool yes = shares && (any ? meets : covers);
        // A modifier without the flag that covers only part of the footprint leaves the any-cell
        // question open, so the next modifier is asked.
        if (yes || (any ? covers : meets))
        {
            answer = yes;
            if (decider != nullptr)
                *decider = modifier;
            return true;
        }
    }
    return false;
}
} // namespace

CMapMask::CMapMask() = default;

CMapMask::~CMapMask() = default;

void CMapMask::InitialiseMask(const unsigned &width, const unsigned &height)
{
    if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension)
    {
        QX_PRINT("Invalid dimension size (%d, %d)", static_cast<int>(width), static_cast<int>(height));
        return;
    }
    // At an unchanged size the buffer is kept and pointers from GetCells stay good; a new size
    // replaces the buffer and ends them.
    if (width != m_width || height != m_height || !m_cells)
    {
        // Rounded up so that an odd cell count gets a byte for its last cell: 3 x 3 is 9 cells in
        // 5 bytes. The largest grid takes 33554432 bytes, which fits the 32-bit count.
        const std::uint32_t bytes = static_cast<std::uint32_t>((static_cast<std::uint64_t>(width) * height + 1) / 2);
        m_cells = std::make_unique<std::uint8_t[]>(bytes);
        m_byteCount = bytes;
        m_width = width;
        m_height = height;
    }
    Clear();
}

void CMapMask::Clear()
{
    if (m_cells)
        std::memset(m_cells.get(), 0, m_byteCount);
}

void CMapMask::AddModifier(CMapMaskModifier *modifier)
{
    if (modifier != nullptr)
        m_modifiers.push_back(modifier);
}

void CMapMask::RemoveModifier(CMapMaskModifier *modifier)
{
    // One entry goes per call, so a modifier added twice needs two removals. The others keep their
    // order, which decides who answers first.
    const auto found = std::find(m_modifiers.begin(), m_modifiers.end(), modifier);
    if (found != m_modifiers.end())
        m_modifiers.erase(found);
}

// Unchecked: callers hold column and row to the grid first. With width 5, cell (1, 2) has index 11
// and sits in the high half of byte 5.
std::uint8_t CMapMask::CellAt(std::int64_t column, std::int64_t row) const
{
    const std::uint64_t index = static_cast<std::uint64_t>(column) + static_cast<std::uint64_t>(row) * m_width;
    const std::uint8_t byte = m_cells[index / 2];
    return (index % 2 == 0) ? (byte & kLowHalf) : static_cast<std::uint8_t>(byte >> kHighShift);
}

std::uint8_t CMapMask::GetCell(unsigned x, unsigned y) const
{
    if (!m_cells || x >= m_width || y >= m_height)
        return 0;
    return CellAt(x, y);
}

void CMapMask::SetCell(unsigned x, unsigned y, std::uint8_t flags)
{
    if (!m_cells || x >= m_width || y >= m_height)
        return;
    const std::uint64_t index = static_cast<std::uint64_t>(x) + static_cast<std::uint64_t>(y) * m_width;
    std::uint8_t &byte = m_cells[index / 2];
    // The neighbour in the same byte keeps its bits, and only the low four bits of flags are
    // stored.
    if (index % 2 == 0)
        byte = static_cast<std::uint8_t>((byte & ~kLowHalf) | (flags & kLowHalf));
    else
        byte = static_cast<std::uint8_t>((byte & kLowHalf) | ((flags & kLowHalf) << kHighShift));
}

bool CMapMask::RectFootprint(const float (&rect)[4], SFootprint &footprint) const
{
    if (!m_cells)
        return false;
    if (!CutToCell(rect[0], m_origin.x, footprint.firstColumn) || !CutToCell(rect[1], m_origin.x, footprint.lastColumn) ||
        !CutToCell(rect[2], m_origin.y, footprint.firstRow) || !CutToCell(rect[3], m_origin.y, footprint.lastRow))
        return false;
    // Testing the first cells against 0 and the last against the size is enough only for an
    // ordered rectangle, left up to right and bottom up to top.
    return footprint.firstColumn >= 0 && footprint.firstRow >= 0 && footprint.lastColumn < m_width &&
           footprint.lastRow < m_height;
}

bool CMapMask::CircleFootprint(const CVec2 &centre, float radius, SFootprint &footprint) const
{
    if (!m_cells)
        return false;
    std::int64_t cx = 0;
    std::int64_t cy = 0;
    // Unlike for rectangles, the origin comes off before the first cut, and the radius is applied
    // to the cut centre: 10.7 with radius 2.5 becomes 10, then 7.5 and 12.5, so columns 7 to 12.
    if (!Cut(centre.x - m_origin.x, cx) || !Cut(centre.y - m_origin.y, cy))
        return false;
    if (!Cut(static_cast<float>(cx) - radius, footprint.firstColumn) ||
        !Cut(radius + static_cast<float>(cx), footprint.lastColumn) ||
        !Cut(static_cast<float>(cy) - radius, footprint.firstRow) || !Cut(radius + static_cast<float>(cy), footprint.lastRow))
        return false;
    return footprint.firstColumn >= 0 && footprint.firstRow >= 0 && footprint.lastColumn < m_width &&
           footprint.lastRow < m_height;
}

template <class InFootprint>
bool CMapMask::ScanCells(const SFootprint &cells, std::int32_t flags, bool any, InFootprint inFootprint) const
{
    for (std::int64_t row = cells.firstRow; row <= cells.lastRow; ++row)
    {
        for (std::int64_t column = cells.firstColumn; column <= cells.lastColumn; ++column)
        {
            if (!inFootprint(column, row))
                continue;
            const bool shares = (CellAt(column, row) & flags) != 0;
            // One test stops both questions early: any ends with true at the first sharing cell,
            // every ends with false at the first cell that shares nothing.
            if (shares == any)
                return any;
        }
    }
    // Also the answer when inFootprint accepts no cell: false for any, true for every.
    return !any;
}

bool CMapMask::RectQuery(const float (&rect)[4], std::int32_t flags, bool any, CMapMaskModifier **decider) const
{
    SFootprint cells;
    // Runs before the modifiers, so one that reaches over the grid's edge cannot answer for a
    // footprint that leaves the grid.
    if (!RectFootprint(rect, cells))
        return false;
    bool answer = false;
    const auto query = [&rect](const CMapMaskModifier &m, bool covers) {
        return covers ? m.ContainsRect(rect) : m.IntersectsRect(rect);
    };
    if (AskModifiers(m_modifiers, flags, any, query, answer, decider))
        return answer;
    return ScanCells(cells, flags, any, [](std::int64_t, std::int64_t) { return true; });
}

bool CMapMask::CircleQuery(const CVec2 &centre, float radius, std::int32_t flags, bool any,
                           CMapMaskModifier **decider) const
{
    SFootprint cells;
    if (!CircleFootprint(centre, radius, cells))
        return false;
    bool answer = false;
    const auto query = [&centre, radius](const CMapMaskModifier &m, bool covers) {
        return covers ? m.ContainsCircle(centre, radius) : m.IntersectsCircle(centre, radius);
    };
    if (AskModifiers(m_modifiers, flags, any, query, answer, decider))
        return answer;
    // The cell's corner is measured, not its middle.
    const float fx = centre.x - m_origin.x;
    const float fy = centre.y - m_origin.y;
    const float limit = radius * radius;
    // Distances run from the uncut centre, though the range came from the cut one. For centre
    // (10.7, 10) and radius 2.5, column 8 on row 10 is in the range but 2.7 away, so it is
    // skipped.
    return ScanCells(cells, flags, any, [fx, fy, limit](std::int64_t column, std::int64_t row) {
        const float dx = static_cast<float>(column) - fx;
        const float dy = static_cast<float>(row) - fy;
        return dx * dx + dy * dy <= limit;
    });
}

bool CMapMask::HasAnyFlagInRect(const float (&rect)[4], std::int32_t flags, CMapMaskModifier **decider) const
{
    return RectQuery(rect, flags, true, decider);
}

bool CMapMask::HasFlagInEveryCellOfRect(const float (&rect)[4], std::int32_t flags, CMapMaskModifier **decider) const
{
    return RectQuery(rect, flags, false, decider);
}

bool CMapMask::HasAnyFlagInCircle(const CVec2 &centre, float radius, std::int32_t flags, CMapMaskModifier **decider) const
{
    return CircleQuery(centre, radius, flags, true, decider);
}

bool CMapMask::HasFlagInEveryCellOfCircle(const CVec2 &centre, float radius, std::int32_t flags,
                                          CMapMaskModifier **decider) const
{
    return CircleQuery(centre, radius, flags, false, decider);
}

void CMapMask::ReadDataAsRGBAImage(unsigned x, unsigned y, unsigned width, unsigned height, std::uint8_t *pixels,
                                   unsigned stride) const
{
    if (pixels == nullptr || !m_cells)
    {
        QX_PRINT("Invalid map mask data");
        return;
    }
    // The counters are 64 bits wide, so y + a and x + c cannot wrap. Pixels for cells past the
    // grid's edge are left as they were.
    for (std::uint64_t a = 0; a < height && y + a < m_height; ++a)
    {
        for (std::uint64_t c = 0; c < width && x + c < m_width; ++c)
        {
            const std::uint8_t cell = CellAt(static_cast<std::int64_t>(x + c), static_cast<std::int64_t>(y + a));
            // The buffer starts at the region's corner, not the grid's. A cell of 5 is written as
            // 255, 0, 255, 0.
            std::uint8_t *pixel = pixels + (c + a * stride) * 4;
            for (unsigned channel = 0; channel < 4; ++channel)
                pixel[channel] = (cell & (1u << channel)) != 0 ? kChannelOn : 0;
        }
    }
}

void CMapMask::SetDataFromRGBAImage(unsigned x, unsigned y, unsigned width, unsigned height, const std::uint8_t *pixels,
                                    unsigned stride)
{
    if (pixels == nullptr || !m_cells)
    {
        QX_PRINT("Invalid map mask data");
        return;
    }
    for (std::uint64_t a = 0; a < height && y + a < m_height; ++a)
    {
        for (std::uint64_t c = 0; c < width && x + c < m_width; ++c)
        {
            const std::uint8_t *pixel = pixels + (c + a * stride) * 4;
            // Built up from 0, so a channel at or below the threshold clears the flag the cell
            // had: 10 gives off, 11 gives on.
            std::uint8_t cell = 0;
            for (unsigned channel = 0; channel < 4; ++channel)
                if (pixel[channel] > kChannelThreshold)
                    cell = static_cast<std::uint8_t>(cell | (1u << channel));
            SetCell(static_cast<unsigned>(x + c), static_cast<unsigned>(y + a), cell);
        }
    }
}
