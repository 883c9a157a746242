#pragma once

#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/Misc/AssetBag.h"

#include <cstdint>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Data handed to a screen's Init by whoever adds it; screens derive their own.
class IScreenData
{
public:
    virtual ~IScreenData() = default;
};

// Base of every screen. Screens form a tree rooted at the screen manager; each
// screen owns its children and walks them in four passes per frame: input,
// state and processing, drawing, removal of closed screens.
//
// Order: the child list is kept sorted by priority, higher first, which is the
// draw order (back to front). Input and processing walk the reverse (front to
// back). A child with priority <= 0 gets input before its parent; a child with
// priority >= 0 is drawn behind it.
class CBaseScreen : public IBasePointers
{
public:
    enum eScreenFlags : uint32_t
    {
        eFlag_BlocksProcessing = 0x02, // "P": screens behind are not updated
        eFlag_Opaque = 0x04,           // "D": screens drawn before are not drawn
        eFlag_BlocksInput = 0x08,      // "I": screens behind get no input
        eFlag_Exclusive = 0x10,        // once loaded, closes every other top-level screen
        eFlag_NoInput = 0x20,          // no input for itself; skipped by back requests
        eFlag_NoStateUpdate = 0x40,    // its own state update is skipped
        eFlag_Hidden = 0x80,           // its own Draw is skipped
    };

    enum eAddFlags : uint32_t
    {
        eAdd_CloseOthers = 0x01,       // close every current child first
        eAdd_NotInCurrentPass = 0x02,  // not walked by a pass already under way
        eAdd_DontActivate = 0x04,      // the owner activates the child itself
        eAdd_Exclusive = 0x10,         // sets the child's exclusive flag
    };

    enum eScreenState : int
    {
        eState_New = 0,
        eState_Loading = 1,
        eState_Running = 2,
        eState_CloseRequested = 3,
        eState_Closed = 4,
        eState_WaitingForAssets = 5, // closed, but an asset is still loading
        eState_Uninitialised = 6,
    };

    typedef void (CBaseScreen::*tBroadcast)();

    explicit CBaseScreen(const std::string &name);
    virtual ~CBaseScreen();
    CBaseScreen(const CBaseScreen &) = delete;
    CBaseScreen &operator=(const CBaseScreen &) = delete;

    // Screens register their textures and fonts here.
    virtual void RequestAssets() {}
    virtual void Init(IScreenData *data);
    virtual void Uninit();
    virtual void Activate();
    virtual void Close();
    virtual void OnAppEnterBackground();
    virtual void OnAppTerminate();
    virtual void OnAppBecomeActive();
    // Passed on to the children in input order (BroadcastInInputOrder).
    virtual void OnBackRequested();
    // Only running children hear it.
    virtual void OnAppNotification();
    virtual void UpdateLoading();
    virtual void UpdateClosing();
    virtual void Process(const GameTime &) {}
    virtual void HandleInput(const GameTime &) {}
    virtual void Draw() {}
    // After the screen's whole subtree was drawn.
    virtual void PostDraw() {}
    virtual bool AreAssetsLoaded();
    virtual void AdoptChild(CBaseScreen *child);
    // Takes the child out of the tree without deleting it; the caller owns it then.
    virtual void RemoveChild(CBaseScreen *child);
    // One line per screen: depth tabs, the name, two spaces, the letters of I/P/D flags.
    virtual void DumpTree(int depth, std::stringstream &out);

    // Takes ownership of child.
    void AddScreen(CBaseScreen *child, IScreenData *data, const uint32_t &addFlags, float priority);
    static void MarkForClose(CBaseScreen *screen);
    // An empty list closes every child.
    void CloseChildrenExcept(const std::vector<std::string> &names);
    void CloseChildrenExcept(const std::vector<CBaseScreen *> &keep);

    // Depth-first in list order; FindScreen also tests this screen first.
    CBaseScreen *FindChildScreen(const std::string &name);
    CBaseScreen *FindScreen(const std::string &name);
    unsigned CountScreensNamed(const std::string &name) const;
    // Each descendant, followed by its own descendants.
    void CollectDescendants(std::list<CBaseScreen *> &out) const;
    // The screens not on their way out (new, loading or running) that stand in front of this one: its children of
    // priority <= 0 (they take input before it), and the siblings of it and of each ancestor drawn after it (a
    // lower priority, or the same one and added later). Each with its own subtree.
    std::vector<const CBaseScreen *> ScreensInFront() const;

    void BroadcastToChildren(tBroadcast operation);
    // Children front to back (the reverse of the list), skipping no-input ones, up to the first that blocks
    // input, so the screens behind a modal popup hear nothing.
    void BroadcastInInputOrder(tBroadcast operation);
    bool HasFlagInTree(uint32_t mask) const;

    void StartUsingAsset(const CAssetBag::eAssetType &type, const std::string &name);
    void StopUsingAsset(const CAssetBag::eAssetType &type, const std::string &name);

    const std::string &GetName() const { return m_name; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    void AddFlags(uint32_t flags) { m_flags |= flags; }
    void ClearFlags(uint32_t flags) { m_flags &= ~flags; }
    float GetPriority() const { return m_priority; }
    CBaseScreen *GetParent() const { return m_parent; }
    bool GetActivateWhenLoaded() const { return m_activateWhenLoaded; }
    void SetActivateWhenLoaded(bool activate) { m_activateWhenLoaded = activate; }
    const std::shared_ptr<CAssetBag> &GetAssetBag() const { return m_assetBag; }
    // Children in draw order (after the last pass sorted them).
    std::vector<CBaseScreen *> GetChildren() const;

protected:
    // The four per-frame passes, started by the screen manager on itself.
    static void InputTree(CBaseScreen *screen, const GameTime &time);
    static void ProcessTree(CBaseScreen *screen, const GameTime &time);
    static void DrawTree(CBaseScreen *screen);
    static void RemoveClosed(CBaseScreen *screen);

private:
    static void UpdateState(CBaseScreen *screen, const GameTime &time);
    static void DeleteSubtree(CBaseScreen *screen);
    // The root of the tree never handles input, updates or draws itself.
    bool IsScreenManager() const;
    // Sorts the list by priority and rebuilds the ordered (front to back) array.
    void Sort();
    // The direct child of the screen manager that holds this screen (or this screen itself).
    const CBaseScreen *TopLevelAncestor() const;

    std::list<std::unique_ptr<CBaseScreen>> m_children;
    // Front to back. Entries of children removed during a pass become null.
    std::vector<CBaseScreen *> m_ordered;
    uint32_t m_flags = 0;
    std::string m_name;
    CBaseScreen *m_parent = nullptr;
    int m_state = eState_New;
    float m_priority = 0.0f;
    bool m_activateWhenLoaded = false;
    std::shared_ptr<CAssetBag> m_assetBag;
    // Lets a pass notice that a screen deleted itself while it ran.
    std::shared_ptr<char> m_lifeToken = std::make_shared<char>();
};
