/*
 * Keeps the screens in a tree and walks it for input, processing, drawing and removal. A parent
 * owns its children in a list sorted by falling priority, which is the draw order from back to
 * front; a second array of raw pointers holds the reverse, front to back, for the walks over
 * input, state and removal. Init requests assets and puts a screen in Loading, and the process
 * walk makes it Running once they have arrived. Closing is a request too: MarkForClose only sets a
 * state, a later process walk calls Close, and RemoveClosed deletes the screen with its subtree.
 */
#include "BaseApplication/Screens/BaseScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Graphics/Render/DrawnLayout.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace
{
// CloseRequested and WaitingForAssets do not count as closed: RemoveClosed does not pick such a
// screen itself, and an opaque one still hides the siblings behind it.
bool IsClosedState(int state)
{
    return state == CBaseScreen::eState_Closed || state == CBaseScreen::eState_Uninitialised;
}
}

CBaseScreen::CBaseScreen(const std::string &name)
    : m_name(name)
{
}

CBaseScreen::~CBaseScreen()
{
    // Children go first, then the bag releases this screen's assets.
    m_ordered.clear();
    m_children.clear();
    m_assetBag.reset();
}

void CBaseScreen::Init(IScreenData * /*data*/)
{
    // Uninit empties the bag but keeps it, so a screen initialised again goes on with the same
    // one.
    if (!m_assetBag)
        m_assetBag = std::make_shared<CAssetBag>(this, m_name);
    RequestAssets();
    m_state = eState_Loading;
}

void CBaseScreen::Uninit()
{
    if (m_assetBag)
        m_assetBag->StopUsingAll();
    m_state = eState_Uninitialised;
}

void CBaseScreen::Activate()
{
    m_state = eState_Running;
}

void CBaseScreen::Close()
{
    m_state = eState_Closed;
}

void CBaseScreen::OnAppEnterBackground()
{
    // The call travels down the tree because each child's base handler broadcasts to its own
    // children in turn.
    BroadcastToChildren(&CBaseScreen::OnAppEnterBackground);
}

void CBaseScreen::OnAppTerminate()
{
    BroadcastToChildren(&CBaseScreen::OnAppTerminate);
}

void CBaseScreen::OnAppBecomeActive()
{
    BroadcastToChildren(&CBaseScreen::OnAppBecomeActive);
}

void CBaseScreen::OnBackRequested()
{
    BroadcastInInputOrder(&CBaseScreen::OnBackRequested);
}

// Goes only through running children, so a child that is still loading or already closing also
// keeps the call from everything below it.
void CBaseScreen::OnAppNotification()
{
    for (CBaseScreen *child : GetChildren())
    {
        if (child->m_state == eState_Running)
            child->OnAppNotification();
    }
}

// With manager > A > B > C, the answer for C is A. In a tree that does not hang on the screen
// manager it is the root.
const CBaseScreen *CBaseScreen::TopLevelAncestor() const
{
    const CBaseScreen *screen = this;
    while (screen->m_parent && !screen->m_parent->IsScreenManager())
        screen = screen->m_parent;
    return screen;
}

void CBaseScreen::UpdateLoading()
{
    if (!AreAssetsLoaded())
        return;
    // Front children are processed before their parent, so a parent can start in the same pass as
    // the last of them. Blanked entries are children that left during the pass and hold nothing
    // up.
    for (const CBaseScreen *child : m_ordered)
    {
        if (child && child->m_state != eState_Running)
            return;
    }
    // Without this flag the screen stays in Loading, and this method runs again on every process
    // pass until something else activates it.
    if (m_activateWhenLoaded)
        Activate();
    if ((m_flags & eFlag_Exclusive) && m_pScreenManager)
    {
        // A nested exclusive screen must not close the top-level screen that holds it (and so itself).
        const CBaseScreen *keep = TopLevelAncestor();
        for (CBaseScreen *topLevel : m_pScreenManager->GetChildren())
        {
            if (topLevel != this && topLevel != keep)
                MarkForClose(topLevel);
        }
    }
}

// A load may still be under way when the screen closes. WaitingForAssets keeps RemoveClosed from
// picking it until UpdateState sees the bag loaded and sets Closed again.
void CBaseScreen::UpdateClosing()
{
    if (!AreAssetsLoaded())
        m_state = eState_WaitingForAssets;
}

