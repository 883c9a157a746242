#pragma once

#include "BehaviourTree/Decorator.h"

namespace BehaviourTree
{
// Restarts its child while the child's result matches the loop mode, at most
// maxRepeats times per run (below 1: no limit). When the repeats run out the
// node reports the child's last result.
class Loop : public Decorator
{
public:
    Loop(std::unique_ptr<Action> child, const int &loopMode, int maxRepeats);

    void Start(IBlackboard *blackboard) override;
    std::unique_ptr<Action> Clone() const override;
    std::string Describe() const override;
    void OnChildFinished(IBlackboard *blackboard) override;

    int GetRepeatCount() const { return m_repeatCount; }

private:
    Loop(const Loop &other);

    eLoopMode m_loopMode;
    int m_maxRepeats;
    int m_repeatCount = 0; // restarts in the current run
};
}
