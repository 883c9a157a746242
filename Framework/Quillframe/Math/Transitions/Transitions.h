#pragma once

#include "Math/Transitions/Transition.h"

#include <cstdint>
#include <memory>
#include <vector>

// State of a transition's current key; the pool's frame step acts on it.
enum eTransitionKeyState : int32_t
{
    eKeyRunning = 0,  // advanced by the pool
    eKeyPending = 1,  // held: neither time nor the delay runs
    eKeyFinished = 2, // deleted (or kept) by the next pool step
    eKeyKept = 3,     // finished and kept; left alone
};

// One leg of a transition.
struct STransitionKey
{
    float from = 0.0f;
    float current = 0.0f; // last computed value of this key
    float to = 0.0f;
    float elapsed = 0.0f;  // seconds spent in this key
    float duration = 0.0f; // seconds the key lasts
    int keyMode = 1;       // stored for the creator, never interpreted here
    TRANSITION_TYPE type = eTransition_Linear;
    eTransitionKeyState state = eKeyRunning;
    TransitionFunction function = nullptr;
};

// A float moving through its keys, in order, after an optional delay.
class CTransition
{
public:
    CTransition(uint32_t tag, bool keep);

    // Advances by dt seconds (delay first, then keys; a large dt passes through several keys).
    void Update(float dt);
    // Back to the first key: its start value, no delay.
    void Restart();
    // Jumps to the last key's end value and holds it (kept).
    void Finish();
    // Drops every key and gives the transition one running key from its start value.
    void Reset(int keyMode, TRANSITION_TYPE type, uint32_t tag, bool keep, float from, float to, float duration);
    void AddKey(int keyMode, TRANSITION_TYPE type, float from, float to, float duration);
    void SwapEndpoints();

    STransitionKey *CurrentKey();
    const STransitionKey *CurrentKey() const;

    float m_value = 0.0f;
    bool m_endReached = false;
    bool m_keep = false;
    uint32_t m_delayMode = 0; // 0 none, 1 seconds
    float m_delay = 0.0f;     // seconds still to wait
    uint32_t m_tag = 0;
    float m_timeScale = 1.0f; // applied by the pool's frame step only
    std::vector<std::unique_ptr<STransitionKey>> m_keys;
    int m_currentKey = -1;

private:
    void EnterKey(int index, float carry);
};

// A pool of transitions addressed by slot index. Main thread only.
class CTransitions
{
public:
    static constexpr int kInitialSlots = 10;
    static constexpr int kSlotGrowth = 100;

    CTransitions();
    ~CTransitions();
    CTransitions(const CTransitions &) = delete;
    CTransitions &operator=(const CTransitions &) = delete;

    TRANS_ID CreateTransition(uint32_t tag, bool keep);
    TRANS_ID AddTransition(TRANSITION_TYPE type, uint32_t tag, bool keep, float from, float to, float duration);
    TRANS_ID AddTransitionEx(int keyMode, TRANSITION_TYPE type, uint32_t tag, bool keep, float from, float to,
                             float duration);
    void ResetTransition(TRANS_ID id, TRANSITION_TYPE type, uint32_t tag, bool keep, float from, float to,
                         float duration);
    void ResetTransitionEx(TRANS_ID id, int keyMode, TRANSITION_TYPE type, uint32_t tag, bool keep, float from,
                           float to, float duration);
    void AddKey(TRANS_ID id, TRANSITION_TYPE type, float from, float to, float duration);
    void AddKeyEx(TRANS_ID id, int keyMode, TRANSITION_TYPE type, float from, float to, float duration);
    void DeleteTransition(TRANS_ID id);

    // The per-frame step: advances running transitions by dt times their time scale,
    // and removes (or keeps) the ones that finished on an earlier step.
    void Update(float dt);
    // The same step for one transition, without the time scale.
    void UpdateTransition(TRANS_ID id, float dt);

    float GetValue(TRANS_ID id) const;
    void SetDelay(TRANS_ID id, uint32_t delayMode, float seconds);
    bool IsDelayed(TRANS_ID id) const;
    void SetTimeScale(TRANS_ID id, float scale);

    void SetPending(TRANS_ID id);
    void StartTransition(TRANS_ID id);
    void StartIfPending(TRANS_ID id);
    void RestartTransition(TRANS_ID id);
    void FinishTransition(TRANS_ID id);
    void SwapEndpoints(TRANS_ID id);
    void SetPendingByTag(uint32_t tag);
    void RestartByTag(uint32_t tag);

    bool IsActive(TRANS_ID id) const;
    bool IsPending(TRANS_ID id) const;
    bool IsEnding(TRANS_ID id) const;
    bool IsFinished(TRANS_ID id) const;

    // In range of the slot table (the slot may be empty).
    bool IsValidTransition(const TRANS_ID &id) const;
    int GetSlotCount() const { return m_slotCount; }

private:
    TRANS_ID Insert(std::unique_ptr<CTransition> transition);
    CTransition *Find(TRANS_ID id) const;
    void Step(TRANS_ID id, float dt);

    int m_slotCount = 0;
    std::vector<std::unique_ptr<CTransition>> m_slots; // null for a free slot
};
