#pragma once

#include <string>

// What an Apple ID credential carries.
struct SAppleSignInUserData
{
    std::string UserID;
    std::string FullName;
    std::string Email;
    // Secret: never logged.
    std::string IdentityToken;
    // Set when the credential carries a user identifier.
    bool Valid = false;
};

// Receives the outcome of the sign-in sheet.
class IAppleSignInTarget
{
public:
    virtual ~IAppleSignInTarget() = default;
    virtual void OnSignInSucceeded(const SAppleSignInUserData &data) = 0;
    virtual void OnSignInFailed() = 0;
};

// The platform glue of Sign in with Apple: one shared object with a single target. The desktop has no such
// service: it reports itself unavailable and a shown sheet answers nothing, unless a test scripts the
// answer. Main thread only.
class ObjC_AppleSignIn
{
public:
    static ObjC_AppleSignIn *sharedInstance();

    bool IsAvailable() const { return m_script != eScript::None; }
    // Shows the sheet; on the desktop the scripted answer reaches the target at once.
    void showLogin();

    void SetTarget(IAppleSignInTarget *target) { m_target = target; }
    // Clears the target only when it is still this one.
    void ClearTarget(IAppleSignInTarget *target);
    IAppleSignInTarget *GetTarget() const { return m_target; }

    // The sheet's two completions, told to the target when there is one.
    void DidComplete(const SAppleSignInUserData &data);
    void DidFail();

    // Desktop and tests: the answer of later sheets; ClearScript makes the service unavailable again.
    void ScriptSuccess(const SAppleSignInUserData &data);
    void ScriptFailure();
    void ClearScript();
    int GetShowCount() const { return m_showCount; }

private:
    enum class eScript
    {
        None,
        Success,
        Failure,
    };

    ObjC_AppleSignIn() = default;

    IAppleSignInTarget *m_target = nullptr;
    eScript m_script = eScript::None;
    SAppleSignInUserData m_scriptedData;
    int m_showCount = 0;
};
