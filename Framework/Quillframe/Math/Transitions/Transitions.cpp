/*
 * Runs a pool of timed float animations, each a chain of eased keys. The pool's Step looks at the
 * current key's state and either advances the transition, retires it or leaves it alone;
 * CTransition::Update does the timing and leaves the result in m_value for GetValue. Ids are slot
 * indices and are reused after a deletion, so a stored id must be dropped once its transition is
 * gone. Calls with an out-of-range id or an empty slot change nothing, and queries then return 0
 * or false.
 */
#include "Math/Transitions/Transitions.h"

#include "Platform/Shared/DebugStream.h"

#include <utility>

CTransition::CTransition(uint32_t tag, bool keep)
    : m_keep(keep), m_tag(tag)
{
}

// Null while there are no keys, since m_currentKey is then -1; callers must check.
STransitionKey *CTransition::CurrentKey()
{
    if (m_currentKey < 0 || m_currentKey >= static_cast<int>(m_keys.size()))
        return nullptr;
    return m_keys[m_currentKey].get();
}

const STransitionKey *CTransition::CurrentKey() const
{
    return const_cast<CTransition *>(this)->CurrentKey();
}

// The index must be valid. Besides moving on, this rewinds the key, so keys played before a
// restart need no separate reset. The carry is time already spent in the new key.
void CTransition::EnterKey(int index, float carry)
{
    m_currentKey = index;
    STransitionKey &key = *m_keys[index];
    key.current = key.from;
    key.elapsed = carry;
    key.state = eKeyRunning;
    m_value = key.from;
    m_endReached = false;
    m_delay = 0.0f;
}

void CTransition::Update(float dt)
{
    // Only the time beyond the delay reaches the keys: a delay of 0.1 with dt 0.25 leaves m_delay
    // at -0.15 and gives the key 0.15. A negative remainder counts as no delay.
    if (m_delay > 0.0f)
    {
        m_delay -= dt;
        if (m_delay >= 0.0f)
            return;
        dt = -m_delay;
    }

    STransitionKey *key = CurrentKey();
    if (!key)
        return;
    key->elapsed += dt;

    // Checking the end before calling the curve also means that a key of zero duration is passed
    // over without dividing by it.
    while (key->elapsed >= key->duration)
    {
        if (m_currentKey + 1 >= static_cast<int>(m_keys.size()))
        {
            // The end value shows for one update before the key turns finished,
            // so every transition is seen at exactly its end while still active.
            if (m_endReached)
                key->state = eKeyFinished;
            else
                m_endReached = true;
            // Clamped so that elapsed does not grow while the end is held. If a key is appended
            // before the state turns finished, the next update moves into it with only its own dt
            // as carry.
            key->elapsed = key->duration;
            key->current = key->to;
            m_value = key->to;
            return;
        }
        // Surplus time moves on, so the chain's total length does not depend on the frame rate:
        // 0.9 + 0.3 in a key of 1.0 enters the next one at 0.2.
        const float carry = key->elapsed - key->duration;
        EnterKey(m_currentKey + 1, carry);
        key = CurrentKey();
    }

    // A key is still in progress, so the extra update at the end has to be granted afresh.
    m_endReached = false;
    m_value = key->function(key->elapsed, key->from, key->to - key->from, key->duration);
    key->current = m_value;
}

void CTransition::Restart()
{
    if (m_keys.empty())
    {
        m_value = 0.0f;
        m_endReached = false;
        m_delay = 0.0f;
        return;
    }
    EnterKey(0, 0.0f);
}

void CTransition::Finish()
{
    if (m_keys.empty())
        return;
    m_currentKey = static_cast<int>(m_keys.size()) - 1;
    STransitionKey &key = *m_keys[m_currentKey];
    key.current = key.to;
    key.elapsed = key.duration + 1.0f;
    // Kept regardless of m_keep, so the pool will not delete a transition that was finished by
    // hand.
    key.state = eKeyKept;
    m_value = key.to;
}

void CTransition::Reset(int keyMode, TRANSITION_TYPE type, uint32_t tag, bool keep, float from, float to,
                        float duration)
{
    // The time scale is not reset, so a reused transition keeps the one it had.
    m_keys.clear();
    m_currentKey = -1;
    m_tag = tag;
    m_keep = keep;
    m_delay = 0.0f;
    m_delayMode = 0;
    m_endReached = false;
    AddKey(keyMode, type, from, to, duration);
    m_value = from;
}

// Appended keys play after the existing ones. m_value is not touched here: a transition built with
// CreateTransition reads 0 until it is stepped or restarted.
void CTransition::AddKey(int keyMode, TRANSITION_TYPE type, float from, float to, float duration)
{
    auto key = std::make_unique<STransitionKey>();
    key->from = from;
    key->current = from;
    key->to = to;
    key->duration = duration;
    key->keyMode = keyMode;
    key->type = type;
    key->function = GetTransitionFunctionFromType(type);
    m_keys.push_back(std::move(key));
    if (m_keys.size() == 1)
        m_currentKey = 0;
}

