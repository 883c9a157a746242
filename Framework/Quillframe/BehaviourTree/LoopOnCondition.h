#pragma once

#include "BehaviourTree/Decorator.h"

#include <functional>

namespace BehaviourTree
{
// Restarts its child whenever the child finishes while the condition holds.
class LoopOnCondition : public Decorator
{
public:
    typedef std::function<bool(IBlackboard *)> tCondition;

    LoopOnCondition(std::unique_ptr<Action> child, tCondition condition);

    std::unique_ptr<Action> Clone() const override;
    void OnChildFinished(IBlackboard *blackboard) override;

private:
    tCondition m_condition; // may be empty: the child then never restarts
};
}
