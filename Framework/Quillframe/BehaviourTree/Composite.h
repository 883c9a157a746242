#pragma once

#include "BehaviourTree/Action.h"

#include <memory>
#include <vector>

namespace BehaviourTree
{
// A node with ordered children run one at a time. When it finishes with a
// result its loop mode covers, it starts itself again and stays Running.
class Composite : public Action
{
public:
    typedef std::vector<std::unique_ptr<Action>> tChildList;

    void Start(IBlackboard *blackboard) override;
    void Abort(IBlackboard *blackboard) override;
    void Update(IBlackboard *blackboard, const float &timeStep) override;
    std::string Describe() const override;
    // Recomputes the node's state from its current child.
    virtual void OnChildFinished(IBlackboard *blackboard) = 0;

    // Appends a child (null is allowed and makes the node fail when reached).
    void AddChild(std::unique_ptr<Action> child);
    const tChildList *GetChildren() const { return m_children.get(); }
    uint32_t GetCurrentIndex() const { return m_currentChild; }
    eLoopMode GetLoopMode() const { return m_loopMode; }

protected:
    explicit Composite(const int &loopMode);
    Composite(const Composite &other);

    Action *CurrentChild() const;
    bool IsLastChild() const;
    // Aborts the finished current child and starts the next one; false (and
    // Failure) when the next one is null.
    bool AdvanceToNextChild(IBlackboard *blackboard);

    std::unique_ptr<tChildList> m_children; // null until the first child is added
    uint32_t m_currentChild = 0;
    eLoopMode m_loopMode;
};
}
