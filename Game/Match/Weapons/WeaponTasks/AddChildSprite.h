#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <string>

class CZorb;
struct SCompoundSprite;

// "AddChildSprite": hangs a compound sprite on the firing tower for good and ends at once. Each firing adds
// one more sprite.
class CAddChildSprite : public CWeaponTask
{
public:
    static constexpr const char *kSpriteFolder = "Assets/JSON/TowerSprites/";

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    std::string m_spriteName;
    // Looked up from the name through the side's textures when fired, unless given. Not owned.
    SCompoundSprite *m_pDefinition = nullptr;
};
