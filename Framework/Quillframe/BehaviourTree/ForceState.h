#pragma once

#include "BehaviourTree/Decorator.h"

namespace BehaviourTree
{
// Reports a fixed result once its child has finished, whatever the child's result.
class ForceState : public Decorator
{
public:
    ForceState(std::unique_ptr<Action> child, eState forcedState);

    std::unique_ptr<Action> Clone() const override;
    std::string Describe() const override;
    void OnChildFinished(IBlackboard *blackboard) override;

private:
    eState m_forcedState;
};
}
