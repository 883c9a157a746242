#pragma once

#include "BehaviourTree/Action.h"

namespace BehaviourTree
{
// A node without children; each leaf decides its result in Start (and Update).
class Leaf : public Action
{
public:
    void Update(IBlackboard * /*blackboard*/, const float & /*timeStep*/) override {}
    std::string Describe() const override { return ""; }
};
}
