#pragma once

#include "Game/Objects/Towers/BaseTower.h"

#include <cstdint>
#include <vector>

// Stand-in: an aircraft's flight data and its parent tower; it flies nowhere yet.
class CAircraft : public CBaseTower
{
public:
    explicit CAircraft(CTowerIdAllocator &ids);
    ~CAircraft() override;

    CBaseTower *Clone(CTowerIdAllocator &ids) const override;

    // Moves the aircraft from its previous parent's sub-towers to the new parent's (null: none).
    void SetParentTower(CBaseTower *parent);
    CBaseTower *GetParentTower() const { return m_pParentTower; }
    void ParentDestroyed() override;

    std::uint32_t m_startingFlightMode = 0; // flight-mode flag
    std::int32_t m_defaultFlightPath = 0;
    float m_radius = 0.0f;
    float m_speed = 0.0f;
    bool m_terminateAtEndOfPath = false;
    std::vector<std::uint32_t> m_availableFlightModes;

private:
    CBaseTower *m_pParentTower = nullptr;
};
