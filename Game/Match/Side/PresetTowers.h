#pragma once

class CTowerFactory;
class CTowerManager;
struct SPresetTower;

// The towers a level places when a match starts.
namespace PresetTowers
{
// Makes the tower "<type>.tower" at its position, not sellable, upgraded on path 0 and then on path 1 (free,
// reported; each path stops at the first upgrade refused), tinted (0, 0, 0, 64), and adds it to the manager.
// False, logged, for a type that names no definition.
bool Build(const SPresetTower &preset, CTowerFactory &factory, CTowerManager &towers);
} // namespace PresetTowers
