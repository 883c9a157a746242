/*
 * Turns the loadout power names of one side into buttons hung on a panel's parent object. Each
 * name becomes a flag through the side's power factory, and that flag names and configures its
 * button; the caller gets the same button pointers the parent holds as children.
 */
#include "Game/UI/Screens/Match/PanelPowerButtons.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Widgets/PowerButton.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace NPanelPowers
{
std::vector<CPowerButton *> AddPowerButtons(CInput *input, CGameSystemPointers *side, CGameSystemPointers *opponent,
                                            CBasePositionableObject *parent, const std::array<CVec2, kSlots> &slots)
{
    std::vector<CPowerButton *> buttons;
    // Rules that are absent do not block the buttons; an absent parent, side or profile gives an
    // empty list.
    if (parent == nullptr || side == nullptr || side->m_pGameProfile == nullptr ||
        (side->m_pGameRules != nullptr && side->m_pGameRules->m_values.disablePowers))
        return buttons;
    const std::vector<std::string> powers = side->m_pGameProfile->m_loadoutPowerNames;
    for (std::size_t i = 0; i < powers.size() && i < kSlots; ++i)
    {
        // Without a power factory the flag is 0, so the button is called "Power_0".
        const std::uint64_t flag =
            side->m_pPowerFactory != nullptr
                ? side->m_pPowerFactory->StringToFlag(FlagNames::kPowerTable_PowerName, powers[i])
                : 0;
        char name[40];
        // The longest name fits: 6 characters, up to 20 digits and the terminator make 27 of 40.
        std::snprintf(name, sizeof(name), "Power_%" PRIu64, flag);
        auto *button = new CPowerButton(input, name, flag, side, opponent, kBackground, false, false);
        button->CSprite::SetPosition(slots[i]);
        parent->AddChild(static_cast<CSprite *>(button));
        const CVec2 scale = button->CSprite::GetScale();
        // Multiplies the scale the button already has instead of replacing it.
        button->CSprite::SetScale(scale.x * kScale, scale.y * kScale);
        buttons.push_back(button);
    }
    return buttons;
}
} // namespace NPanelPowers
