#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/Transitions/Transition.h"

#include <cstdint>
#include <vector>

class CGameSystemPointers;
class CTextObject;

// The round number as a burst of letters at each round start, with the round limit while it lies ahead.
class CRoundStartDisplay : public CBasePositionableObject, public CObserver<CRoundStartedEvent>
{
public:
    struct SLetter
    {
        TRANS_ID transition = -1;
        CTextObject *letter = nullptr;
    };
    static constexpr float kLetterStagger = 0.05f;

    explicit CRoundStartDisplay(CGameSystemPointers *side);
    ~CRoundStartDisplay() override;

    void Process(const float &dt) override;
    void HandleEvent(CRoundStartedEvent *event, bool &stop) override;

    const std::vector<SLetter> &GetLetters() const { return m_letters; }
    const std::string &GetShownText() const { return m_shownText; }

    // -1 without a limit; the owner sets it.
    std::int32_t m_roundLimit = -1;

private:
    void ClearLetters();

    std::vector<SLetter> m_letters;
    CGameSystemPointers *m_side;
    std::string m_shownText;
};
