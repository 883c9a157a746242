/*
 * Moves a figure's parts along keyframe timelines and reports timed keys, ends and loops to its
 * owner. Update advances the clock by dt times the speed as the state demands, SetTime wraps the
 * result into the length, Evaluate samples each timeline, and Apply writes the values to the part
 * whose index equals the timeline id. Keys fire after the parts have moved, from the interval the
 * clock has just crossed. Most play commands only set state, speed and stop time and leave the
 * movement to the next Update. An owner callback may delete this system, so code that runs after
 * one checks the life token first.
 */
#include "Graphics/Animation/AnimationSystem.h"

#include "Graphics/Animation/AnimationOwner.h"
#include "Platform/Shared/DebugStream.h"

#include <cmath>

namespace
{
// All bits set, so a caller that masks out any group of changes finds it driven.
constexpr uint32_t kNoTimelineFlags = 0xFFFFFFFFu;
// Backward plays stop here instead of at 0, because a time below 0 would wrap to the end of the
// animation.
constexpr float kBackwardStopTime = 0.005f;
constexpr float kFirstKeyframeThreshold = 0.001f;
}

CAnimationSystem::CAnimationSystem(IAnimationOwner *owner) : m_owner(owner) {}

// The life token is not in the list, so the copy makes its own. A shared token would stay alive
// with the other system and hide the deletion of this one. The copied cursors remain valid because
// they point into the shared timelines.
CAnimationSystem::CAnimationSystem(const CAnimationSystem &other, IAnimationOwner *owner)
    : m_length(other.m_length), m_time(other.m_time), m_speed(other.m_speed),
      m_lastEvaluatedTime(other.m_lastEvaluatedTime), m_timelines(other.m_timelines), m_events(other.m_events),
      m_clips(other.m_clips), m_variables(other.m_variables), m_cursors(other.m_cursors), m_state(other.m_state),
      m_stopTime(other.m_stopTime), m_rangeStart(other.m_rangeStart), m_rangeEnd(other.m_rangeEnd), m_owner(owner),
      m_scratch(other.m_scratch)
{
}

void CAnimationSystem::Add(uint32_t id, tKeyframeVector *timeline)
{
    if (timeline == nullptr)
        return;
    auto found = m_timelines.find(id);
    if (found == m_timelines.end())
    {
        m_timelines[id] = timeline;
    }
    else
    {
        QX_PRINT("Timeline with id '%d' already exists.  Sizes: old[%d] / new[%d].", static_cast<int>(id),
                 static_cast<int>(found->second->size()), static_cast<int>(timeline->size()));
        if (timeline->size() > found->second->size())
            found->second = timeline;
    }
    // The cursor may point into the timeline just replaced, so it is cleared and the next sample
    // searches from the beginning.
    m_cursors[id] = SCursor();
}

void CAnimationSystem::AddEvent(float time, SAnimationEvent *event)
{
    if (event != nullptr)
        m_events.emplace(time, event);
}

void CAnimationSystem::AddNamedClip(SAnimationClip *clip)
{
    if (clip != nullptr)
        m_clips.push_back(clip);
}

SAnimationClip *CAnimationSystem::FindTimelineByName(const std::string &name) const
{
    for (SAnimationClip *clip : m_clips)
        if (clip->name == name)
            return clip;
    return nullptr;
}

void CAnimationSystem::AddCustomVariable(SAnimationVariable *variable)
{
    if (variable != nullptr)
        m_variables.push_back(variable);
}

SAnimationVariable *CAnimationSystem::FindCustomVariable(const std::string &name) const
{
    for (SAnimationVariable *variable : m_variables)
        if (variable->name == name)
            return variable;
    return nullptr;
}