void CTransition::SwapEndpoints()
{
    if (m_keys.empty())
        return;
    // Only the outer ends change places: 0 to 5, 5 to 10 becomes 10 to 5, 5 to 0. Inner joints,
    // progress and the current value stay until the next update.
    std::swap(m_keys.front()->from, m_keys.back()->to);
}

CTransitions::CTransitions()
    : m_slotCount(kInitialSlots), m_slots(kInitialSlots)
{
}

CTransitions::~CTransitions() = default;

TRANS_ID CTransitions::Insert(std::unique_ptr<CTransition> transition)
{
    for (;;)
    {
        // Starts at 1 to keep slot 0 empty. The first 10 slots therefore hold 9 transitions; the
        // next one grows the table to 110 and gets id 10.
        for (int slot = 1; slot < m_slotCount; ++slot)
        {
            if (!m_slots[slot])
            {
                m_slots[slot] = std::move(transition);
                return slot;
            }
        }
        m_slotCount += kSlotGrowth;
        // Moves only the owning pointers, so CTransition addresses survive the growth. m_slotCount
        // must stay equal to the vector's size, as the range checks rely on it.
        m_slots.resize(m_slotCount);
    }
}

CTransition *CTransitions::Find(TRANS_ID id) const
{
    if (!IsValidTransition(id))
        return nullptr;
    return m_slots[id].get();
}

TRANS_ID CTransitions::CreateTransition(uint32_t tag, bool keep)
{
    return Insert(std::make_unique<CTransition>(tag, keep));
}

TRANS_ID CTransitions::AddTransition(TRANSITION_TYPE type, uint32_t tag, bool keep, float from, float to,
                                     float duration)
{
    return AddTransitionEx(1, type, tag, keep, from, to, duration);
}

TRANS_ID CTransitions::AddTransitionEx(int keyMode, TRANSITION_TYPE type, uint32_t tag, bool keep, float from,
                                       float to, float duration)
{
    auto transition = std::make_unique<CTransition>(tag, keep);
    transition->AddKey(keyMode, type, from, to, duration);
    // Lets GetValue return the start value before the first step.
    transition->m_value = from;
    return Insert(std::move(transition));
}

void CTransitions::ResetTransition(TRANS_ID id, TRANSITION_TYPE type, uint32_t tag, bool keep, float from, float to,
                                   float duration)
{
    ResetTransitionEx(id, 1, type, tag, keep, from, to, duration);
}

void CTransitions::ResetTransitionEx(TRANS_ID id, int keyMode, TRANSITION_TYPE type, uint32_t tag, bool keep,
                                     float from, float to, float duration)
{
    if (CTransition *transition = Find(id))
        transition->Reset(keyMode, type, tag, keep, from, to, duration);
}

void CTransitions::AddKey(TRANS_ID id, TRANSITION_TYPE type, float from, float to, float duration)
{
    AddKeyEx(id, 1, type, from, to, duration);
}

void CTransitions::AddKeyEx(TRANS_ID id, int keyMode, TRANSITION_TYPE type, float from, float to, float duration)
{
    if (CTransition *transition = Find(id))
        transition->AddKey(keyMode, type, from, to, duration);
}

void CTransitions::DeleteTransition(TRANS_ID id)
{
    if (!IsValidTransition(id))
        return;
    if (!m_slots[id])
    {
        CDebugStream::Instance()->Print(__FILE__, "void CTransitions::DeleteTransition(TRANS_ID)", __LINE__,
                                        "WARNING: tried to delete a non existant transition.");
        return;
    }
    m_slots[id].reset();
}

// Indexes the table directly, so callers must pass an id in range. With duration 1 and dt 0.5,
// step 2 shows the end value, step 3 marks the key finished and step 4 deletes or keeps the
// transition. One without keys is skipped and stays in its slot.
void CTransitions::Step(TRANS_ID id, float dt)
{
    CTransition *transition = m_slots[id].get();
    STransitionKey *key = transition ? transition->CurrentKey() : nullptr;
    if (!key)
        return;
    switch (key->state)
    {
    case eKeyRunning:
        transition->Update(dt);
        break;
    case eKeyFinished:
        if (transition->m_keep)
            key->state = eKeyKept;
        else
            m_slots[id].reset();
        break;
    case eKeyPending:
    case eKeyKept:
        break;
    }
}

void CTransitions::Update(float dt)
{
    for (int slot = 0; slot < m_slotCount; ++slot)
    {
        // A time scale of 0 freezes progress, but a key already finished is still retired.
        if (m_slots[slot])
            Step(slot, dt * m_slots[slot]->m_timeScale);
    }
}

