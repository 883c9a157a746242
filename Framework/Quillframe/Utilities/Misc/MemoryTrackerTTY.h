#pragma once

#include "Utilities/Misc/MemoryTracker.h"

#include <string>

// Prints each memory report as one line on standard output.
class CMemoryTrackerTTY : public IMemoryTrackerListener
{
public:
    void MemoryReport(const SMemoryFigure &ram, const SMemoryFigure &texture) override;

    // "MemoryTracker: RAM (1MB 2KB 3B) TEX (...)".
    static std::string FormatReport(const SMemoryFigure &ram, const SMemoryFigure &texture);
};
