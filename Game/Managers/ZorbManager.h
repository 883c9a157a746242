#pragma once

#include "Game/Managers/ObjectManager.h"
#include "Game/Objects/Weapons/ZorbTargetingFilter.h"
#include "Math/MathematicTypes/Vec2.h"

#include <memory>
#include <vector>

class CPath;
class CSpatialHashing;
class CZorb;

template <>
struct SManagedObject<CZorb *>
{
    static void Delete(CZorb *object);
    static void Process(CZorb *object, const GameTime &time);
    static void Draw(CZorb *object);
};

// Stand-in: holds no Zorbs and creates no pop effects yet.
class CZorbManager : public ObjectManager<CZorb *>
{
public:
    CZorbManager();
    ~CZorbManager() override;

    // Creates the pool of pop and bounty effects.
    virtual void CreatePopText();

    // Target searches over the candidates: Zorbs not popped, not captured, targetable and passed by m_filter.
    // A circle holds a Zorb whose position lies within range + its hit add-on of the point.
    // Stand-in: they scan the list in order (leading = farthest along its path, strongest = most leak damage,
    // ties to the earlier Zorb; closest ties to the later one); the partition grid waits.
    virtual CZorb *GetFirstZorbInRange(CVec2 point, float range) const;
    virtual CZorb *GetLastZorbInRange(CVec2 point, float range) const;
    virtual CZorb *GetStrongestZorbInRange(CVec2 point, float range) const;
    virtual CZorb *GetClosestZorbInRange(CVec2 point, float range) const;
    // Appends every candidate in the circle.
    void GetZorbsInRange(float x, float y, float range, std::vector<CZorb *> &out) const;
    CZorb *GetFirstZorb() const;
    CZorb *GetStrongestZorb() const;

    // The filter every search applies; callers point it at their own around a search and back afterwards.
    CZorbTargetingFilter *m_filter = &m_defaultFilter;
    CZorbTargetingFilter m_defaultFilter;

    // New Zorbs of the side's own waves start on the round path, Zorbs sent by the opponent on the send
    // path. Neither is owned: both live in the path manager's cache.
    CPath *m_roundPath = nullptr;
    CPath *m_sendPath = nullptr;

private:
    // Built with the manager; nothing files Zorbs in it.
    std::unique_ptr<CSpatialHashing> m_partition;
};
