#pragma once

#include "Graphics/Animation/AnimationKeyframe.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IAnimationOwner;

// Plays the keyframe timelines of an animated figure: advances its clock from
// the owner's Process, samples every timeline at the current time and writes
// the result into the owner's parts, and reports timed keys, the end of a play
// and each loop back to the owner. Timelines, events, clips and variables
// belong to the loaded definition; a copy shares them and has cursors of its
// own. An observer of the end, loop or key events may delete the owner (and
// so this system): Update then stops at once. Main thread only.
class CAnimationSystem
{
public:
    enum eState : uint32_t
    {
        eState_Stopped = 0,
        eState_PlayToEnd = 1,
        eState_Loop = 2,
        eState_PlayToStop = 4,
        eState_PlayBackwardToStop = 5,
        eState_LoopRange = 6,
        // Held at its time until another play command; not a stop (no end was reached).
        eState_Paused = 8,
    };

    // 2^-23: keeps a play just inside the length so that it never wraps to 0.
    static constexpr float kEdgeEpsilon = 1.1920929e-7f;
    static constexpr float kDefaultLength = 20.0f;

    explicit CAnimationSystem(IAnimationOwner *owner);
    // Copies everything but the owner.
    CAnimationSystem(const CAnimationSystem &other, IAnimationOwner *owner);
    CAnimationSystem &operator=(const CAnimationSystem &) = delete;

    // A second timeline for one id replaces the first only when it has more keyframes.
    void Add(uint32_t id, tKeyframeVector *timeline);
    // The first event at a time wins.
    void AddEvent(float time, SAnimationEvent *event);
    void AddNamedClip(SAnimationClip *clip);
    SAnimationClip *FindTimelineByName(const std::string &name) const;
    void AddCustomVariable(SAnimationVariable *variable);
    SAnimationVariable *FindCustomVariable(const std::string &name) const;

    void Update(const float &dt);
    void SetTime(const float &t, bool recursive);
    void Evaluate();

    void Play(bool once, bool recursive = false);
    void PlayTo(float stopTime, bool recursive = false);
    void PlayToEnd(bool recursive);
    void PlayChildrenToEnd(bool recursive);
    void Loop(bool recursive);
    void LoopChildren(bool recursive);
    static void LoopCompoundTree(CAnimationSystem *animation);
    void Stop();
    // Holds the animation (and, recursive, those of its parts) at the current time.
    void Pause(bool recursive);
    void Reset();
    // speed is negative.
    void PlayBackward(bool recursive, float speed);
    void SetSpeed(bool recursive, float speed);
    void SetLoopRange(float start, float end);

    // All bits set for an id without a timeline.
    uint32_t GetTimelineChangeFlags(uint32_t id) const;
    SAnimationKeyframe *FindFirstKeyframeTime() const;

    void SetLength(float length) { m_length = length; }
    float GetLength() const { return m_length; }
    float GetTime() const { return m_time; }
    float GetSpeed() const { return m_speed; }
    uint32_t GetState() const { return m_state; }
    float GetStopTime() const { return m_stopTime; }
    void SetOwner(IAnimationOwner *owner) { m_owner = owner; }
    const std::map<uint32_t, tKeyframeVector *> &GetTimelines() const { return m_timelines; }
    const std::map<float, SAnimationEvent *> &GetEvents() const { return m_events; }
    const std::vector<SAnimationVariable *> &GetCustomVariables() const { return m_variables; }

private:
    struct SCursor
    {
        SAnimationKeyframe *previous = nullptr;
        SAnimationKeyframe *next = nullptr;
    };

    void SampleTimeline(uint32_t id, const tKeyframeVector &timeline, SCursor &cursor);
    static void Search(const tKeyframeVector &timeline, size_t from, float t, SCursor &cursor);
    void Interpolate(const SAnimationKeyframe &p, const SAnimationKeyframe &n, float t);
    void Apply(uint32_t id, const SKeyframeValues &values, uint8_t flags);
    // Events with from < time <= to, in time order; false when a handler deleted this system.
    bool FireEvents(float from, float to);
    bool FireEventsInclusive(float from, float to);
    bool FireDue(const std::vector<SAnimationEvent *> &due);
    // Calls f on the animation of every part that has one.
    template <typename F> void ForEachPartAnimation(F f);

    float m_length = kDefaultLength;
    float m_time = 0.00001f;
    float m_speed = 1.0f;
    float m_lastEvaluatedTime = -1.0f;
    std::map<uint32_t, tKeyframeVector *> m_timelines;
    std::map<float, SAnimationEvent *> m_events;
    std::vector<SAnimationClip *> m_clips;
    std::vector<SAnimationVariable *> m_variables;
    // The bracketing keyframes of each timeline, by id. Keyed rather than
    // positional so that a timeline added later cannot shift the others' caches.
    std::map<uint32_t, SCursor> m_cursors;
    uint32_t m_state = eState_Stopped;
    float m_stopTime = 0.0f;
    float m_rangeStart = 0.0f;
    float m_rangeEnd = kDefaultLength;
    IAnimationOwner *m_owner;
    SKeyframeValues m_scratch;
    // Lets Update notice that a handler deleted this system.
    std::shared_ptr<char> m_lifeToken = std::make_shared<char>();
};
