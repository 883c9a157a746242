/*
 * Bursts the round's text into letters that grow, hold and shrink at staggered times. The start
 * event builds the exploded text and one transition per letter; Process copies each transition's
 * value into its letter's scale and removes the finished ones. The transitions live in the side's
 * shared object and the letters in their text, so m_letters only links the two and must be emptied
 * before the text is deleted.
 */
#include "Game/UI/Widgets/Match/RoundStartDisplay.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/UIDecorationRandom.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Graphics/Font/ExplodedTextObject.h"
#include "Graphics/Font/FontManager.h"
#include "Math/Transitions/Transitions.h"

#include <numeric>
#include <utility>

namespace
{
constexpr CRGBA kRoundLetterColour(255, 185, 1, 255);
constexpr float kLetterGrowSeconds = 0.15f;
constexpr float kLetterHoldSeconds = 1.5f;
} // namespace

CRoundStartDisplay::CRoundStartDisplay(CGameSystemPointers *side) : m_side(side)
{
    CObserver<CRoundStartedEvent>::Subscribe(side != nullptr ? side->m_pEventManager : nullptr);
}

CRoundStartDisplay::~CRoundStartDisplay()
{
    ClearLetters();
}

void CRoundStartDisplay::ClearLetters()
{
    // Deleting the children does not remove the transitions, so they are deleted here by id while
    // the list still holds them.
    CTransitions *transitions = m_side != nullptr ? m_side->m_pTransitions : nullptr;
    for (const SLetter &entry : m_letters)
        if (transitions != nullptr)
            transitions->DeleteTransition(entry.transition);
    m_letters.clear();
    DeleteChildren();
}

void CRoundStartDisplay::HandleEvent(CRoundStartedEvent *, bool &)
{
    // The round number comes from the round manager, not from the event, and is 0 without a
    // manager.
    const CRoundManager *rounds = m_side != nullptr ? m_side->m_pRoundManager : nullptr;
    const std::int32_t round = rounds != nullptr ? rounds->m_roundNumber : 0;
    m_shownText = NHudText::Round(round, m_roundLimit, m_side != nullptr ? m_side->m_pLoc : nullptr);
    // A round that starts during a burst replaces it; the old letters and their transitions go
    // first.
    ClearLetters();
    const boost::shared_ptr<CFont> font =
        NHudText::Font(m_side != nullptr ? m_side->m_pFontManager : nullptr, "verodizu_44");
    auto *text = new CExplodedTextObject(font, m_shownText);
    text->SetColour(kRoundLetterColour);
    AddChild(text);
    text->RefreshVertices();
    CTransitions *transitions = m_side != nullptr ? m_side->m_pTransitions : nullptr;
    const std::vector<CTextObject *> &letters = text->GetCharacters();
    // Without transitions the text stays at full size, with no entries in m_letters, until the
    // next round start or the destructor clears it.
    if (transitions == nullptr)
        return;
    // Each letter takes one of the delays 0, 0.05, 0.1, ... in a shuffled order.
    std::vector<std::uint32_t> order(letters.size());
    std::iota(order.begin(), order.end(), 0u);
    // A Fisher-Yates shuffle: each pass swaps the last open place with one drawn from the first i,
    // so every delay is used exactly once.
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[UIDecorationRandom::Below(static_cast<std::uint32_t>(i))]);
    for (std::size_t i = 0; i < letters.size(); ++i)
    {
        CTextObject *letter = letters[i];
        // Letters start at scale 0 so that none shows at full size before Process first applies
        // its transition.
        letter->SetScale(0.0f, 0.0f);
        const TRANS_ID id = transitions->CreateTransition(0, true);
        // The first key holds the letter at 0 for its delay. A letter with order 4 waits 0.2 s, is
        // full size at 0.35 s, starts to shrink at 1.85 s and is gone at 2 s.
        transitions->AddKey(id, eTransition_Linear, 0.0f, 0.0f, static_cast<float>(order[i]) * kLetterStagger);
        transitions->AddKey(id, eTransition_QuadIn, 0.0f, 1.0f, kLetterGrowSeconds);
        transitions->AddKey(id, eTransition_Linear, 1.0f, 1.0f, kLetterHoldSeconds);
        transitions->AddKey(id, eTransition_QuadOut, 1.0f, 0.0f, kLetterGrowSeconds);
        transitions->RestartTransition(id);
        m_letters.push_back({id, letter});
    }
}

void CRoundStartDisplay::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    CTransitions *transitions = m_side != nullptr ? m_side->m_pTransitions : nullptr;
    if (transitions == nullptr || m_letters.empty())
        return;
    for (std::size_t i = 0; i < m_letters.size();)
    {
        SLetter &entry = m_letters[i];
        const float scale = transitions->GetValue(entry.transition);
        entry.letter->SetScale(scale, scale);
        if (transitions->IsFinished(entry.transition))
        {
            // The characters belong to their text: a finished one hides, and the text goes with the last.
            transitions->DeleteTransition(entry.transition);
            entry.letter->SetShown(false);
            // The erase moves the next entry into place i, so the index stays put. It also ends
            // the use of the entry reference, so the letter is hidden before it.
            m_letters.erase(m_letters.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    if (m_letters.empty())
        DeleteChildren();
}
