#pragma once

#include "BehaviourTree/Leaf.h"

#include <string>

class I_QXSDKApp;

// The account web view's leaves of the session trees.
// Stand-in: there is no account web view yet, so the page never shows and never asks for anything.

// Shows the account page; fails at once with the developer error while there is no web view.
class BA_ShowWebView : public BehaviourTree::Leaf
{
public:
    BA_ShowWebView(I_QXSDKApp *app, std::string pageURL, int width, int height)
          : m_App(app), m_PageURL(std::move(pageURL)), m_Width(width), m_Height(height)
    {
    }
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

    const std::string &GetPageURL() const { return m_PageURL; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

private:
    I_QXSDKApp *m_App;
    std::string m_PageURL;
    int m_Width;
    int m_Height;
};

// Hides the page; nothing to hide yet, so it succeeds at once.
class BA_HideWebView : public BehaviourTree::Leaf
{
public:
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
};

// Waits for the page to ask for a login service; without a page it waits until the tree leaves it.
class BA_WebviewRequestListener : public BehaviourTree::Leaf
{
public:
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
};

// Shows the blackboard's error on the page; nothing to show it on yet, so it succeeds at once.
class BA_WebViewErrorToolTip : public BehaviourTree::Leaf
{
public:
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
};
