/*
 * Picks Zorbs as targets: the first, last, strongest or closest one, or all within a circle. The
 * single-target methods share one linear search over the listed Zorbs and differ only in the
 * comparison they hand it. Candidates must be targetable, neither popped nor captured, and
 * accepted by m_filter, which is dereferenced in every search and so must be set beforehand.
 */
#include "Game/Managers/ZorbManager.h"

#include "Game/Objects/Zorbs/SpatialHashing.h"
#include "Game/Objects/Zorbs/Zorb.h"

CZorbManager::CZorbManager() : m_partition(std::make_unique<CSpatialHashing>(1))
{
}

CZorbManager::~CZorbManager() = default;

void CZorbManager::CreatePopText()
{
}

namespace
{
bool InCircle(const CZorb &zorb, CVec2 point, float range)
{
    const CVec2 offset = zorb.GetPosition() - point;
    // The Zorb's own addon widens the circle: range 100 and addon 15 accept a Zorb exactly 115
    // away, since the border counts.
    const float reach = range + zorb.GetHitAddon();
    return offset.x * offset.x + offset.y * offset.y <= reach * reach;
}

// The candidate that wins by better(candidate, best), the first one when no circle is given.
template <class Better>
CZorb *Search(const std::vector<CZorb *> &zorbs, const CZorbTargetingFilter &filter, const CVec2 *point,
              float range, Better better)
{
    CZorb *best = nullptr;
    for (CZorb *zorb : zorbs)
    {
        if (zorb == nullptr || zorb->m_popped || zorb->m_captured || !zorb->m_targetable || !filter.Passes(*zorb))
            continue;
        if (point != nullptr && !InCircle(*zorb, *point, range))
            continue;
        // With a strict comparison the earlier Zorb in the list keeps a tie.
        if (best == nullptr || better(*zorb, *best))
            best = zorb;
    }
    return best;
}

bool Ahead(const CZorb &a, const CZorb &b)
{
    // The greater distance value counts as further ahead.
    return a.GetDistance() > b.GetDistance();
}

bool Stronger(const CZorb &a, const CZorb &b)
{
    return a.GetLeakDamage() > b.GetLeakDamage();
}
}

CZorb *CZorbManager::GetFirstZorbInRange(CVec2 point, float range) const
{
    return Search(m_objects, *m_filter, &point, range, Ahead);
}

CZorb *CZorbManager::GetLastZorbInRange(CVec2 point, float range) const
{
    return Search(m_objects, *m_filter, &point, range,
                  [](const CZorb &a, const CZorb &b) { return a.GetDistance() < b.GetDistance(); });
}

CZorb *CZorbManager::GetStrongestZorbInRange(CVec2 point, float range) const
{
    return Search(m_objects, *m_filter, &point, range, Stronger);
}

CZorb *CZorbManager::GetClosestZorbInRange(CVec2 point, float range) const
{
    return Search(m_objects, *m_filter, &point, range, [point](const CZorb &a, const CZorb &b) {
        const CVec2 da = a.GetPosition() - point;
        const CVec2 db = b.GetPosition() - point;
        // Not strict, so of two equally close Zorbs the later one in the list wins, unlike in the
        // other searches.
        return da.x * da.x + da.y * da.y <= db.x * db.x + db.y * db.y;
    });
}

void CZorbManager::GetZorbsInRange(float x, float y, float range, std::vector<CZorb *> &out) const
{
    const CVec2 point(x, y);
    for (CZorb *zorb : m_objects)
    {
        // Applies the same conditions as Search, but appends every match in list order and leaves
        // earlier contents of the caller's list in place.
        if (zorb != nullptr && !zorb->m_popped && !zorb->m_captured && zorb->m_targetable && m_filter->Passes(*zorb) &&
            InCircle(*zorb, point, range))
            out.push_back(zorb);
    }
}

CZorb *CZorbManager::GetFirstZorb() const
{
    // A null point switches the circle test off, so the range of 0 has no effect.
    return Search(m_objects, *m_filter, nullptr, 0.0f, Ahead);
}

CZorb *CZorbManager::GetStrongestZorb() const
{
    return Search(m_objects, *m_filter, nullptr, 0.0f, Stronger);
}

void SManagedObject<CZorb *>::Delete(CZorb *object)
{
    delete object;
}

// Stand-in: Zorbs have no step or graphic yet.
void SManagedObject<CZorb *>::Process(CZorb *, const GameTime &)
{
}

void SManagedObject<CZorb *>::Draw(CZorb *)
{
}
