#pragma once

#include "BehaviourTree/Leaf.h"

namespace BehaviourTree
{
// Succeeds once its duration has passed: the minimum when the maximum is 0,
// otherwise a value between them drawn from rand() at Start.
class Wait : public Leaf
{
public:
    Wait(float minimumSeconds, float maximumSeconds);

    void Start(IBlackboard *blackboard) override;
    void Update(IBlackboard *blackboard, const float &timeStep) override;
    std::unique_ptr<Action> Clone() const override;
    std::string Describe() const override;

    float GetDuration() const { return m_duration; }

private:
    float m_minimum;
    float m_maximum;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
};
}
