#pragma once

#include "BehaviourTree/Action.h"
#include "Networking/QXAPI/QXError.h"

#include <string>

// Base of every web-API blackboard: the error of the flow that ran on it.
struct SQXErrorBlackboard : public BehaviourTree::IBlackboard
{
    QXError error;
};

// What the download-header action saw of the file it examined; read by the game's upload-conflict resolver.
struct SQXManagerBlackboard : public SQXErrorBlackboard
{
    std::string cachedServerEtag;
    bool cachedFileExists = false;
    std::string serverEtag;
};
