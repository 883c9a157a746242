/*
 * Runs a list of child nodes one at a time. Start and Update drive the current child, then call
 * OnChildFinished, where a derived class sets the node's state and may move on with
 * AdvanceToNextChild. The loop mode is applied only after that.
 */
#include "BehaviourTree/Composite.h"

namespace BehaviourTree
{
Composite::Composite(const int &loopMode)
    : m_loopMode(static_cast<eLoopMode>(loopMode))
{
}

Composite::Composite(const Composite &other)
    : Action(other), m_currentChild(other.m_currentChild), m_loopMode(other.m_loopMode)
{
    if (!other.m_children)
        return;
    m_children = std::make_unique<tChildList>();
    // Null entries are copied as null, so the copied index still points at the matching child.
    for (const std::unique_ptr<Action> &child : *other.m_children)
        m_children->push_back(child ? child->Clone() : nullptr);
}

void Composite::AddChild(std::unique_ptr<Action> child)
{
    if (!m_children)
        m_children = std::make_unique<tChildList>();
    m_children->push_back(std::move(child));
}

Action *Composite::CurrentChild() const
{
    if (!m_children || m_currentChild >= m_children->size())
        return nullptr;
    return (*m_children)[m_currentChild].get();
}

bool Composite::IsLastChild() const
{
    return m_children && m_currentChild + 1 >= m_children->size();
}

bool Composite::AdvanceToNextChild(IBlackboard *blackboard)
{
    // There must be a current child here, as it is used without a null check.
    CurrentChild()->Abort(blackboard);
    ++m_currentChild;
    Action *next = CurrentChild();
    if (!next)
    {
        m_state = Failure;
        return false;
    }
    next->Start(blackboard);
    return true;
}

void Composite::Start(IBlackboard *blackboard)
{
    m_currentChild = 0;
    if (!m_children || m_children->empty())
    {
        m_state = Failure;
        return;
    }
    if (Action *first = CurrentChild())
    {
        first->Start(blackboard);
        OnChildFinished(blackboard);
    }
    else
    {
        m_state = Failure;
    }
    // A result the loop mode covers restarts the node on its next Update.
    if (MatchesLoopMode(m_state, m_loopMode))
        m_state = Running;
}

void Composite::Abort(IBlackboard *blackboard)
{
    // Comes before the index reset, or child 0 would be cancelled instead of the current one.
    if (Action *child = CurrentChild())
        child->Abort(blackboard);
    m_currentChild = 0;
    Action::Abort(blackboard);
}

void Composite::Update(IBlackboard *blackboard, const float &timeStep)
{
    if (m_state != Running)
        return;
    Action *child = CurrentChild();
    if (child && child->GetState() == Running)
        child->Update(blackboard, timeStep);
    // Also called when the child was not updated, so a result reached inside the child's Start is
    // picked up here.
    OnChildFinished(blackboard);
    if (MatchesLoopMode(m_state, m_loopMode))
    {
        // Abort saves the result as the last state before Start begins again at child 0. Start
        // turns a repeatable result back into Running, which limits this to one restart per
        // Update.
        Abort(blackboard);
        Start(blackboard);
    }
}

std::string Composite::Describe() const
{
    return LoopModeText(m_loopMode);
}
}
