#pragma once

#include "BehaviourTree/Leaf.h"

namespace BehaviourTree
{
// Tag type of the conditional leaf that holds a fixed flag.
struct ABool
{
};

template <typename T> class Conditional;

// Succeeds or fails at once according to its flag.
template <> class Conditional<ABool> : public Leaf
{
public:
    explicit Conditional(bool value);

    void Start(IBlackboard *blackboard) override;
    std::unique_ptr<Action> Clone() const override;

private:
    bool m_value;
};
}
