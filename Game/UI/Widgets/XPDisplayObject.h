#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class CFont;
class CGameSystemPointers;
class CValueDisplay;

// An XP total with the gain beside it ("+50") that counts the gain into the total: the total counts up while
// the gain counts down to 0 and then disappears. Both counts are held until StartCountAfter. The displays
// are children in the tree and count through its processing. Main thread only.
class CXPDisplayObject : public CBasePositionableObject
{
public:
    static CXPDisplayObject *Create(std::int64_t total, std::int64_t gain, std::int32_t type, std::int32_t alignment,
                                    const char *prefix, const boost::shared_ptr<CFont> &font,
                                    CGameSystemPointers *pointers, float duration);
    ~CXPDisplayObject() override;

    // Hides the gain once it shows 0.
    void Process(const float &dt) override;
    // 0 starts both counts now.
    void StartCountAfter(float delay);
    // A further gain counted into the total shown now, held like the first.
    void ShowGain(std::int64_t gain);

    CValueDisplay *GetTotalDisplay() const { return m_total; }
    CValueDisplay *GetGainDisplay() const { return m_gain; }

private:
    CXPDisplayObject() = default;

    CValueDisplay *m_total = nullptr;
    CValueDisplay *m_gain = nullptr;
    float m_duration = 0.0f;
};
