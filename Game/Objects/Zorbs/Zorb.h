#pragma once

#include <cstdint>
#include <map>
#include <string>

class CGameSystemPointers;
struct SZorbInfo;

// Stand-in: a Zorb's data (definition, layer, immunities, health, active status effects, scale, and its
// compound and damage-level sprites by file name); it has no status-effect table or movement yet.
class CZorb
{
public:
    static constexpr std::uint32_t kGroundLayer = 1; // "Ground" of the Zorb draw-layer table

    CZorb();
    virtual ~CZorb();
    CZorb(const CZorb &) = delete;
    CZorb &operator=(const CZorb &) = delete;

    const SZorbInfo *m_pInfo = nullptr; // the definition record; its factory's cache owns it
    CGameSystemPointers *m_pSystemPointers = nullptr;
    float m_boundsMinX = 0.0f;
    float m_boundsMinY = 0.0f;
    float m_boundsMaxX = 0.0f;
    float m_boundsMaxY = 0.0f;
    std::uint32_t m_drawLayer = kGroundLayer; // draw-layer flags
    std::uint64_t m_statusImmunity = 0;       // status-effect flags
    std::uint32_t m_damageImmunity = 0;       // damage-type flags
    float m_health = 1.0f;
    float m_maxHealth = 1.0f;
    std::uint64_t m_activeStatusEffects = 0; // status-effect flags
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    std::string m_compound; // compound file shown; empty for none
    std::map<std::int32_t, std::string> m_spritesAtDamageLevels;
    std::map<std::int32_t, std::string> m_glueSpritesAtDamageLevels;
    std::map<std::int32_t, std::string> m_corrosiveGlueSpritesAtDamageLevels;
};
