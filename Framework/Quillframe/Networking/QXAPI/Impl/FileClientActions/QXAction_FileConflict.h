#pragma once

#include "BehaviourTree/Leaf.h"
#include "Networking/QXAPI/QXFileClient.h"

#include <string>

class CBaseFileIO;
struct SQXFileClientBlackboard;

// Sets the suffix under which the next download saves the server's copy.
class BA_SetAppendFileSavePath : public BehaviourTree::Leaf
{
public:
    explicit BA_SetAppendFileSavePath(std::string suffix);

    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

private:
    std::string m_Suffix;
};

// Goes on only when the game chose the given resolution.
class BA_CheckResolutionMode : public BehaviourTree::Leaf
{
public:
    explicit BA_CheckResolutionMode(int32_t mode);

    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

private:
    int32_t m_Mode;
};

// Succeeds, choosing to keep the local copy, when the server's copy is one this device sent itself and never
// heard stored (the program stopped before the answer came): the local copy is its successor, no conflict.
class BA_CheckOwnUpload : public BehaviourTree::Leaf
{
public:
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
};

// Hands the conflict to the game and stays running until its resolver is called.
class BA_ConflictedFileCallback : public BehaviourTree::Leaf
{
public:
    explicit BA_ConflictedFileCallback(QXFileClientConflictCallback_t callback);

    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
    void OnConflictResolved(QXConflictResolutionType mode);

private:
    SQXFileClientBlackboard *m_Blackboard = nullptr;
    QXFileClientConflictCallback_t m_Callback;
};

// Applies the game's answer to the cached files and the cache index.
class BA_ResolveConflict : public BehaviourTree::Leaf
{
public:
    explicit BA_ResolveConflict(CBaseFileIO *fileIO);

    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

private:
    SQXFileClientBlackboard *m_Blackboard = nullptr;
    CBaseFileIO *m_FileIO;
};
