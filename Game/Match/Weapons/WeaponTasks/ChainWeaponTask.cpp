/*
 * Runs a chain of hops as a queue of SChainJump records and draws its path as textured lines.
 * FireAt hits the first Zorb, and HitZorb starts the children and queues a record; Process ages
 * the records and passes the due ones to Jump, which picks the next Zorb and calls HitZorb again.
 * When the queue is empty the state turns to fading, and Process runs m_fadeTimer down to the end
 * of the task. m_boltLines owns the lines that records point to, so a line must not be removed
 * while a record is pending.
 */
#include "Game/Match/Weapons/WeaponTasks/ChainWeaponTask.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ThickLines.h"
#include "Graphics/Sprites/Sprite.h"

#include <algorithm>

namespace
{
constexpr const char *kBoltSheet = "InGame";
constexpr const char *kBoltFrame = "raziri_apprentice_lightning";
constexpr std::uint64_t kCamoStatus = 0x800;
constexpr float kBoltHalfWidth = 4.0f;
constexpr float kJitterMinSquaredLength = 200.0f;
constexpr std::uint32_t kJitterSpan = 12;
constexpr float kJitterOffset = 6.0f;
constexpr float kFullAlpha = 255.0f;
const CVec2 kChildDirection(1.0f, 1.0f);
}

CChainWeaponTask::CChainWeaponTask() = default;

// Copies the three settings and nothing else: m_childTasks holds owning raw pointers, and sharing
// them would delete each template twice.
CChainWeaponTask::CChainWeaponTask(const CChainWeaponTask &other)
      : CWeaponTask(other), m_numPersists(other.m_numPersists), m_numJumps(other.m_numJumps),
        m_cutOffDistance(other.m_cutOffDistance)
{
}

// The templates themselves are not started, only clones of them, so they are still this task's to
// delete.
CChainWeaponTask::~CChainWeaponTask()
{
    for (CWeaponTask *task : m_childTasks)
        delete task;
}

CWeaponTask *CChainWeaponTask::Clone() const
{
    return new CChainWeaponTask(*this);
}

void CChainWeaponTask::FireAt(CZorb *target, CVec2 position, CVec2)
{
    m_markId = CProjectile::NextId(m_pSide);
    if (target == nullptr)
    {
        Terminate();
        return;
    }
    CreateChildTasks(m_childTasks);
    m_state = kJumping;
    m_fadeTimer = kFadeTime;
    CTextureManager *textures = m_pSide != nullptr ? m_pSide->textures : nullptr;
    m_boltSprite = std::make_unique<CSprite>(textures != nullptr ? textures->GetSpriteInfoPtr(kBoltSheet, kBoltFrame)
                                                                 : nullptr);
    // Each pass makes a separate bolt with its own record, but the children start in the first
    // pass alone because WasHit is true afterwards. With m_numPersists at 0 nothing is queued and
    // the next Process goes straight to fading.
    for (std::int32_t i = 0; i < m_numPersists; ++i)
        HitZorb(target, nullptr, position);
}

bool CChainWeaponTask::WasHit(const CZorb &zorb) const
{
    return std::find(m_hitZorbIds.begin(), m_hitZorbIds.end(), zorb.GetId()) != m_hitZorbIds.end();
}

void CChainWeaponTask::HitZorb(CZorb *zorb, SChainJump *from, CVec2 start)
{
    if (zorb == nullptr)
        return;
    const CVec2 at = zorb->GetPosition();
    // Guards the children and the marks, not the record below: a repeated hit on the same Zorb
    // still queues another hop, which is how the chain branches.
    if (!WasHit(*zorb))
    {
        for (const CWeaponTask *task : m_childTasks)
            StartChildTask(task->Clone(), zorb, at, kChildDirection);
        if (!zorb->IsVAROClass())
            zorb->m_hitList.Add(m_markId);
        m_hitZorbIds.push_back(zorb->GetId());
    }
    // The first hit takes the full m_numJumps, later ones what Jump has left in the record they
    // come from. A budget of 0 still gets a record; -1 does not.
    const std::int32_t budget = from != nullptr ? from->jumpsLeft : m_numJumps;
    if (budget < 0)
        return;
    auto record = std::make_unique<SChainJump>();
    record->jumpsLeft = budget;
    record->position = at;
    if (from != nullptr)
    {
        // Records made by a hop share the bolt they came from. Jump has already added the new
        // segment, so the vertices are rebuilt here.
        record->line = from->line;
        if (record->line != nullptr)
            record->line->BuildVertices();
    }
    else
    {
        auto line = std::make_unique<CThickLines>(CVec2(), CRGBA(255, 255, 255, 255));
        if (m_boltSprite != nullptr)
        {
            line->SetTexture(m_boltSprite->GetTexture());
            line->m_spriteInfo = m_boltSprite->GetSpriteInfo();
        }
        AddBoltSegment(line.get(), start, at);
        line->BuildVertices();
        record->line = line.get();
        m_boltLines.push_back(std::move(line));
    }
    m_pendingJumps.push_back(std::move(record));
}

