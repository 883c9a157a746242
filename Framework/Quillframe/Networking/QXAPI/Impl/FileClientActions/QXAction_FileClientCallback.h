#pragma once

#include "BehaviourTree/Leaf.h"
#include "Networking/QXAPI/QXFileClient.h"

// The last leaf of every file task: tells the caller the outcome, success only when the answer said so and no
// error was recorded. Always succeeds.
class BA_FileClientCallback : public BehaviourTree::Leaf
{
public:
    explicit BA_FileClientCallback(QXFileClientCallback_t callback);

    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

private:
    QXFileClientCallback_t m_callback;
};
