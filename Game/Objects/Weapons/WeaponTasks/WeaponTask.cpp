/*
 * Supplies what weapon tasks share: copying, a counted tower reference, one-time termination,
 * random draws and empty defaults for subclasses to override. The copy constructor and destructor
 * both go through SetTower, which keeps the tower's count balanced.
 */
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Platform/Shared/Assert.h"

#include <cmath>

CWeaponTask::~CWeaponTask()
{
    SetTower(nullptr);
}

// Lists members by hand, so a new field must be added here or clones lose it. The movement is
// cloned for each copy, while the other pointers are shared.
CWeaponTask::CWeaponTask(const CWeaponTask &other)
      : m_pSystemPointers(other.m_pSystemPointers), m_typeIndex(other.m_typeIndex), m_address(other.m_address),
        m_requestKey(other.m_requestKey), m_subtaskFilter(other.m_subtaskFilter),
        m_takeOverFromParent(other.m_takeOverFromParent), m_imageLocation(other.m_imageLocation),
        m_canSeeCamo(other.m_canSeeCamo), m_pNameTables(other.m_pNameTables), m_pWeapon(other.m_pWeapon),
        m_drawLayers(other.m_drawLayers), m_pRoundNumber(other.m_pRoundNumber), m_pSide(other.m_pSide),
        m_pMovement(other.m_pMovement ? other.m_pMovement->Clone() : nullptr), m_position(other.m_position),
        m_terminated(other.m_terminated)
{
    // SetTower releases the tower held before, so m_pTower must start null.
    SetTower(other.m_pTower);
}

void CWeaponTask::ReadJSON(JSON_PropertyReader &, const json_spirit::mObject &, WeaponTaskHierarchy::SNode *const,
                           const bool, const std::uint32_t)
{
    QXAssert(false, "Unhandled call, method must be overridden.");
}

void CWeaponTask::Process(const float &)
{
}

void CWeaponTask::SetDirection(float, float)
{
}

CVec2 CWeaponTask::GetDirection() const
{
    return CVec2(1.0f, 0.0f);
}

void CWeaponTask::FireAt(CZorb *, CVec2, CVec2)
{
}

void CWeaponTask::SetValue(float)
{
}

void CWeaponTask::Terminate()
{
    // Two limits met in one step must not undo the task twice.
    if (m_terminated)
        return;
    // Set before OnTerminate, so a nested Terminate call returns at once.
    m_terminated = true;
    OnTerminate();
}

void CWeaponTask::FireSubTasks()
{
}

void CWeaponTask::Draw()
{
}

CZorb *CWeaponTask::GetTarget() const
{
    return nullptr;
}

CZorb **CWeaponTask::GetZorbReference()
{
    return nullptr;
}

void CWeaponTask::SetTower(CBaseTower *tower)
{
    // Taken before the old reference is released, so setting the same tower again cannot drop its
    // last one.
    if (tower != nullptr)
        tower->AddRef();
    if (m_pTower != nullptr)
        m_pTower->ReleaseRef();
    m_pTower = tower;
}

float CWeaponTask::DrawRandom()
{
    if (m_pTower == nullptr)
        return 0.0f;
    constexpr float kTwoToMinus31 = 1.0f / 2147483648.0f;
    // Scales a draw to [0, 1): 1073741824, which is 2^30, gives 0.5.
    const float r = static_cast<float>(m_pTower->NextRandom()) * kTwoToMinus31;
    // Seeds within 64 of 2^31 round up to 1.0 in the conversion; a draw stays below the top of its range.
    return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}