// A screen without a bag counts as not loaded.
bool CBaseScreen::AreAssetsLoaded()
{
    return m_assetBag && m_assetBag->AreAllLoaded();
}

void CBaseScreen::AdoptChild(CBaseScreen *child)
{
    child->m_parent = this;
    // Copies just the record of manager pointers, not the rest of the screen. Children that the
    // adopted screen already has are not reached and keep the pointers they had.
    static_cast<IBasePointers &>(*child) = static_cast<const IBasePointers &>(*this);
}

void CBaseScreen::RemoveChild(CBaseScreen *child)
{
    bool found = false;
    for (auto entry = m_children.begin(); entry != m_children.end();)
    {
        if (entry->get() == child)
        {
            // The caller owns the screen from now on.
            (void)entry->release();
            entry = m_children.erase(entry);
            found = true;
        }
        else
        {
            ++entry;
        }
    }
    // A pass may be walking the ordered array: blank the entry instead of shifting the others.
    std::replace(m_ordered.begin(), m_ordered.end(), child, static_cast<CBaseScreen *>(nullptr));
    // The parent link is cleared only when the screen really was a child here, so a call with
    // someone else's child leaves that link alone.
    if (found && child->m_parent == this)
        child->m_parent = nullptr;
}

void CBaseScreen::DumpTree(int depth, std::stringstream &out)
{
    // A negative depth would turn into a huge tab count when cast to size_t, hence the clamp.
    out << std::string(static_cast<size_t>(std::max(depth, 0)), '\t') << m_name << "  ";
    if (m_flags & eFlag_BlocksInput)
        out << 'I';
    if (m_flags & eFlag_BlocksProcessing)
        out << 'P';
    if (m_flags & eFlag_Opaque)
        out << 'D';
    out << '\n';
    for (CBaseScreen *child : GetChildren())
        child->DumpTree(depth + 1, out);
}

// Takes ownership of the child. The caller must not delete it unless it gets it back through
// RemoveChild.
void CBaseScreen::AddScreen(CBaseScreen *child, IScreenData *data, const uint32_t &addFlags, float priority)
{
    if (!child)
        return;
    if (addFlags & eAdd_CloseOthers)
    {
        // Runs before the new child joins the list, so the newcomer is not marked along with the
        // others.
        for (CBaseScreen *existing : GetChildren())
            MarkForClose(existing);
    }
    if (addFlags & eAdd_Exclusive)
        child->m_flags |= eFlag_Exclusive;
    // Must come before Init, which may already need the managers and the parent.
    AdoptChild(child);
    child->m_priority = priority;
    // A screen that was removed elsewhere and is added again keeps its state; it is not
    // initialised twice and data goes unused.
    if (child->m_state == eState_New)
        child->Init(data);
    m_children.emplace_back(child);
    if (!(addFlags & eAdd_DontActivate))
        child->m_activateWhenLoaded = true;
    // Appended at the end whatever its priority, so a running pass still reaches it; the next Sort
    // puts it in its place. A child left out here joins the array at that Sort.
    if (!(addFlags & eAdd_NotInCurrentPass))
        m_ordered.push_back(child);
}

// Marks the whole subtree, whatever state each screen is in. Nothing is closed or deleted here, so
// it can be called in the middle of a walk.
void CBaseScreen::MarkForClose(CBaseScreen *screen)
{
    if (!screen)
        return;
    screen->m_state = eState_CloseRequested;
    for (const std::unique_ptr<CBaseScreen> &child : screen->m_children)
        MarkForClose(child.get());
}

// Looks at direct children only: a name that matches a deeper screen does not save the child that
// holds it, while a kept child keeps its whole subtree.
void CBaseScreen::CloseChildrenExcept(const std::vector<std::string> &names)
{
    for (CBaseScreen *child : GetChildren())
    {
        if (std::find(names.begin(), names.end(), child->m_name) == names.end())
            MarkForClose(child);
    }
}

void CBaseScreen::CloseChildrenExcept(const std::vector<CBaseScreen *> &keep)
{
    for (CBaseScreen *child : GetChildren())
    {
        if (std::find(keep.begin(), keep.end(), child) == keep.end())
            MarkForClose(child);
    }
}

