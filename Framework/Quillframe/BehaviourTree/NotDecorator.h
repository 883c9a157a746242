#pragma once

#include "BehaviourTree/Decorator.h"

namespace BehaviourTree
{
// Swaps success and failure; a child that never ran counts as success.
class NotDecorator : public Decorator
{
public:
    explicit NotDecorator(std::unique_ptr<Action> child);

    std::unique_ptr<Action> Clone() const override;
    void OnChildFinished(IBlackboard *blackboard) override;
};
}
