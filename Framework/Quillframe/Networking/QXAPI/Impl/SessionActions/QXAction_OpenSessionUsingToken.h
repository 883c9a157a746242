#pragma once

#include "BehaviourTree/Leaf.h"

#include <cstdint>
#include <functional>
#include <string>

class CBaseFileIO;
class CFilePolicy;
class IFile;
struct QXSessionBlackboard;

// Restores the session and user from the token file when its token has not expired: the "Cache" copy first
// (deleted once used), then the "Document" copy. Only the QFDATA container form is read.
class BA_OpenSessionUsingToken : public BehaviourTree::Leaf
{
public:
    // Milliseconds since 1970 UTC.
    using tClock = std::function<int64_t()>;

    // fileIO may be null: the leaf then fails. The clock is the system's unless a test hands in another.
    explicit BA_OpenSessionUsingToken(CBaseFileIO *fileIO, tClock clock = nullptr);
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

    // True when a session was restored from the file into the blackboard.
    bool ReadTokenFile(IFile *const file, QXSessionBlackboard *blackboard);
    // The same over the file's bytes; the blackboard is untouched unless it returns true.
    bool ReadTokenText(std::string text, QXSessionBlackboard *blackboard);

private:
    bool TryLocation(const std::string &name, const CFilePolicy &policy, QXSessionBlackboard *blackboard);

    CBaseFileIO *m_FileIO;
    tClock m_Clock;
};

// Forgets the blackboard's session and user, and deletes the token file so a rejected token is not tried
// again at the next start.
class BA_ClearSession : public BehaviourTree::Leaf
{
public:
    // fileIO may be null: only the blackboard is cleared.
    explicit BA_ClearSession(CBaseFileIO *fileIO = nullptr) : m_FileIO(fileIO) {}
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

private:
    CBaseFileIO *m_FileIO;
};
