/*
 * Staggers a list of poppers by giving each its own delay before starting it. Pop works out the
 * delays for the mode, and Process then reads the poppers' states back to derive this object's
 * own. The list holds raw pointers, so a popper that is deleted elsewhere must first be dropped
 * with ForgetObject or ForgetPopper. Poppers should be added before a pop starts, because one
 * added later gets no share of the spread.
 */
#include "Game/UI/Widgets/ExplodedPoppingObject.h"

#include "Game/UI/Widgets/UIDecorationRandom.h"
#include "Graphics/Font/ExplodedTextObject.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
void ExplodedKeepsItsScale(CPoppingObject *, float) {}
}

CExplodedPoppingObject::CExplodedPoppingObject(CGameSystemPointers *bundle, std::int32_t mode,
                                               std::int32_t initialState, TRANSITION_TYPE easingIn,
                                               TRANSITION_TYPE easingOut, float spread, float duration)
    : CPoppingObject(bundle, initialState, easingIn, easingOut, duration), m_mode(mode), m_spread(spread)
{
    Settle(initialState);
}

CExplodedPoppingObject::CExplodedPoppingObject(CTransitions *transitions, std::int32_t mode,
                                               std::int32_t initialState, TRANSITION_TYPE easingIn,
                                               TRANSITION_TYPE easingOut, float spread, float duration)
    : CPoppingObject(transitions, initialState, easingIn, easingOut, duration), m_mode(mode), m_spread(spread)
{
    Settle(initialState);
}

CExplodedPoppingObject::~CExplodedPoppingObject() = default;

void CExplodedPoppingObject::Settle(std::int32_t initialState)
{
    // The empty apply function goes in first, so that the scale of 1 set next is not overwritten
    // by the transition.
    SetApply(&ExplodedKeepsItsScale);
    SetScale(1.0f, 1.0f);
    SetState(initialState);
}

void CExplodedPoppingObject::SetState(std::int32_t state)
{
    // A popping state is first taken back to the rest it starts from, hidden for popping in and
    // shown for popping out. The poppers are put there too, and only then does the pop begin.
    const std::int32_t settled = state == ePoppingState_PoppingIn    ? ePoppingState_Hidden
                                 : state == ePoppingState_PoppingOut ? ePoppingState_Shown
                                                                     : state;
    m_state = settled;
    for (CPoppingObject *popper : m_poppers)
        popper->SetState(settled);
    if (state == ePoppingState_PoppingIn)
        PopIn();
    else if (state == ePoppingState_PoppingOut)
        PopOut();
}

void CExplodedPoppingObject::PopIn(float delay)
{
    Pop(true, delay);
}

void CExplodedPoppingObject::PopOut(float delay)
{
    Pop(false, delay);
}

void CExplodedPoppingObject::Pop(bool in, float delay)
{
    // The state is set even for an empty list; Process then settles it to shown or hidden on its
    // next step.
    m_state = in ? ePoppingState_PoppingIn : ePoppingState_PoppingOut;
    const size_t count = m_poppers.size();
    if (count == 0)
        return;
    // The shuffle reorders m_poppers itself, so each random pop draws from the order the last one
    // left. The list is not empty here, so count - 1 cannot wrap.
    if (m_mode == eExplodeMode_Random)
    {
        // Fisher-Yates over the whole list, from the menus' decoration generator.
        for (size_t i = count - 1; i > 0; --i)
            std::swap(m_poppers[i], m_poppers[UIDecorationRandom::Below(static_cast<std::uint32_t>(i + 1))]);
    }
    const auto popOne = [in](CPoppingObject *popper) {
        if (in)
            popper->PopIn();
        else
            popper->PopOut();
    };
    if (m_mode == eExplodeMode_Random || m_mode == eExplodeMode_InOrder)
    {
        for (size_t i = 0; i < count; ++i)
        {
            // With four poppers, a spread of 1 and no extra delay, the starts are 0, 0.25, 0.5 and
            // 0.75: the last begins before the spread is over. The delay must be set before
            // popOne, which passes none of its own.
            m_poppers[i]->SetDefaultDelay(delay + static_cast<float>(i) * m_spread / static_cast<float>(count));
            popOne(m_poppers[i]);
        }
    }
    else if (m_mode == eExplodeMode_Outward)
    {
        // The screen diagonal is the measure for distance. On an 800 by 600 screen it is 1000, so
        // a popper 250 from the centre has a share of 0.25; with a spread of 2 it pops in after
        // 0.5 and out after 1.5. Popping out therefore runs from the far poppers inwards.
        const SScreenMetrics *metrics = GetScreenMetrics();
        const float width = static_cast<float>(metrics->logicalWidth);
        const float height = static_cast<float>(metrics->logicalHeight);
        const float diagonal = std::sqrt(width * width + height * height);
        for (CPoppingObject *popper : m_poppers)
        {
            const CVec3 at = popper->GetAccumulatedPosition();
            const float dx = at.x - m_centre.x;
            const float dy = at.y - m_centre.y;
            // Distances beyond the diagonal are cut to it, which keeps the share within 0 to 1 and
            // the delay within the spread.
            const float share = diagonal == 0.0f ? 0.0f : std::min(std::sqrt(dx * dx + dy * dy), diagonal) / diagonal;
            // With no screen size there is no order to keep, so all start together; the general
            // formula would make popping out wait the whole spread.
            if (diagonal == 0.0f)
                popper->SetDefaultDelay(delay);
            else
                popper->SetDefaultDelay(delay + (in ? share : 1.0f - share) * m_spread);
            popOne(popper);
        }
    }
}

