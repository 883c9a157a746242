#pragma once

#include "BehaviourTree/Composite.h"

namespace BehaviourTree
{
// Runs every child side by side. Failure wins when both the failure and the
// success rule hold. The loop mode is only described, never applied.
class Parallel : public Composite
{
public:
    Parallel(const int &loopMode, bool succeedOnOne, bool failOnOne);

    void Start(IBlackboard *blackboard) override;
    void Abort(IBlackboard *blackboard) override;
    void Update(IBlackboard *blackboard, const float &timeStep) override;
    std::unique_ptr<Action> Clone() const override;
    std::string Describe() const override;
    void OnChildFinished(IBlackboard *blackboard) override;

private:
    bool m_succeedOnOne; // false: succeed when all succeed
    bool m_failOnOne;    // false: fail when all fail
};
}
