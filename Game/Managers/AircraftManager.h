#pragma once

#include "Game/Managers/ObjectManager.h"

class CAircraft;

template <>
struct SManagedObject<CAircraft *>
{
    static void Delete(CAircraft *object);
    static void Process(CAircraft *object, const GameTime &time);
    static void Draw(CAircraft *object);
};

// Stand-in: holds no aircraft yet; records the sub-towers queued for adding.
class CAircraftManager : public ObjectManager<CAircraft *>
{
public:
    ~CAircraftManager() override;

    // Also deletes the aircraft waiting to be added.
    void Clear() override;
    // Appends the aircraft to the ones waiting to be added; the manager owns it from now on.
    void QueueAdd(CAircraft *aircraft);

    const std::vector<CAircraft *> &GetQueued() const { return m_queued; }

private:
    std::vector<CAircraft *> m_queued;
};
