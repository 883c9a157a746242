/*
 * Starts and updates the children together and derives the node's state from theirs. Start and
 * Update both end in OnChildFinished, which reads the children's states afresh, so no tally is
 * kept between frames. Update does nothing unless the node is Running, so later updates do not
 * revise a settled result.
 */
#include "BehaviourTree/Parallel.h"

namespace BehaviourTree
{
Parallel::Parallel(const int &loopMode, bool succeedOnOne, bool failOnOne)
    : Composite(loopMode), m_succeedOnOne(succeedOnOne), m_failOnOne(failOnOne)
{
}

std::unique_ptr<Action> Parallel::Clone() const
{
    return std::make_unique<Parallel>(*this);
}

void Parallel::Start(IBlackboard *blackboard)
{
    m_state = Running;
    if (!m_children || m_children->empty())
    {
        m_state = Failure;
        return;
    }
    for (const std::unique_ptr<Action> &child : *m_children)
    {
        if (child)
            child->Start(blackboard);
    }
    // Children may already have finished inside their own Start, so the node can settle without
    // waiting for an Update.
    OnChildFinished(blackboard);
}

void Parallel::Abort(IBlackboard *blackboard)
{
    if (m_children)
    {
        for (const std::unique_ptr<Action> &child : *m_children)
        {
            if (child)
                child->Abort(blackboard);
        }
    }
    Action::Abort(blackboard);
}

void Parallel::Update(IBlackboard *blackboard, const float &timeStep)
{
    if (m_state != Running)
        return;
    if (m_children)
    {
        for (const std::unique_ptr<Action> &child : *m_children)
        {
            // Finished children keep their result and are skipped while the others go on.
            if (child && child->GetState() == Running)
                child->Update(blackboard, timeStep);
        }
    }
    OnChildFinished(blackboard);
}

void Parallel::OnChildFinished(IBlackboard * /*blackboard*/)
{
    bool anyFailed = false;
    bool allFailed = true;
    bool anySucceeded = false;
    bool allSucceeded = true;
    if (m_children)
    {
        for (const std::unique_ptr<Action> &child : *m_children)
        {
            if (!child)
                continue;
            const eState state = child->GetState();
            anyFailed |= state == Failure;
            allFailed &= state == Failure;
            anySucceeded |= state == Success;
            allSucceeded &= state == Success;
        }
    }
    // When neither rule holds the state is left alone: with children Success and Running and both
    // flags false, allFailed and allSucceeded are false, so the node stays Running.
    if (m_failOnOne ? anyFailed : allFailed)
        m_state = Failure;
    else if (m_succeedOnOne ? anySucceeded : allSucceeded)
        m_state = Success;
}

std::string Parallel::Describe() const
{
    std::string text = LoopModeText(m_loopMode);
    if (!text.empty())
        text += "\\n";
    text += "Succeed on ";
    text += m_succeedOnOne ? "one" : "all";
    text += "\\nFail on ";
    text += m_failOnOne ? "one" : "all";
    return text;
}
}
