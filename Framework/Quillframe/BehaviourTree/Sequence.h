#pragma once

#include "BehaviourTree/Composite.h"

namespace BehaviourTree
{
// Runs its children in order; fails at the first failure, succeeds after the last.
class Sequence : public Composite
{
public:
    explicit Sequence(const int &loopMode);

    std::unique_ptr<Action> Clone() const override;
    void OnChildFinished(IBlackboard *blackboard) override;
};
}