void CAnimationSystem::Update(const float &dt)
{
    // Watches the token from a local, so it can still be tested after a callback has deleted this
    // system.
    const std::weak_ptr<char> alive = m_lifeToken;
    const float old = m_time;
    const float step = dt * m_speed;
    switch (m_state)
    {
    case eState_PlayToEnd:
    case eState_PlayToStop:
    {
        const float end = m_state == eState_PlayToEnd ? m_length : m_stopTime;
        const float time = old + step;
        if (time < end)
        {
            SetTime(time, false);
        }
        else
        {
            // Clock and state are settled before the owner is told, so a handler that starts
            // another play is not overwritten afterwards. The end is reported before the keys of
            // the last step.
            m_time = end;
            m_state = eState_Stopped;
            if (m_owner != nullptr)
                m_owner->OnAnimationEnded();
            if (alive.expired())
                return;
            // Reads m_time again because the handler may have moved it.
            SetTime(m_time, false);
        }
        FireEvents(old, m_time);
        break;
    }
    case eState_Loop:
        SetTime(old + step, false);
        if (m_owner != nullptr)
            m_owner->OnAnimationLooped();
        if (alive.expired())
            return;
        // A forward step that came out behind where it started has wrapped:
        // the keys between the old time and the end fire before those after the start.
        if (step >= 0.0f && m_time < old)
        {
            // With length 20, a step of 1 from 19.5 comes out at 0.5: the keys in (19.5, 20] fire,
            // then those in [0, 0.5]. The second part includes its start, or a key at exactly 0
            // would be lost on each wrap.
            if (FireEvents(old, m_length))
                FireEventsInclusive(0.0f, m_time);
        }
        else
        {
            FireEvents(old, m_time);
        }
        break;
    case eState_PlayBackwardToStop:
    {
        const float time = old + step;
        if (time > m_stopTime)
        {
            SetTime(time, false);
        }
        else
        {
            m_time = m_stopTime;
            m_state = eState_Stopped;
            // The speed was negative; without this a later Play(false) or Loop, which keep the
            // speed, would run backward.
            m_speed = 1.0f;
            if (m_owner != nullptr)
                m_owner->OnAnimationEnded();
            if (alive.expired())
                return;
            SetTime(m_time, false);
        }
        // A backward step gives an end before the start, so no keys fire on the way.
        FireEvents(old, m_time);
        break;
    }
    case eState_LoopRange:
    {
        const float range = m_rangeEnd - m_rangeStart;
        const float d = old + step;
        // Folds the time into the range. For 2 to 5, a step of 1 from 4.5 gives d = 5.5, floor(3.5
        // / 3) = 1, and so 2.5. An empty or reversed range holds the clock at its start instead of
        // dividing by zero. The owner gets no loop report in this state.
        const float time = range > 0.0f ? d - std::floor((d - m_rangeStart) / range) * range : m_rangeStart;
        SetTime(time, false);
        if (step >= 0.0f && m_time < old)
        {
            if (FireEvents(old, m_rangeEnd))
                FireEventsInclusive(m_rangeStart, m_time);
        }
        else
        {
            FireEvents(old, m_time);
        }
        break;
    }
    default:
        // The clock did not move, so the interval is empty and nothing fires.
        FireEvents(old, m_time);
        break;
    }
}

bool CAnimationSystem::FireEvents(float from, float to)
{
    if (m_owner == nullptr || !(from < to))
        return true;
    // Copy the range first: a handler may change the animation.
    std::vector<SAnimationEvent *> due;
    // The start is exclusive because the previous step already fired a key at exactly that time.
    for (auto it = m_events.upper_bound(from); it != m_events.end() && it->first <= to; ++it)
        due.push_back(it->second);
    return FireDue(due);
}

bool CAnimationSystem::FireEventsInclusive(float from, float to)
{
    if (m_owner == nullptr || from > to)
        return true;
    std::vector<SAnimationEvent *> due;
    for (auto it = m_events.lower_bound(from); it != m_events.end() && it->first <= to; ++it)
        due.push_back(it->second);
    return FireDue(due);
}

bool CAnimationSystem::FireDue(const std::vector<SAnimationEvent *> &due)
{
    const std::weak_ptr<char> alive = m_lifeToken;
    for (SAnimationEvent *event : due)
    {
        // After this call even m_owner may be gone, so the loop goes on only while the token
        // lives.
        m_owner->OnAnimationKey(*event);
        if (alive.expired())
            return false;
    }
    return true;
}

