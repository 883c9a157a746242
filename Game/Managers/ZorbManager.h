#pragma once

#include "Game/Managers/ObjectManager.h"

#include <memory>

class CPath;
class CSpatialHashing;
class CVec2;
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

    // The Zorb within the radius of the point that is furthest along, least far, nearest, strongest; null when
    // none. Stand-in: Zorbs have no position yet, so none is in range.
    virtual CZorb *GetFirstZorbInRange(const CVec2 &point, float radius);
    virtual CZorb *GetLastZorbInRange(const CVec2 &point, float radius);
    virtual CZorb *GetClosestZorbInRange(const CVec2 &point, float radius);
    virtual CZorb *GetStrongestZorbInRange(const CVec2 &point, float radius);

    // New Zorbs of the side's own waves start on the round path, Zorbs sent by the opponent on the send
    // path. Neither is owned: both live in the path manager's cache.
    CPath *m_roundPath = nullptr;
    CPath *m_sendPath = nullptr;

private:
    // Built with the manager; nothing files Zorbs in it.
    std::unique_ptr<CSpatialHashing> m_partition;
};
