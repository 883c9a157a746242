#pragma once

#include "Game/Profile/PlayerStats.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/Transitions/Transition.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <random>
#include <vector>

class CFont;
class CSprite;
class CTextObject;
class CTextureManager;
class CTransitions;

// The statistics a stat cycle display can show, one bit each.
enum eStatCycleBit : std::int32_t
{
    eStatCycleBit_MedallionsCurrent = 1,
    eStatCycleBit_MedallionWinsTotal = 2,
    eStatCycleBit_MedallionWinsWeekly = 4,
    eStatCycleBit_WinsAndLosses = 8,
    eStatCycleBit_BattleScore = 16,
};

// One statistic of a player at a time as a row of label, icon and number, whose parts pop in one by one in
// a shuffled order; it moves on to the next chosen statistic every 5 seconds. The row's parts are children
// in the tree; the pop transitions live in the given pool and are deleted with the display. Main thread only.
class CStatCycleDisplay : public CBasePositionableObject
{
public:
    static constexpr float kCycleSeconds = 5.0f;
    static constexpr float kPartGap = 5.0f;
    static constexpr float kPopStagger = 0.05f;
    static constexpr float kPopOvershoot = 1.15f;
    static constexpr float kPopLegSeconds = 0.1f;

    // Neither pointer is owned.
    CStatCycleDisplay(CTransitions *transitions, const boost::shared_ptr<CFont> &font, CTextureManager *textures);
    ~CStatCycleDisplay() override;

    // Nothing while new stats wait for their rebuild.
    void Render(bool withChildren) override;
    void Process(const float &dt) override;

    // Shows the lowest chosen statistic; 0 shows nothing.
    void SetStatMask(std::int32_t mask);
    // The row is rebuilt by the next Process.
    void SetStats(const SPlayerStats &stats)
    {
        m_stats = stats;
        m_rebuildPending = true;
    }
    void SetAlpha(float alpha);
    // The next chosen statistic after current, in the order 1, 2, 4, 8, 16, cycling; current itself when it
    // is the only one chosen; 0 when none is.
    std::int32_t GetNextStat(std::int32_t current) const;

    std::int32_t GetCurrentStat() const { return m_currentStat; }
    CBasePositionableObject *GetRow() const { return m_row; }
    const std::vector<CBasePositionableObject *> &GetAnimatedParts() const { return m_animatedParts; }
    const std::vector<CSprite *> &GetSprites() const { return m_sprites; }
    const std::vector<CTextObject *> &GetTexts() const { return m_texts; }
    bool IsRebuildPending() const { return m_rebuildPending; }

private:
    void BuildStat(std::int32_t bit);
    void AnimateIn();
    void Rebuild();
    void ClearRow();
    void DeletePopTransitions();
    // Places the part after the previous one and puts it under the row.
    void Place(CBasePositionableObject *part);

    CTransitions *m_transitions;
    std::vector<TRANS_ID> m_popTransitions;
    std::vector<CBasePositionableObject *> m_animatedParts;
    std::vector<CSprite *> m_sprites;
    std::vector<CTextObject *> m_texts;
    std::int32_t m_statMask = 0;
    std::int32_t m_currentStat = 0;
    CBasePositionableObject *m_row;
    SPlayerStats m_stats;
    float m_timer = 0.0f;
    boost::shared_ptr<CFont> m_font;
    CTextureManager *m_textures;
    bool m_rebuildPending = false;
    // The last placed part, for the next one's place.
    CBasePositionableObject *m_lastPart = nullptr;
    // Shuffles the pop-in order; seeded, so a run repeats.
    std::minstd_rand m_shuffle;
};
