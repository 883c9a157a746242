#pragma once

#include "BehaviourTree/Action.h"

#include <memory>

namespace BehaviourTree
{
// A node over one child; by default it takes the child's state.
class Decorator : public Action
{
public:
    explicit Decorator(std::unique_ptr<Action> child);

    void Start(IBlackboard *blackboard) override;
    void Abort(IBlackboard *blackboard) override;
    // Unlike a composite, it does not look at its own state first.
    void Update(IBlackboard *blackboard, const float &timeStep) override;
    std::unique_ptr<Action> Clone() const override;
    virtual void OnChildFinished(IBlackboard *blackboard);

    Action *GetChild() const { return m_child.get(); }

protected:
    Decorator(const Decorator &other);
    // Restarts the child after it finished; its new result is looked at on the next Update.
    void RestartChild(IBlackboard *blackboard);

    std::unique_ptr<Action> m_child; // may be null: the node then fails
};
}