void CTransitions::UpdateTransition(TRANS_ID id, float dt)
{
    if (Find(id))
        Step(id, dt);
}

float CTransitions::GetValue(TRANS_ID id) const
{
    const CTransition *transition = Find(id);
    return transition ? transition->m_value : 0.0f;
}

// The mode only decides what IsDelayed reports; the wait itself depends on m_delay alone. It can
// also be set in the middle of a key, which pauses it.
void CTransitions::SetDelay(TRANS_ID id, uint32_t delayMode, float seconds)
{
    if (CTransition *transition = Find(id))
    {
        transition->m_delayMode = delayMode;
        transition->m_delay = seconds;
    }
}

bool CTransitions::IsDelayed(TRANS_ID id) const
{
    const CTransition *transition = Find(id);
    if (!transition)
        return false;
    switch (transition->m_delayMode)
    {
    case 0:
        return false;
    case 1:
        return transition->m_delay > 0.0f;
    default:
        CDebugStream::Instance()->Print(__FILE__, "bool CTransitions::IsDelayed(TRANS_ID)", __LINE__,
                                        "ERROR: Unhandled case in CTransitions::IsDelayed().");
        return false;
    }
}

void CTransitions::SetTimeScale(TRANS_ID id, float scale)
{
    if (CTransition *transition = Find(id))
        transition->m_timeScale = scale;
}

// Overrides whatever state the key is in but leaves its elapsed time, so StartTransition resumes
// where it stopped.
void CTransitions::SetPending(TRANS_ID id)
{
    CTransition *transition = Find(id);
    if (STransitionKey *key = transition ? transition->CurrentKey() : nullptr)
        key->state = eKeyPending;
}

void CTransitions::StartTransition(TRANS_ID id)
{
    CTransition *transition = Find(id);
    if (!transition)
        return;
    if (STransitionKey *key = transition->CurrentKey())
        key->state = eKeyRunning;
    // Starting explicitly cancels any wait that is left.
    transition->m_delay = 0.0f;
}

// Unlike StartTransition, leaves a running transition's delay alone and does not wake a finished
// one.
void CTransitions::StartIfPending(TRANS_ID id)
{
    CTransition *transition = Find(id);
    STransitionKey *key = transition ? transition->CurrentKey() : nullptr;
    if (key && key->state == eKeyPending)
    {
        key->state = eKeyRunning;
        transition->m_delay = 0.0f;
    }
}

void CTransitions::RestartTransition(TRANS_ID id)
{
    if (id <= 0)
        return;
    // Also revives pending, finished and kept transitions, because entering the first key sets it
    // running.
    if (CTransition *transition = Find(id))
        transition->Restart();
}

void CTransitions::FinishTransition(TRANS_ID id)
{
    if (CTransition *transition = Find(id))
        transition->Finish();
}

void CTransitions::SwapEndpoints(TRANS_ID id)
{
    if (CTransition *transition = Find(id))
        transition->SwapEndpoints();
}

// Tags need not be unique; every transition carrying this one is held.
void CTransitions::SetPendingByTag(uint32_t tag)
{
    for (int slot = 0; slot < m_slotCount; ++slot)
    {
        CTransition *transition = m_slots[slot].get();
        if (transition && transition->m_tag == tag)
            SetPending(slot);
    }
}

void CTransitions::RestartByTag(uint32_t tag)
{
    for (int slot = 0; slot < m_slotCount; ++slot)
    {
        CTransition *transition = m_slots[slot].get();
        if (transition && transition->m_tag == tag)
            transition->Restart();
    }
}

// Also true during the delay and on the update that first shows the end value.
bool CTransitions::IsActive(TRANS_ID id) const
{
    const CTransition *transition = Find(id);
    const STransitionKey *key = transition ? transition->CurrentKey() : nullptr;
    return key && key->state == eKeyRunning;
}

bool CTransitions::IsPending(TRANS_ID id) const
{
    const CTransition *transition = Find(id);
    const STransitionKey *key = transition ? transition->CurrentKey() : nullptr;
    return key && key->state == eKeyPending;
}

// True only between the step that finishes the key and the next one, which deletes or keeps the
// transition.
bool CTransitions::IsEnding(TRANS_ID id) const
{
    const CTransition *transition = Find(id);
    const STransitionKey *key = transition ? transition->CurrentKey() : nullptr;
    return key && key->state == eKeyFinished;
}

// False once the transition has been deleted, so polling one added without keep must catch it
// before the next step. One with no keys counts as finished.
bool CTransitions::IsFinished(TRANS_ID id) const
{
    const CTransition *transition = Find(id);
    if (!transition)
        return false;
    const STransitionKey *key = transition->CurrentKey();
    return !key || key->state == eKeyFinished || key->state == eKeyKept;
}

bool CTransitions::IsValidTransition(const TRANS_ID &id) const
{
    return id >= 0 && id < m_slotCount;
}