// Depth first: a match deep inside an earlier child wins over a later direct child of that name.
CBaseScreen *CBaseScreen::FindChildScreen(const std::string &name)
{
    for (const std::unique_ptr<CBaseScreen> &child : m_children)
    {
        if (CBaseScreen *found = child->FindScreen(name))
            return found;
    }
    return nullptr;
}

CBaseScreen *CBaseScreen::FindScreen(const std::string &name)
{
    if (m_name == name)
        return this;
    return FindChildScreen(name);
}

// Counts descendants at every depth but not this screen itself.
unsigned CBaseScreen::CountScreensNamed(const std::string &name) const
{
    unsigned count = 0;
    for (const std::unique_ptr<CBaseScreen> &child : m_children)
    {
        if (child->m_name == name)
            ++count;
        count += child->CountScreensNamed(name);
    }
    return count;
}

// Each screen comes before its own descendants. The pointers are not owned and hold only until a
// screen is deleted.
void CBaseScreen::CollectDescendants(std::list<CBaseScreen *> &out) const
{
    for (const std::unique_ptr<CBaseScreen> &child : m_children)
    {
        out.push_back(child.get());
        child->CollectDescendants(out);
    }
}

// Gathers the live screens in front of this one: its own front children, then at each level up the
// siblings in front of the branch it sits in. Screens that are closing or closed are left out.
std::vector<const CBaseScreen *> CBaseScreen::ScreensInFront() const
{
    const auto live = [](const CBaseScreen &screen) {
        return screen.m_state == eState_New || screen.m_state == eState_Loading || screen.m_state == eState_Running;
    };
    std::vector<const CBaseScreen *> found;
    for (const std::unique_ptr<CBaseScreen> &child : m_children)
        if (!(child->m_priority > 0.0f) && live(*child))
            found.push_back(child.get());
    for (const CBaseScreen *screen = this; screen->m_parent != nullptr; screen = screen->m_parent)
    {
        // The list keeps equal priorities in the order they were added, sorted or not.
        bool after = false;
        for (const std::unique_ptr<CBaseScreen> &sibling : screen->m_parent->m_children)
        {
            if (sibling.get() == screen)
            {
                after = true;
                continue;
            }
            // A lower priority is in front; among equals the later one is. With A, B and C added
            // in that order at priority 0, a query for B finds C but not A.
            const bool front = sibling->m_priority < screen->m_priority ||
                               (after && !(sibling->m_priority > screen->m_priority));
            if (front && live(*sibling))
                found.push_back(sibling.get());
        }
    }
    return found;
}

void CBaseScreen::BroadcastToChildren(tBroadcast operation)
{
    // A snapshot: a handler may add or remove screens.
    for (CBaseScreen *child : GetChildren())
        (child->*operation)();
}

void CBaseScreen::BroadcastInInputOrder(tBroadcast operation)
{
    // Front to back, as input goes: the list is in draw order. A snapshot, since a handler may add, remove or
    // delete screens; a deleted one is skipped.
    std::vector<std::pair<CBaseScreen *, std::weak_ptr<char>>> children;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        children.emplace_back(it->get(), (*it)->m_lifeToken);
    for (const auto &[child, alive] : children)
    {
        if (alive.expired())
            continue;
        // The flag spares the child the call but not the test below: a child that takes no input
        // can still block those behind it.
        if (!(child->m_flags & eFlag_NoInput))
            (child->*operation)();
        // A screen that deleted itself on the call took it.
        if (alive.expired() || child->HasFlagInTree(eFlag_BlocksInput))
            break;
    }
}

// Looks at this screen and its whole subtree, regardless of state, so a blocking dialog nested
// deep in a branch blocks for the entire branch.
bool CBaseScreen::HasFlagInTree(uint32_t mask) const
{
    if (m_flags & mask)
        return true;
    for (const std::unique_ptr<CBaseScreen> &child : m_children)
    {
        if (child->HasFlagInTree(mask))
            return true;
    }
    return false;
}

