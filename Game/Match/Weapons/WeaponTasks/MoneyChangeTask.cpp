/*
 * Credits a single computed amount to the side's profile when fired, then terminates. DrawAmount
 * builds the amount in a fixed order: random draw times multiplier, round share, income share,
 * cap. FireAt passes the result to AddMoney.
 */
#include "Game/Match/Weapons/WeaponTasks/MoneyChangeTask.h"

#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"

CWeaponTask *CMoneyChangeTask::Clone() const
{
    return new CMoneyChangeTask(*this);
}

void CMoneyChangeTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                WeaponTaskHierarchy::SNode *const, const bool, const std::uint32_t operation)
{
    CReaderScale scale(reader, 1.0f);
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    keys.Pair("MoneyRange", m_moneyRange);
    keys.Number("MoneyMultiplier", m_moneyMultiplier);
    keys.Number("MoneyPerRound", m_moneyPerRound);
    keys.Number("MoneyEcoMult", m_moneyEcoMult);
    keys.Number("MaxMoney", m_maxMoney);
}

float CMoneyChangeTask::DrawAmount()
{
    const float low = m_moneyRange.x;
    const float high = m_moneyRange.y;
    // The multiplier acts on the draw alone. A range of 100 to 200, a draw of 0.5 and a multiplier
    // of 2 give 300; 10 per round over 5 rounds makes 350, and 0.1 of an income of 1000 makes 450.
    float amount = (low + (high - low) * DrawRandom()) * m_moneyMultiplier;
    if (m_moneyPerRound != 0.0f)
        amount = m_moneyPerRound * static_cast<float>(PlayedRounds()) + amount;
    if (m_moneyEcoMult != 0.0f)
    {
        const double income = m_pSide != nullptr && m_pSide->profile != nullptr ? m_pSide->profile->GetIncome() : 0.0;
        amount = static_cast<float>(static_cast<double>(m_moneyEcoMult) * income + static_cast<double>(amount));
    }
    // The cap bounds the whole sum from above only, so a negative amount passes unchanged. The
    // default of -1 switches it off.
    if (m_maxMoney > 0.0f && amount >= m_maxMoney)
        amount = m_maxMoney;
    return amount;
}

void CMoneyChangeTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (IsTerminated())
        return;
    // The draw comes before the profile test, so the random sequence advances equally with or
    // without a profile to credit.
    const float amount = DrawAmount();
    if (m_pSide != nullptr && m_pSide->profile != nullptr)
        m_pSide->profile->AddMoney(eMoneySource_Task, static_cast<double>(amount));
    else
        QX_PRINT("MoneyChange: no side to credit");
    Terminate();
}
