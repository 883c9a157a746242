#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstddef>
#include <vector>

class CBasePositionableObject;
class CInput;
class CPowerButton;
class CGameSystemPointers;

namespace NPanelPowers
{
inline constexpr std::size_t kSlots = 3;
inline constexpr const char *kBackground = "powers_button";
inline constexpr float kScale = 0.95f;

// A power button "Power_<flag>" for each of the first three powers of the side's loadout, at its slot,
// child of the parent and scaled 0.95; none when the side's rules disable powers.
std::vector<CPowerButton *> AddPowerButtons(CInput *input, CGameSystemPointers *side, CGameSystemPointers *opponent,
                                            CBasePositionableObject *parent, const std::array<CVec2, kSlots> &slots);
} // namespace NPanelPowers
