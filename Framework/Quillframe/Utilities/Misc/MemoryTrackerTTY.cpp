/*
 * Formats the already split figures separately from printing them, so the text can be had without
 * output; puts adds the line break that the format leaves out.
 */
#include "Utilities/Misc/MemoryTrackerTTY.h"

#include "Utilities/Strings/StringHelper.h"

#include <cstdio>

std::string CMemoryTrackerTTY::FormatReport(const SMemoryFigure &ram, const SMemoryFigure &texture)
{
    return StringHelper::Format("MemoryTracker: RAM (%uMB %uKB %uB) TEX (%uMB %uKB %uB)", ram.megabytes,
                                ram.kilobytes, ram.bytes, texture.megabytes, texture.kilobytes, texture.bytes);
}

void CMemoryTrackerTTY::MemoryReport(const SMemoryFigure &ram, const SMemoryFigure &texture)
{
    std::puts(FormatReport(ram, texture).c_str());
}
