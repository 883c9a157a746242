/*
 * Runs a money multiplier on the firing side's profile. Definition keys become a mask of source
 * bits, FireAt hands mask and multiplier to the profile, Process watches the two limits, and
 * OnTerminate takes the multiplier off again. The stored profile pointer links these steps: while
 * it is set the multiplier is in place, so a second firing does nothing and the removal happens
 * once.
 */
#include "Game/Match/Weapons/WeaponTasks/AddCashMultTask.h"

#include "Game/Profile/GameProfile.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/TaskMatchSides.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <array>
#include <string_view>

namespace
{
// Bit i belongs to the i-th name.
constexpr std::array<std::string_view, 10> kCashSources = {"Debug",   "SellTower",       "IncomeTick", "Task",
                                                            "Tax",     "PerPop",          "PerLeak",    "FarmCollectable",
                                                            "PerRound", "Tutorial"};
// Wider than the ten names: bits 10 to 15 have no name here, so a blacklist leaves them set.
// Blacklisting Debug and Tax (bits 0 and 4, 0x11) gives 0xFFEE.
constexpr std::uint32_t kEverySource = 0xFFFF;
}

CWeaponTask *CAddCashMultTask::Clone() const
{
    return new CAddCashMultTask(*this);
}

std::uint32_t CAddCashMultTask::SourceBits(const std::vector<std::string> &names)
{
    std::uint32_t bits = 0;
    for (const std::string &name : names)
    {
        for (std::size_t n = 0; n < kCashSources.size(); ++n)
        {
            if (kCashSources[n] == name)
                bits |= 1u << n;
        }
    }
    return bits;
}

void CAddCashMultTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                 WeaponTaskHierarchy::SNode *const, const bool existing,
                                 const std::uint32_t operation)
{
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    keys.Duration(m_durationRound, m_durationTime, existing);
    keys.Number("Multiplier", m_multiplier);
    std::vector<std::string> names;
    if (keys.Texts("MoneySourceBlacklist", names))
        m_moneySources = kEverySource & ~SourceBits(names);
    names.clear();
    // A whitelist replaces a blacklist of the same definition.
    if (keys.Texts("MoneySourceWhitelist", names))
        m_moneySources = SourceBits(names);
}

void CAddCashMultTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (IsTerminated() || m_pTargetProfile != nullptr)
        return;
    // The end round is taken now, so a copy fired later ends later.
    if (m_durationRound > 0)
        m_endRound = GetCurrentRound() + m_durationRound;
    STaskMatchSides sides;
    if (!sides.Find(m_pSide, "AddCashMult") || sides.own->profile == nullptr)
        return;
    m_pTargetProfile = sides.own->profile;
    m_pTargetProfile->AddMoneyMultiplier(m_moneySources, m_multiplier);
}

void CAddCashMultTask::Process(const float &dt)
{
    if (IsTerminated())
        return;
    m_elapsed += dt;
    // Both limits may be set, and the first one reached ends the task. A limit of 0 is off; with
    // both off, Process does not end the task.
    if (m_durationTime > 0.0f && m_elapsed >= m_durationTime)
        Terminate();
    // At or past the end round: a round skipped in one step still ends it.
    if (m_endRound >= 1 && GetCurrentRound() >= m_endRound)
        Terminate();
}

void CAddCashMultTask::OnTerminate()
{
    if (m_pTargetProfile == nullptr)
        return;
    // The removal passes the same mask and multiplier as the addition, so neither may change while
    // the multiplier runs.
    m_pTargetProfile->RemoveMoneyMultiplier(m_moneySources, m_multiplier);
    m_pTargetProfile = nullptr;
}
