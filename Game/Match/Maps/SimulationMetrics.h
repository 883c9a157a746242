#pragma once

// The screen metrics a match is simulated in. They are fixed, never the display's, so that a phone, a tablet,
// a replay and a headless test compute the same: level data are scaled by this content scale, and the
// logical screen bounds the Zorb partition. Only drawing follows the display's own metrics.
namespace SimulationMetrics
{
constexpr float kContentScale = 1.0f;
constexpr int kLogicalWidth = 480;
constexpr int kLogicalHeight = 320;
} // namespace SimulationMetrics
