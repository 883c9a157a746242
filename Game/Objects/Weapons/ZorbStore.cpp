/*
 * Clones the weapon: the definition first, then the capacity it adds.
 */
#include "Game/Objects/Weapons/ZorbStore.h"

CWeapon *CZorbStore::Clone() const
{
    auto *clone = new CZorbStore(GetSystemPointers());
    clone->CopyDefinitionFrom(*this);
    clone->m_capacity = m_capacity;
    return clone;
}
