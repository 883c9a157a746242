/*
 * Carries a text with its font and colour, copied whole by Clone.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/RGBA.h"

#include <string>

// "TextEffect": shows a floating text.
class CTextEffectTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::string m_text;
    std::string m_font;
    // Opaque white unless set.
    CRGBA m_colour {255, 255, 255, 255};
};