void CExplodedPoppingObject::Process(const float &dt)
{
    // This skips CPoppingObject's own step on purpose of the state: here it comes from the
    // poppers, not from a transition of this object.
    CBasePositionableObject::Process(dt);
    if (m_state != ePoppingState_PoppingIn && m_state != ePoppingState_PoppingOut)
        return;
    if (m_poppers.empty())
    {
        m_state = m_state == ePoppingState_PoppingIn ? ePoppingState_Shown : ePoppingState_Hidden;
        return;
    }
    // The first popper still popping decides the state, so this object stays in a popping state
    // until the last one has finished.
    for (CPoppingObject *popper : m_poppers)
    {
        const std::int32_t state = popper->GetState();
        if (state == ePoppingState_PoppingIn || state == ePoppingState_PoppingOut)
        {
            m_state = state;
            return;
        }
    }
    // Nothing is popping any more, so the last popper in the list speaks for all of them.
    m_state = m_poppers.back()->GetState();
}

void CExplodedPoppingObject::AddPoppingChild(CBasePositionableObject *object)
{
    if (object == nullptr)
        return;
    // The new popper is built from the pointer bundle when there is one and from the transitions
    // otherwise, as this object itself can be.
    CPoppingObject *popper =
        m_pointers != nullptr ? new CPoppingObject(m_pointers, m_state, m_easingIn, m_easingOut, m_duration)
                              : new CPoppingObject(m_transitions, m_state, m_easingIn, m_easingOut, m_duration);
    WrapInPopper(popper, object);
    AddChildPopper(popper);
}

void CExplodedPoppingObject::AddChildPopper(CPoppingObject *popper)
{
    if (popper == nullptr)
        return;
    // A newcomer takes the group's current state, so that it does not stand visible in a hidden
    // group or the reverse.
    popper->SetState(m_state);
    m_poppers.push_back(popper);
}

void CExplodedPoppingObject::AddExplodedText(CExplodedTextObject *text)
{
    if (text == nullptr)
        return;
    text->RefreshVertices();
    // The loop runs over a local copy, since wrapping gives each letter a new parent.
    const std::vector<CTextObject *> letters = text->GetCharacters();
    for (CTextObject *letter : letters)
        AddPoppingChild(letter);
}

void CExplodedPoppingObject::RemovePoppingChild(CBasePositionableObject *object)
{
    if (object == nullptr)
        return;
    // A wrapped object's parent is its popper, so the search goes by parent. An object that was
    // never wrapped is not found and nothing happens.
    auto found = std::find(m_poppers.begin(), m_poppers.end(), object->GetParent());
    if (found == m_poppers.end())
        return;
    CPoppingObject *popper = *found;
    // The popper leaves both the list and the tree before it is deleted, so neither keeps a
    // pointer to it.
    m_poppers.erase(found);
    if (popper->GetParent() != nullptr)
        popper->GetParent()->RemoveChild(popper);
    popper->DeleteChildren();
    delete popper;
}

void CExplodedPoppingObject::DeleteAllPoppers()
{
    while (!m_poppers.empty())
    {
        // Each popper is taken off the back before it is deleted, so the list holds only live
        // poppers throughout.
        CPoppingObject *popper = m_poppers.back();
        m_poppers.pop_back();
        if (popper->GetParent() != nullptr)
            popper->GetParent()->RemoveChild(popper);
        popper->DeleteChildren();
        delete popper;
    }
}

void CExplodedPoppingObject::ForgetObject(CBasePositionableObject *object)
{
    if (object == nullptr)
        return;
    // This works only while the object is still under its popper; call it before detaching the
    // object.
    auto found = std::find(m_poppers.begin(), m_poppers.end(), object->GetParent());
    if (found != m_poppers.end())
        m_poppers.erase(found);
}

void CExplodedPoppingObject::ForgetPopper(CPoppingObject *popper)
{
    // A null or unknown popper leaves the list as it is.
    auto found = std::find(m_poppers.begin(), m_poppers.end(), popper);
    if (found != m_poppers.end())
        m_poppers.erase(found);
}
