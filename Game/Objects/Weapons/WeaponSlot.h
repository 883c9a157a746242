#pragma once

class CWeapon;

// One weapon place of a tower. The slot owns its weapon.
class CWeaponSlot
{
public:
    // The slot starts inactive.
    explicit CWeaponSlot(CWeapon *weapon = nullptr);
    ~CWeaponSlot();
    CWeaponSlot(const CWeaponSlot &) = delete;
    CWeaponSlot &operator=(const CWeaponSlot &) = delete;

    // Deletes the weapon held before, unless it is the same one.
    void SetWeapon(CWeapon *weapon);
    // Deletes the weapon and empties the slot; telling the tower's observers waits for the match.
    void RemoveWeapon();
    CWeapon *GetWeapon() const { return m_pWeapon; }
    // Empties the slot and hands its weapon (or null) to the caller.
    CWeapon *ReleaseWeapon();

    bool m_active = false;

private:
    CWeapon *m_pWeapon;
};
