#pragma once

#include <cstdint>

class CTaskKeyReader;
class CVec2;
class CWeaponTask;

// The task classes by type index and the keys the weapon factory reads for each type.
namespace WeaponTaskKeys
{
// A new task of the type's class with its defaults; null for a type without a class.
CWeaponTask *CreateTask(std::uint32_t type);
// Reads the type's keys into the task (of the type's class); false for the types whose class reads its own.
bool ReadKeysOfType(CTaskKeyReader &keys, CWeaponTask &task, std::uint32_t type);
// The angle atan2(y, x) of an offset, in radians in [0, 2 pi).
float AngleOf(const CVec2 &offset);
}