void CAnimationSystem::SetTime(const float &t, bool recursive)
{
    // The length itself is kept, so a play to the end rests on the last pose. Other times wrap:
    // with length 20, 23 becomes 3 and -1 becomes 19. A length of zero or less pins the clock to
    // 0.
    if (t == m_length)
        m_time = t;
    else if (m_length > 0.0f)
        m_time = t - std::floor(t / m_length) * m_length;
    else
        m_time = 0.0f;
    if (m_time == m_lastEvaluatedTime)
        return;
    Evaluate();
    if (recursive)
    {
        // Children receive the wrapped time and wrap it again by their own length: 7 becomes 1 in
        // a child of length 3. An unchanged time returns above, before the children are reached.
        const float time = m_time;
        ForEachPartAnimation([time](CAnimationSystem &child) { child.SetTime(time, true); });
    }
}

void CAnimationSystem::Evaluate()
{
    if (m_time == m_lastEvaluatedTime)
        return;
    for (auto &[id, timeline] : m_timelines)
        SampleTimeline(id, *timeline, m_cursors[id]);
    m_lastEvaluatedTime = m_time;
}

// Finds the keyframes on either side of t, relying on the timeline being ordered by time. With
// keys at 0, 1 and 2, t = 1.5 gives 1 and 2, t = 1 gives the same keyframe twice, and t = 3 gives
// 2 and no next. The caller must choose a start at or before the wanted previous keyframe.
void CAnimationSystem::Search(const tKeyframeVector &timeline, size_t from, float t, SCursor &cursor)
{
    cursor = SCursor();
    for (size_t i = from; i < timeline.size(); ++i)
    {
        SAnimationKeyframe *keyframe = timeline[i];
        if (keyframe->time <= t)
            cursor.previous = keyframe;
        if (keyframe->time >= t)
        {
            cursor.next = keyframe;
            break;
        }
    }
}

// Keeps the bracket from the last sample while t stays inside it, so steady playback rarely
// searches. p and n are references into the cursor and therefore see what Search stores.
void CAnimationSystem::SampleTimeline(uint32_t id, const tKeyframeVector &timeline, SCursor &cursor)
{
    if (timeline.empty() || timeline.front()->changeFlags == 0)
        return;
    const float t = m_time;
    SAnimationKeyframe *&p = cursor.previous;
    SAnimationKeyframe *&n = cursor.next;
    if (p != nullptr && n != nullptr)
    {
        if (t < p->time)
            Search(timeline, 0, t, cursor);
        else if (t >= n->time)
        {
            // Past the last keyframe there is no next one, and its pose holds until time goes back
            // before it. Otherwise the search resumes at p, which needs each index to equal the
            // keyframe's place in the timeline.
            if (n->index + 1 >= timeline.size())
                cursor = SCursor{n, nullptr};
            else
                Search(timeline, p->index, t, cursor);
        }
    }
    else if (p != nullptr)
    {
        if (t < p->time)
            Search(timeline, 0, t, cursor);
    }
    else if (n != nullptr)
    {
        if (t > n->time)
            Search(timeline, 0, t, cursor);
    }
    else
    {
        Search(timeline, 0, t, cursor);
    }

    const uint8_t flags = timeline.front()->changeFlags;
    // Visibility does not blend: once a keyframe has been reached, its flag is set and the rest of
    // the part is left alone.
    if (flags == eKeyframeChange_Shown && p != nullptr)
    {
        if (CBasePositionableObject *part = m_owner != nullptr ? m_owner->GetAnimatedPart(id) : nullptr)
            part->SetShown(p->values.visible);
        return;
    }
    if (p != nullptr && (n == nullptr || p == n))
        Apply(id, p->values, p->changeFlags);
    else if (p == nullptr && n != nullptr)
        Apply(id, n->values, n->changeFlags);
    else if (p != nullptr && n != nullptr)
    {
        Interpolate(*p, *n, t);
        Apply(id, m_scratch, n->changeFlags);
    }
}

