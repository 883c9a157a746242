#pragma once

#include "Graphics/Font/ExplodedTextObject.h"
#include "Math/Transitions/Transition.h"

#include <vector>

class CGameSystemPointers;
class CTransitions;

// A text whose letters swell one after another in a wave that repeats: every letter has a schedule of the same
// length on its own kept transition, started stagger seconds after its left neighbour. Nothing moves until
// Start and Resume.
class CRipplingTextObject : public CExplodedTextObject
{
public:
    CRipplingTextObject(CGameSystemPointers *bundle, const boost::shared_ptr<CFont> &font, const std::string &text);
    // Deletes the letter transitions.
    ~CRipplingTextObject() override;

    void Process(const float &dt) override;

    void SetPeakScale(float peak) { m_peakScale = peak; }
    // Builds the letters' schedules, held.
    void Start();
    void Resume();
    void Hold();

    const std::vector<TRANS_ID> &GetLetterTransitions() const { return m_letterTransitions; }
    // The stagger the last Start used (shrunk for long texts).
    float GetStagger() const { return m_usedStagger; }

    float m_period = 2.0f;
    float m_pause = 0.5f;
    float m_stagger = 0.1f;
    float m_peakScale = 1.2f;
    float m_restScale = 1.0f;
    float m_riseTime = 0.1125f;
    float m_fallTime = 0.1125f;

private:
    void DeleteLetterTransitions();

    CTransitions *m_transitions;
    std::vector<TRANS_ID> m_letterTransitions;
    float m_usedStagger = 0.1f;
};
