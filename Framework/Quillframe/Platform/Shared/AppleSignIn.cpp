/*
 * Plays the sign-in sheet from a stored script: a shown sheet runs straight into one of the two
 * completions, which pass the outcome to the single target within the same call. Scripting an
 * answer only sets what later sheets do and tells the target nothing by itself.
 */
#include "Platform/Shared/AppleSignIn.h"

ObjC_AppleSignIn *ObjC_AppleSignIn::sharedInstance()
{
    static ObjC_AppleSignIn instance;
    return &instance;
}

void ObjC_AppleSignIn::showLogin()
{
    ++m_showCount;
    switch (m_script)
    {
    case eScript::Success:
        DidComplete(m_scriptedData);
        break;
    case eScript::Failure:
        DidFail();
        break;
    case eScript::None:
        break;
    }
}

void ObjC_AppleSignIn::ClearTarget(IAppleSignInTarget *target)
{
    // A late clear from a former target leaves its successor in place.
    if (m_target == target)
        m_target = nullptr;
}

void ObjC_AppleSignIn::DidComplete(const SAppleSignInUserData &data)
{
    if (m_target != nullptr)
        m_target->OnSignInSucceeded(data);
}

void ObjC_AppleSignIn::DidFail()
{
    if (m_target != nullptr)
        m_target->OnSignInFailed();
}

void ObjC_AppleSignIn::ScriptSuccess(const SAppleSignInUserData &data)
{
    m_script = eScript::Success;
    m_scriptedData = data;
}

void ObjC_AppleSignIn::ScriptFailure()
{
    m_script = eScript::Failure;
    m_scriptedData = SAppleSignInUserData();
}

void ObjC_AppleSignIn::ClearScript()
{
    m_script = eScript::None;
    m_scriptedData = SAppleSignInUserData();
    m_showCount = 0;
}