void CAnimationSystem::Interpolate(const SAnimationKeyframe &p, const SAnimationKeyframe &n, float t)
{
    const SKeyframeValues &a = p.values;
    const SKeyframeValues &b = n.values;
    m_scratch.visible = a.visible;
    // The other scratch fields may hold another timeline's values here; Apply stops at a hidden
    // part before reading them.
    if (!a.visible)
        return;
    // The two times differ, since an exact hit gives one keyframe for both sides and never gets
    // here. u therefore runs from 0 to just under 1.
    const float u = (t - p.time) / (n.time - p.time);
    m_scratch.x = a.x + (b.x - a.x) * u;
    m_scratch.y = a.y + (b.y - a.y) * u;
    // The angle blends by plain numbers, not by the shorter turn: 350 to 10 passes through 180.
    m_scratch.angle = a.angle + (b.angle - a.angle) * u;
    m_scratch.scaleX = a.scaleX + (b.scaleX - a.scaleX) * u;
    m_scratch.scaleY = a.scaleY + (b.scaleY - a.scaleY) * u;
    if (a.colour == b.colour)
    {
        m_scratch.colour = a.colour;
    }
    else
    {
        const auto channel = [u](uint8_t from, uint8_t to) {
            // The fraction is dropped: halfway from 0 to 255 gives 127.
            return static_cast<uint8_t>(static_cast<int>(from + (static_cast<float>(to) - from) * u));
        };
        m_scratch.colour = CRGBA(channel(a.colour.r, b.colour.r), channel(a.colour.g, b.colour.g),
                                 channel(a.colour.b, b.colour.b), channel(a.colour.a, b.colour.a));
    }
    m_scratch.horizontalAlignment = a.horizontalAlignment;
    m_scratch.verticalAlignment = a.verticalAlignment;
}

void CAnimationSystem::Apply(uint32_t id, const SKeyframeValues &values, uint8_t flags)
{
    if (m_owner == nullptr)
        return;
    // A timeline whose part is missing is skipped rather than trusted.
    CBasePositionableObject *part = m_owner->GetAnimatedPart(id);
    if (part == nullptr)
        return;
    part->SetShown(values.visible);
    if (flags == 0 || !values.visible)
        return;
    part->SetPosition(values.x, values.y);
    part->SetAngle(values.angle);
    part->SetScale(values.scaleX, values.scaleY);
    if (flags & eKeyframeChange_Alignment)
        part->SetAlignment(values.horizontalAlignment, values.verticalAlignment);
    if (flags & eKeyframeChange_Colour)
        m_owner->SetAnimatedPartColour(id, values.colour);
}

// Being private, this template is instantiated only in this file, so its definition can stay out
// of the header.
template <typename F> void CAnimationSystem::ForEachPartAnimation(F f)
{
    if (m_owner == nullptr)
        return;
    const uint32_t count = m_owner->GetAnimatedPartCount();
    for (uint32_t i = 0; i < count; ++i)
        if (CAnimationSystem *child = m_owner->GetPartAnimation(i))
            f(*child);
}

// With once, rewinds and plays at normal speed up to just before the end; otherwise goes on from
// the current time at the current speed. Each child uses its own length.
void CAnimationSystem::Play(bool once, bool recursive)
{
    if (once)
    {
        m_time = kEdgeEpsilon;
        m_speed = 1.0f;
        m_stopTime = m_length - kEdgeEpsilon;
        m_state = eState_PlayToStop;
    }
    else
    {
        m_state = eState_PlayToEnd;
    }
    if (recursive)
        ForEachPartAnimation([once](CAnimationSystem &child) { child.Play(once, true); });
}

// Goes on from the current time. A stop time already passed ends the play on the next Update,
// which sets the clock to that stop time.
void CAnimationSystem::PlayTo(float stopTime, bool recursive)
{
    m_speed = 1.0f;
    m_state = eState_PlayToStop;
    m_stopTime = stopTime;
    if (recursive)
        ForEachPartAnimation([stopTime](CAnimationSystem &child) { child.PlayTo(stopTime, true); });
}