void CBaseScreen::StartUsingAsset(const CAssetBag::eAssetType &type, const std::string &name)
{
    if (!m_assetBag)
    {
        CDebugStream::Instance()->Print(
            __FILE__, "void CBaseScreen::StartUsingAsset(const CAssetBag::eAssetType &, const std::string &)", __LINE__,
            "Asset Bag doesn't exist! Maybe you've not called BaseScreen::Init() yet. You should probably do that.");
        return;
    }
    m_assetBag->StartUsing(type, name);
}

void CBaseScreen::StopUsingAsset(const CAssetBag::eAssetType &type, const std::string &name)
{
    if (m_assetBag)
        m_assetBag->StopUsing(type, name, true);
}

std::vector<CBaseScreen *> CBaseScreen::GetChildren() const
{
    std::vector<CBaseScreen *> children;
    children.reserve(m_children.size());
    for (const std::unique_ptr<CBaseScreen> &child : m_children)
        children.push_back(child.get());
    return children;
}

bool CBaseScreen::IsScreenManager() const
{
    return m_pScreenManager && static_cast<const CBaseScreen *>(m_pScreenManager) == this;
}

void CBaseScreen::Sort()
{
    // list::sort is stable: equal priorities keep their insertion order.
    m_children.sort([](const std::unique_ptr<CBaseScreen> &a, const std::unique_ptr<CBaseScreen> &b) {
        return a->m_priority > b->m_priority;
    });
    // Rebuilding drops blanked entries and takes in children held back from the last pass.
    // Priorities A 0, B 5, C 0, D -1 give the list B, A, C, D and this array D, C, A, B.
    m_ordered.clear();
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
        m_ordered.push_back(child->get());
}

// Offers input front to back. With children at -1 and 5 the order is the child at -1, the screen
// itself, then the child at 5, until something blocks.
void CBaseScreen::InputTree(CBaseScreen *screen, const GameTime &time)
{
    screen->Sort();
    bool selfDone = false;
    auto handleSelf = [&]() {
        selfDone = true;
        if (!(screen->m_flags & eFlag_NoInput) && !screen->IsScreenManager() && screen->m_state == eState_Running)
        {
            // HandleInput may delete the screen or move it to another parent. The token tells
            // whether it still exists and must be tested before any member is read again.
            const std::weak_ptr<char> alive = screen->m_lifeToken;
            CBaseScreen *parent = screen->m_parent;
            screen->HandleInput(time);
            if (alive.expired() || screen->m_parent != parent)
                return true;
        }
        // Only the screen's own flag: its blocking children behind it must still get their turn.
        return (screen->m_flags & eFlag_BlocksInput) != 0;
    };
    // Index walk: children added during the pass are appended and still visited.
    for (size_t index = 0; index < screen->m_ordered.size(); ++index)
    {
        CBaseScreen *child = screen->m_ordered[index];
        if (!child)
            continue;
        if (!selfDone && child->m_priority > 0.0f && handleSelf())
            return;
        InputTree(child, time);
        // A block anywhere in the child's branch ends the walk before this screen's own turn, if
        // that has not come yet. A child that removed itself has a blank entry and no longer
        // blocks.
        if (screen->m_ordered[index] == child && child->HasFlagInTree(eFlag_BlocksInput))
            return;
    }
    if (!selfDone)
        handleSelf();
}

// Same front-to-back order as InputTree. A screen behind a blocking one gets no state update at
// all, so its loading and closing stand still as well.
void CBaseScreen::ProcessTree(CBaseScreen *screen, const GameTime &time)
{
    screen->Sort();
    bool selfDone = false;
    // Returns true when the walk must end: the screen itself blocks processing (its
    // blocking children behind it still get their turn), or it took itself out of
    // the tree during its own update and must not be touched again.
    auto updateSelf = [&]() {
        selfDone = true;
        // Such a screen keeps its state, even a pending close request, while its children are
        // still processed.
        if (!(screen->m_flags & eFlag_NoStateUpdate))
        {
            const std::weak_ptr<char> alive = screen->m_lifeToken;
            CBaseScreen *parent = screen->m_parent;
            UpdateState(screen, time);
            if (alive.expired() || screen->m_parent != parent)
                return true;
        }
        return (screen->m_flags & eFlag_BlocksProcessing) != 0;
    };
    for (size_t index = 0; index < screen->m_ordered.size(); ++index)
    {
        CBaseScreen *child = screen->m_ordered[index];
        if (!child)
            continue;
        if (!selfDone && child->m_priority > 0.0f && updateSelf())
            return;
        ProcessTree(child, time);
        // A child that left the tree during its update is not looked at again.
        if (screen->m_ordered[index] == child && child->HasFlagInTree(eFlag_BlocksProcessing))
            return;
    }
    if (!selfDone)
        updateSelf();
}

