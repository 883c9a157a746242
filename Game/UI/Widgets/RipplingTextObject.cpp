/*
 * Runs a repeating wave of letter scaling by giving each letter its own transition. Start builds
 * one schedule per letter and leaves it pending, Resume lets them run, and Process copies their
 * values onto the letters. The schedules are equally long, so when the first one finishes, Process
 * restarts them together. The object holds the transition ids and deletes them before a rebuild
 * and on destruction; without a transition manager it stays a plain exploded text.
 */
#include "Game/UI/Widgets/RipplingTextObject.h"

#include "Game/App/GameSystemPointers.h"
#include "Math/Transitions/Transitions.h"

#include <algorithm>

CRipplingTextObject::CRipplingTextObject(CGameSystemPointers *bundle, const boost::shared_ptr<CFont> &font,
                                         const std::string &text)
    : CExplodedTextObject(font, text), m_transitions(bundle != nullptr ? bundle->m_pTransitions : nullptr)
{
}

CRipplingTextObject::~CRipplingTextObject()
{
    DeleteLetterTransitions();
}

void CRipplingTextObject::DeleteLetterTransitions()
{
    if (m_transitions != nullptr)
        for (TRANS_ID id : m_letterTransitions)
            m_transitions->DeleteTransition(id);
    m_letterTransitions.clear();
}

void CRipplingTextObject::Start()
{
    DeleteLetterTransitions();
    // The letters must be up to date before they are counted, since one schedule is made for each.
    RefreshVertices();
    if (m_transitions == nullptr)
        return;
    const size_t letters = GetCharacters().size();
    // With more letters than the cycle has room for at this stagger, the last letters' rests would need negative
    // times: the stagger shrinks so that the wave still fits the cycle.
    m_usedStagger = m_stagger;
    // With the defaults the cycle is 2.5 s: 30 letters at 0.1 need 3.0 s, so the stagger becomes
    // about 0.083 and the last letter's closing rest comes out as zero.
    if (letters > 0 && m_stagger * static_cast<float>(letters) > m_period + m_pause)
        m_usedStagger = (m_period + m_pause) / static_cast<float>(letters);
    for (size_t i = 0; i < letters; ++i)
    {
        const float lead = m_usedStagger * static_cast<float>(i);
        const TRANS_ID id = m_transitions->CreateTransition(0, true);
        m_transitions->AddKey(id, eTransition_Linear, m_restScale, m_restScale, lead);
        m_transitions->AddKey(id, eTransition_Linear, m_restScale, m_peakScale, m_riseTime);
        m_transitions->AddKey(id, eTransition_Linear, m_peakScale, m_restScale, m_fallTime);
        // The closing rest shrinks as the lead grows, so each letter totals 2.625 s with the
        // default values.
        m_transitions->AddKey(id, eTransition_Linear, m_restScale, m_restScale,
                              std::max(0.0f, m_period - lead - m_usedStagger + m_pause));
        m_transitions->RestartTransition(id);
        m_transitions->SetPending(id);
        m_letterTransitions.push_back(id);
    }
}

void CRipplingTextObject::Resume()
{
    if (m_transitions != nullptr)
        for (TRANS_ID id : m_letterTransitions)
            m_transitions->StartTransition(id);
}

void CRipplingTextObject::Hold()
{
    if (m_transitions != nullptr)
        for (TRANS_ID id : m_letterTransitions)
            m_transitions->SetPending(id);
}

void CRipplingTextObject::Process(const float &dt)
{
    CExplodedTextObject::Process(dt);
    if (m_transitions == nullptr || m_letterTransitions.empty())
        return;
    const std::vector<CTextObject *> &letters = GetCharacters();
    for (size_t i = 0; i < m_letterTransitions.size(); ++i)
    {
        // A pending letter keeps its current scale; the index test covers a text that has fewer
        // letters than at the last Start.
        if (m_transitions->IsPending(m_letterTransitions[i]) || i >= letters.size())
            continue;
        const float v = m_transitions->GetValue(m_letterTransitions[i]);
        letters[i]->SetScale(v, v);
    }
    if (m_transitions->IsFinished(m_letterTransitions.front()))
        for (TRANS_ID id : m_letterTransitions)
        {
            m_transitions->RestartTransition(id);
            m_transitions->StartTransition(id);
        }
}
