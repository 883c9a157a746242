#pragma once

#include "BehaviourTree/Leaf.h"

class I_QXSDKApp;

// Succeeds when the application reports the device online.
class BA_CheckOnline : public BehaviourTree::Leaf
{
public:
    // app may be null: the leaf then fails.
    explicit BA_CheckOnline(I_QXSDKApp *app) : m_App(app) {}
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

private:
    I_QXSDKApp *m_App;
};
