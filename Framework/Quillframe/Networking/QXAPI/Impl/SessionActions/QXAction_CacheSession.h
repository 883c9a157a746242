#pragma once

#include "BehaviourTree/Leaf.h"

class CBaseFileIO;

// Writes the blackboard's session and user to the token file in "Document" as a QFDATA container, through a
// temporary file renamed into place, so a failed write never leaves a torn file.
class BA_CacheSession : public BehaviourTree::Leaf
{
public:
    // fileIO may be null: the leaf then fails.
    explicit BA_CacheSession(CBaseFileIO *fileIO) : m_FileIO(fileIO) {}
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

private:
    CBaseFileIO *m_FileIO;
};
