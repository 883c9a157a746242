#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>
#include <string>
#include <vector>

class CGameProfile;

// "AddCashMult": multiplies the money the side earns from chosen cash sources, for a number of seconds or
// rounds.
class CAddCashMultTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;
    // Puts the multiplier on the side's profile; a limit in rounds counts from the round it is fired in.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    // Ends at the time limit, or once the round reaches the end round.
    void Process(const float &dt) override;

    // The cash-source bits of the names; a name outside the list gives none.
    static std::uint32_t SourceBits(const std::vector<std::string> &names);

    std::int32_t m_durationRound = 0;
    float m_durationTime = 0.0f;
    std::int32_t m_endRound = 0; // set at FireAt when limited by rounds
    float m_elapsed = 0.0f;
    float m_multiplier = 1.0f;
    std::uint32_t m_moneySources = 0;
    CGameProfile *m_pTargetProfile = nullptr; // the profile holding the multiplier while it runs

protected:
    void OnTerminate() override;
};
