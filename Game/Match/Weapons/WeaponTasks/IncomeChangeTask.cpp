/*
 * Changes a side's income once and ends. FireAt draws an amount, scales it and adds it to the
 * profile, may then replace the result with a share of the opponent's income, and announces the
 * change before terminating.
 */
#include "Game/Match/Weapons/WeaponTasks/IncomeChangeTask.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/TaskMatchSides.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

CWeaponTask *CIncomeChangeTask::Clone() const
{
    return new CIncomeChangeTask(*this);
}

void CIncomeChangeTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                 WeaponTaskHierarchy::SNode *const, const bool, const std::uint32_t operation)
{
    CReaderScale scale(reader, 1.0f);
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    keys.Pair("MoneyRange", m_moneyRange);
    keys.Number("MoneyMultiplier", m_moneyMultiplier);
    keys.Number("MoneyPerRound", m_moneyPerRound);
    keys.Bool("CopyOpponentsEco", m_copyOpponentsEco);
    keys.Bool("NeverReduce", m_neverReduce);
    reader.TryRead("CopyCap", m_copyCap);
}

void CIncomeChangeTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (IsTerminated())
        return;
    const float low = m_moneyRange.x;
    const float high = m_moneyRange.y;
    // A range of 10 to 20, a draw of 0.5 and a multiplier of 2 give 15 * 2 = 30. The draw is made
    // before the side is checked, so it is used up even when there is no side.
    float change = (low + (high - low) * DrawRandom()) * m_moneyMultiplier;
    if (m_moneyPerRound > 0.0f)
        change = m_moneyPerRound * static_cast<float>(PlayedRounds()) + change;
    if (m_pSide == nullptr || m_pSide->profile == nullptr)
    {
        QX_PRINT("IncomeChange: no side to change");
        Terminate();
        return;
    }
    // The per-round part escapes MoneyMultiplier but not this factor: 5 per round over 4 rounds
    // makes 20 + 30 = 50, and a factor of 1.5 makes it 75.
    if (m_pSide->rules != nullptr)
        change = change * m_pSide->rules->m_values.bonusIncomeMul;
    CGameProfile &profile = *m_pSide->profile;
    profile.AddIncome(static_cast<double>(change));
    // Comes after AddIncome, so NeverReduce compares the copy with the income already changed.
    if (m_copyOpponentsEco)
        CopyOpponentsIncome(profile);
    if (m_pSide->eventManager != nullptr)
        m_pSide->eventManager->SendEvent(new CIncomeChangedEvent(change, CIncomeChangedEvent::kTaskKind));
    Terminate();
}

void CIncomeChangeTask::CopyOpponentsIncome(CGameProfile &profile) const
{
    STaskMatchSides sides;
    if (!sides.Find(m_pSide, "IncomeChange") || sides.opposite->profile == nullptr)
        return;
    // The multiplier doubles as the share copied: 1000 at 0.5 gives 500, and a cap of 400 cuts it
    // to 400. With NeverReduce set, an own income of 450 then stays.
    double copied = sides.opposite->profile->GetIncome() * static_cast<double>(m_moneyMultiplier);
    // The cap has no value that switches it off; a cap of 0 holds a positive copy down to 0.
    if (m_copyCap < copied)
        copied = m_copyCap;
    if (!m_neverReduce || copied >= profile.GetIncome())
        profile.SetIncome(copied);
}
