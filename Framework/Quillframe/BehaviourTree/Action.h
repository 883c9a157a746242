#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace BehaviourTree
{
enum eState : int32_t
{
    None = 0, // not started, or aborted
    Running = 1,
    Success = 2,
    Failure = 3,
};

enum eLoopMode : int32_t
{
    eLoopMode_None = 0,
    eLoopMode_OnSuccess = 1,
    eLoopMode_OnFailure = 2,
    eLoopMode_Always = 3,
};

// "Running", "Success", "Failure"; "" for anything else.
const char *StateText(eState state);
// "Loop on success", "Loop on failure", "Looping"; "" for mode 0 and unknown modes.
const char *LoopModeText(eLoopMode mode);
// A finished result that the loop mode repeats.
bool MatchesLoopMode(eState state, eLoopMode mode);

// The per-tree state record; nodes here only hand it on.
class IBlackboard
{
public:
    virtual ~IBlackboard() = default;
};

// A node. The owner calls Start once, then Update every frame while the node
// is Running, or Abort to cancel; the result is only the node's state.
class Action
{
public:
    virtual void Start(IBlackboard *blackboard) = 0;
    // Stops the node (and its running children) and returns it to None,
    // remembering the previous result as the last state.
    virtual void Abort(IBlackboard *blackboard);
    virtual void Update(IBlackboard *blackboard, const float &timeStep) = 0;
    virtual ~Action() = default;
    // An independent deep copy.
    virtual std::unique_ptr<Action> Clone() const = 0;
    virtual std::string Describe() const { return ""; }

    eState GetState() const { return m_state; }
    eState GetLastState() const { return m_lastState; }

protected:
    Action() = default;
    Action(const Action &) = default;
    Action &operator=(const Action &) = delete;

    eState m_state = None;
    eState m_lastState = None;
};
}
