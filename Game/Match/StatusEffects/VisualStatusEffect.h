#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

#include <memory>

class CCompoundSprite;
struct SCompoundSprite;

// A picture that follows its Zorb and turns with it, beneath or above it. It ends by time, or once the Zorb
// has lost threshold health, and can play an end picture once before it goes. Its only part in play is its
// status bit; the picture's animation decides when it finishes.
class CVisualStatusEffect : public CStatusEffect
{
public:
    // end may be null.
    CVisualStatusEffect(std::uint64_t type, SCompoundSprite *sprite, SCompoundSprite *end, std::int32_t persistCount,
                        float duration);
    ~CVisualStatusEffect() override;

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return m_type; }
    void OnApply() override;
    void OnRemove() override {}
    void Update(const float &dt) override;
    void Draw() override;

    CCompoundSprite *GetSprite() const { return m_pShown.get(); }
    bool HasEndStarted() const { return m_endStarted; }

    std::uint64_t m_type;
    SCompoundSprite *m_pSprite; // not owned: the texture manager's cache
    SCompoundSprite *m_pSecond; // the end picture; not owned; may be null
    // Health the Zorb may lose before the end comes; below 0: none.
    float m_threshold = -1.0f;
    bool m_endsByTime = true;
    float m_startHealth = 0.0f;

protected:
    CVisualStatusEffect(const CVisualStatusEffect &other);

private:
    bool EndHasCome() const;
    void StartEnd();

    std::unique_ptr<CCompoundSprite> m_pShown;
    bool m_endStarted = false;
};