void CChainWeaponTask::Jump(SChainJump *jump)
{
    if (jump == nullptr || m_pWeapon == nullptr)
    {
        Terminate();
        return;
    }
    CZorbManager *manager = m_pSide != nullptr ? m_pSide->zorbManager : nullptr;
    if (manager == nullptr)
        return;
    CZorbTargetingFilter filter;
    if (m_pWeapon->m_pTargetingFilter != nullptr)
        filter = *m_pWeapon->m_pTargetingFilter;
    if (!CanSeeCamo())
        filter.AddEntry({CZorbTargetingFilter::kKindStatusEffects, kCamoStatus, STargetingFilterEntry::kExclude});
    std::vector<CZorb *> candidates;
    {
        const CZorbFilterScope scope(*manager, &filter);
        manager->GetZorbsInRange(jump->position.x, jump->position.y, m_cutOffDistance, candidates);
    }
    CZorb *choice = nullptr;
    // There is no break, so the last match in the manager's order wins, not the nearest. A Zorb is
    // ruled out by this task's id list or by the mark in its own hit list.
    for (CZorb *candidate : candidates)
    {
        if (!WasHit(*candidate) && !candidate->IsInHitList(m_markId))
            choice = candidate;
    }
    if (choice == nullptr)
        return;
    if (jump->line != nullptr && !jump->line->GetPoints().empty())
    {
        // The segment continues from the bolt's last point, which may differ from the record's
        // position once another record has extended the same bolt.
        const CThickLines::SPoint &last = jump->line->GetPoints().back();
        AddBoltSegment(jump->line, CVec2(last.x, last.y), choice->GetPosition());
    }
    // The budget drops before each hit, so sibling records differ. With m_numJumps at 2, a record
    // of budget 2 yields records of 1 and 0; the one of 1 yields a single record of 0, and the one
    // of 0 hits its Zorb but queues nothing.
    for (std::int32_t i = 0; i < m_numJumps; ++i)
    {
        --jump->jumpsLeft;
        HitZorb(choice, jump, CVec2());
    }
}

float CChainWeaponTask::DrawJitter()
{
    CBaseTower *tower = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr;
    if (tower == nullptr)
        return 0.0f;
    // The remainder runs from 0 to 11 and is made a float before 6 is taken off, so the result can
    // go below zero.
    return static_cast<float>(tower->NextRandom() % kJitterSpan) - kJitterOffset;
}

void CChainWeaponTask::AddBoltSegment(CThickLines *line, CVec2 start, CVec2 end)
{
    if (line == nullptr)
        return;
    line->AddPoint(start, kBoltHalfWidth);
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    // Offsets of 9 and 12 give 225 and get middle points; 10 and 9 give 181 and stay straight. A
    // long segment draws four numbers from the tower, x before y for each point, so changing their
    // count or order changes what the tower's later draws return.
    if (dx * dx + dy * dy >= kJitterMinSquaredLength)
    {
        for (int i = 1; i <= 2; ++i)
        {
            const float share = static_cast<float>(i);
            CVec2 point(start.x + dx * share / 3.0f, start.y + dy * share / 3.0f);
            point.x += DrawJitter();
            point.y += DrawJitter();
            line->AddPoint(point, kBoltHalfWidth);
        }
    }
    line->AddPoint(end, kBoltHalfWidth);
}

void CChainWeaponTask::Process(const float &dt)
{
    if (m_state == kJumping)
    {
        // By index: hops made during the walk are visited in it too.
        for (std::size_t i = 0; i < m_pendingJumps.size();)
        {
            SChainJump *jump = m_pendingJumps[i].get();
            jump->timer += dt;
            if (jump->timer > kHopDelay)
            {
                // Jump may append to m_pendingJumps and move its storage, but the records are held
                // by pointer and new ones go to the end, so both jump and index i still name this
                // record for the erase. New records age in the same walk: with a step of 0.06 s
                // they are due at once, and a whole chain can run in one step.
                Jump(jump);
                m_pendingJumps.erase(m_pendingJumps.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
        if (m_pendingJumps.empty())
            m_state = kFading;
        return;
    }
    m_fadeTimer -= dt;
    if (m_fadeTimer <= 0.0f)
        Terminate();
}

void CChainWeaponTask::Draw()
{
    // The timer stays at kFadeTime while hops are pending, so bolts are opaque until fading
    // starts; at 0.325 s left alpha is 127. The clamps keep the value within what a std::uint8_t
    // can hold.
    const float share = std::max(m_fadeTimer, 0.0f) / kFadeTime;
    const auto alpha = static_cast<std::uint8_t>(std::min(share * kFullAlpha, kFullAlpha));
    for (const std::unique_ptr<CThickLines> &line : m_boltLines)
    {
        line->SetColour(CRGBA(255, 255, 255, alpha));
        line->Render(false);
    }
}
