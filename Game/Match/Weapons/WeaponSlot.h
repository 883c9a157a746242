#pragma once

class CWeapon;

// One weapon place of a tower. The slot owns its weapon; its own enabled flag is the base value from which the
// tower's modifiers decide whether the weapon is active.
class CWeaponSlot
{
public:
    // The slot starts disabled.
    explicit CWeaponSlot(CWeapon *weapon = nullptr);
    ~CWeaponSlot();
    CWeaponSlot(const CWeaponSlot &) = delete;
    CWeaponSlot &operator=(const CWeaponSlot &) = delete;

    // Nothing when it is the weapon held already; otherwise clears the slot and takes the new weapon.
    void SetWeapon(CWeapon *weapon);
    // A manually fired weapon is announced as removed first, where it was announced as added; then the
    // weapon is deleted and the slot left empty. Nothing for an empty slot.
    void ClearWeapon();
    CWeapon *GetWeapon() const { return m_pWeapon; }
    // Empties the slot and hands its weapon (or null) to the caller; a manually fired weapon is announced as
    // removed, as by ClearWeapon.
    CWeapon *ReleaseWeapon();

    bool m_active = false; // the slot's own enabled flag

private:
    CWeapon *m_pWeapon;
};
