#pragma once

#include "BehaviourTree/Composite.h"

namespace BehaviourTree
{
// Runs its children in order; succeeds at the first success, fails after the last.
class Selector : public Composite
{
public:
    explicit Selector(const int &loopMode);

    std::unique_ptr<Action> Clone() const override;
    void OnChildFinished(IBlackboard *blackboard) override;
};
}
