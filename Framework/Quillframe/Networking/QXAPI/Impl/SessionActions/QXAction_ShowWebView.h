#pragma once

#include "BehaviourTree/Leaf.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXLoginWebView.h"

#include <memory>
#include <string>

class I_QXSDKApp;
class BA_GetUser;
struct QXSessionBlackboard;

// The account web view's leaves of the session trees. Each works on the session blackboard's web view and
// acts on the view's notifications only while running.

// A leaf that listens to the blackboard's web view. It stops listening when aborted or destroyed; a copy
// does not listen.
class BA_WebViewListenerLeaf : public BehaviourTree::Leaf, public I_QXLoginWebviewListener
{
public:
    BA_WebViewListenerLeaf() = default;
    BA_WebViewListenerLeaf(const BA_WebViewListenerLeaf &other) : BehaviourTree::Leaf(other), I_QXLoginWebviewListener(other) {}
    ~BA_WebViewListenerLeaf() override { StopListening(); }

    void Abort(BehaviourTree::IBlackboard *blackboard) override;

protected:
    void Listen(const std::shared_ptr<C_QXLoginWebView> &view);
    void StopListening();
    void AddTrace(const std::string &line) const;
    void SetError(const QXError &error) const;
    bool IsRunning() const { return m_state == BehaviourTree::Running; }

    QXSessionBlackboard *m_Blackboard = nullptr;

private:
    std::weak_ptr<C_QXLoginWebView> m_ListeningTo;
};

// Shows the account page and ends when the page completes a verified login (success), or fails, is closed
// or never loads (failure).
class BA_ShowWebView : public BA_WebViewListenerLeaf
{
public:
    static constexpr float kFailSafeSeconds = 600.0f;

    BA_ShowWebView(I_QXSDKApp *app, std::string pageURL, int width, int height);
    BA_ShowWebView(const BA_ShowWebView &other);
    ~BA_ShowWebView() override;

    void Start(BehaviourTree::IBlackboard *blackboard) override;
    void Abort(BehaviourTree::IBlackboard *blackboard) override;
    void Update(BehaviourTree::IBlackboard *blackboard, const float &timeStep) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

    void WebviewLoaded() override;
    void WebviewError() override;
    void WebviewClosed() override;
    void WebviewLoginSuccess(const std::string &data, bool isNew, std::string url) override;
    // The page's details are not signed: the user is fetched again with a signed request instead.
    void WebviewUserUpdated(const std::string &data) override;

    const std::string &GetPageURL() const { return m_PageURL; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

private:
    void LogLoad(int success) const;
    void Close();
    void FinishRefetch();

    I_QXSDKApp *m_App;
    std::string m_PageURL;
    int m_Width;
    int m_Height;
    float m_TimeLeft = kFailSafeSeconds;
    bool m_Loaded = false;
    // The signed user request of a page's user update, and what waits for it.
    std::unique_ptr<BA_GetUser> m_Refetch;
    QXError m_ErrorBeforeRefetch;
    bool m_CloseAfterRefetch = false;
};

// Hides the page and waits until it has gone.
class BA_HideWebView : public BA_WebViewListenerLeaf
{
public:
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    void Update(BehaviourTree::IBlackboard *blackboard, const float &timeStep) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
    void WebviewHidden() override;
};

// Waits for the page to ask for a login service and records it in the blackboard.
class BA_WebviewRequestListener : public BA_WebViewListenerLeaf
{
public:
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
    void WebviewServiceRequested(const int &loginService, const int &serviceAction) override;
};

// Shows the blackboard's error on the page, beside the button of the requested login service.
class BA_WebViewErrorToolTip : public BehaviourTree::Leaf
{
public:
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

    // The page element of a login service's button; empty for services without one.
    static std::string ElementID(int loginService);
};