void CAnimationSystem::PlayToEnd(bool recursive)
{
    m_speed = 1.0f;
    m_state = eState_PlayToStop;
    m_stopTime = m_length - kEdgeEpsilon;
    if (recursive)
        PlayChildrenToEnd(true);
}

void CAnimationSystem::PlayChildrenToEnd(bool recursive)
{
    ForEachPartAnimation([recursive](CAnimationSystem &child) { child.PlayToEnd(recursive); });
}

void CAnimationSystem::Loop(bool recursive)
{
    m_state = eState_Loop;
    if (recursive)
        LoopChildren(true);
}

// Leaves this system's own state alone; recursive decides whether the children pass the loop on to
// theirs.
void CAnimationSystem::LoopChildren(bool recursive)
{
    ForEachPartAnimation([recursive](CAnimationSystem &child) { child.Loop(recursive); });
}

void CAnimationSystem::LoopCompoundTree(CAnimationSystem *animation)
{
    if (animation != nullptr)
        animation->Loop(true);
}

// Always includes the children, and does not report an end to the owner.
void CAnimationSystem::Stop()
{
    m_state = eState_Stopped;
    ForEachPartAnimation([](CAnimationSystem &child) { child.Stop(); });
}

void CAnimationSystem::Pause(bool recursive)
{
    m_state = eState_Paused;
    if (recursive)
        ForEachPartAnimation([](CAnimationSystem &child) { child.Pause(true); });
}

// Children are moved to 0 but keep their own state.
void CAnimationSystem::Reset()
{
    SetTime(0.0f, true);
    m_state = eState_Stopped;
}

void CAnimationSystem::PlayBackward(bool recursive, float speed)
{
    m_state = eState_PlayBackwardToStop;
    m_speed = speed;
    // Stepping back first lets a figure at time 0 start from the far end: with length 20 it wraps
    // to 19.995.
    SetTime(m_time - kBackwardStopTime, false);
    m_stopTime = kBackwardStopTime;
    if (recursive)
        ForEachPartAnimation([speed](CAnimationSystem &child) { child.PlayBackward(true, speed); });
}

void CAnimationSystem::SetSpeed(bool recursive, float speed)
{
    m_speed = speed;
    if (recursive)
        ForEachPartAnimation([speed](CAnimationSystem &child) { child.SetSpeed(true, speed); });
}

// The clock is not moved here; the next Update folds it into the range. Children are not affected.
void CAnimationSystem::SetLoopRange(float start, float end)
{
    m_rangeStart = start;
    m_rangeEnd = end;
    m_state = eState_LoopRange;
}

uint32_t CAnimationSystem::GetTimelineChangeFlags(uint32_t id) const
{
    auto found = m_timelines.find(id);
    if (found == m_timelines.end())
    {
        QX_PRINT("No timeline found for id '%d', may indicate that json is mangled (duplicate timeline ids).",
                 static_cast<int>(id));
        return kNoTimelineFlags;
    }
    // The first keyframe can answer for the whole timeline because all of them carry the same
    // flags.
    return found->second->empty() ? 0u : found->second->front()->changeFlags;
}

// Finds the earliest keyframe after the starting pose across all timelines, or null. With keys at
// 0 and 0.5 in one and 0 and 0.3 in another, the result is the one at 0.3.
SAnimationKeyframe *CAnimationSystem::FindFirstKeyframeTime() const
{
    SAnimationKeyframe *best = nullptr;
    for (const auto &[id, timeline] : m_timelines)
    {
        for (SAnimationKeyframe *keyframe : *timeline)
        {
            if (keyframe->time >= kFirstKeyframeThreshold)
            {
                if (best == nullptr || keyframe->time < best->time)
                    best = keyframe;
                // Later keyframes of an ordered timeline cannot be earlier than this one.
                break;
            }
        }
    }
    return best;
}
