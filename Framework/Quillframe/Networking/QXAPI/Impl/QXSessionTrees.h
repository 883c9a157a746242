#pragma once

#include "Networking/QXAPI/QXLoginService.h"

#include <memory>

class QXSessionImpl;
namespace BehaviourTree
{
class Action;
}

// The behaviour trees of the session's requests. Each ends by reporting its error and storing its outcome
// in the session, whatever failed before.
namespace QXSessionTrees
{
std::shared_ptr<BehaviourTree::Action> BuildServiceOpenTree(QXSessionImpl *session, eQXLoginService service,
                                                            int canShowUI, bool loginFirst, bool allowCreate);
std::shared_ptr<BehaviourTree::Action> BuildWebViewOpenTree(QXSessionImpl *session, bool allowCreate);
std::shared_ptr<BehaviourTree::Action> BuildLinkTree(QXSessionImpl *session, eQXLoginService service, int canShowUI);
std::shared_ptr<BehaviourTree::Action> BuildShowUITree(QXSessionImpl *session);
}