void CBaseScreen::UpdateState(CBaseScreen *screen, const GameTime &time)
{
    // The manager is only the root of the walk and has no loading or closing of its own.
    if (screen->IsScreenManager())
        return;
    // Comes before the switch, which reads the state anew: a screen that Close has just closed
    // goes through UpdateClosing in the same pass.
    if (screen->m_state == eState_CloseRequested)
        screen->Close();
    switch (screen->m_state)
    {
    case eState_Loading:
        screen->UpdateLoading();
        break;
    case eState_Running:
        screen->Process(time);
        break;
    case eState_Closed:
    case eState_Uninitialised:
        screen->UpdateClosing();
        break;
    case eState_WaitingForAssets:
        if (screen->AreAssetsLoaded())
            screen->m_state = eState_Closed;
        break;
    default:
        break;
    }
}

// Draws back to front over a copy of the child list. The copy holds plain pointers with no life
// check, so drawing must not delete screens.
void CBaseScreen::DrawTree(CBaseScreen *screen)
{
    screen->Sort();
    const std::vector<CBaseScreen *> children = screen->GetChildren();
    // An opaque child hides everything drawn before it, unless it is on its way out.
    size_t first = 0;
    // Searches from the front, so the foremost opaque child decides. With children at 5, 2 and -1
    // and the middle one opaque, first is 1 and the child at 5 is skipped with its whole branch.
    for (size_t index = children.size(); index-- > 0;)
    {
        const CBaseScreen *child = children[index];
        if (child->HasFlagInTree(eFlag_Opaque) && !IsClosedState(child->m_state))
        {
            first = index;
            break;
        }
    }
    bool selfDone = false;
    auto drawSelf = [&]() {
        selfDone = true;
        // Only the screen's own drawing depends on these tests; its children are drawn even when
        // it is hidden or still loading.
        if (!(screen->m_flags & eFlag_Hidden) && !screen->IsScreenManager() && screen->m_state == eState_Running)
        {
            DrawnLayout::SetScreen(screen->GetName());
            screen->Draw();
        }
    };
    for (size_t index = 0; index < children.size(); ++index)
    {
        CBaseScreen *child = children[index];
        // A negative priority puts a child in front, so the screen must be drawn before the first
        // of them. This is checked for skipped children too, since an opaque child does not hide
        // its parent.
        if (!selfDone && child->m_priority < 0.0f)
            drawSelf();
        if (index >= first)
            DrawTree(child);
    }
    if (!selfDone)
        drawSelf();
    // Runs after the whole branch is drawn, whether or not the screen itself was.
    screen->PostDraw();
}

void CBaseScreen::RemoveClosed(CBaseScreen *screen)
{
    screen->Sort();
    // A closed screen takes its subtree with it, including children that are not closed
    // themselves.
    if (IsClosedState(screen->m_state))
    {
        // Detaching comes first: the parent's list owns the screen and would otherwise delete it a
        // second time. It also blanks the entry in the array the caller is walking, so the
        // caller's index stays right.
        if (screen->m_parent)
            screen->m_parent->RemoveChild(screen);
        DeleteSubtree(screen);
        return;
    }
    for (size_t index = 0; index < screen->m_ordered.size(); ++index)
    {
        if (CBaseScreen *child = screen->m_ordered[index])
            RemoveClosed(child);
    }
}

// The screen must already be detached from its parent. Children go first, so each one still has a
// living parent while its Uninit runs.
void CBaseScreen::DeleteSubtree(CBaseScreen *screen)
{
    while (!screen->m_children.empty())
    {
        // Ownership is released before the entry is popped; otherwise the list would delete the
        // child before its own subtree had been taken down.
        CBaseScreen *child = screen->m_children.front().release();
        screen->m_children.pop_front();
        DeleteSubtree(child);
    }
    screen->m_ordered.clear();
    screen->Uninit();
    delete screen;
}
