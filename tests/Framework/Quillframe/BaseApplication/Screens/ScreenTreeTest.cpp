/*
 * Builds small screen trees under a real CScreenManager, runs frames by hand and compares the
 * order of the calls that reach the screens. The test screens write "Call:Name" entries into one
 * log shared through the fixture; Frame clears it, runs one update and filters it by kind, and
 * Calls filters the same frame again. A screen is initialised when it is added, then activated by
 * a later update, so the tests run one or two frames before they check running behaviour. Asset
 * managers are recording versions, and a finished texture load is announced by hand.
 */
#include "BaseApplication/Screens/BaseScreen.h"
#include "BaseApplication/Screens/ScreenManager.h"

#include "Framework/Quillframe/Utilities/Misc/RecordingAssetManagers.h"
#include "Graphics/Management/Texture.h"
#include "Math/Transitions/Transitions.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Records every call of the tree passes as "Call:Name".
class TestScreen : public CBaseScreen
{
public:
    // The log is kept by reference and is written to even from the destructor, so it has to
    // outlive the screen.
    TestScreen(const std::string &name, std::vector<std::string> &log) : CBaseScreen(name), m_log(log) {}
    // This entry is written before the base destructor runs. When a screen is deleted directly, it
    // therefore appears ahead of the entries of the children that go with it.
    ~TestScreen() override { m_log.push_back("Destroy:" + GetName()); }

    void Init(IScreenData *data) override
    {
        m_log.push_back("Init:" + GetName());
        CBaseScreen::Init(data);
    }
    // Leaves no log entry. A test that wants a pending asset fills the texture list before it adds
    // the screen.
    void RequestAssets() override
    {
        for (const std::string &texture : textures)
            StartUsingAsset(CAssetBag::eAssetType_Texture, texture);
    }
    void Uninit() override
    {
        m_log.push_back("Uninit:" + GetName());
        CBaseScreen::Uninit();
    }
    void Close() override
    {
        m_log.push_back("Close:" + GetName());
        CBaseScreen::Close();
    }
    void Process(const GameTime &) override
    {
        m_log.push_back("Process:" + GetName());
        // The hook comes last because it may delete this screen; no member may be used after it.
        if (onProcess)
            onProcess(this);
    }
    void HandleInput(const GameTime &) override
    {
        m_log.push_back("Input:" + GetName());
        if (onInput)
            onInput(this);
    }
    void Draw() override { m_log.push_back("Draw:" + GetName()); }
    void OnBackRequested() override
    {
        m_log.push_back("Back:" + GetName());
        // The base hands the request on to the children, so the screen's own entry comes before
        // theirs.
        CBaseScreen::OnBackRequested();
    }
    void OnAppNotification() override
    {
        m_log.push_back("Notify:" + GetName());
        CBaseScreen::OnAppNotification();
    }

    std::vector<std::string> textures;
    std::function<void(TestScreen *)> onProcess;
    std::function<void(TestScreen *)> onInput;

private:
    std::vector<std::string> &m_log;
};

class ScreenTreeTest : public ::testing::Test
{
protected:
    ScreenTreeTest() : loader(nullptr)
    {
        pointers.m_pTextureManager = &textureManager;
        pointers.m_pTextureLoader = &loader;
        pointers.m_pFontManager = &fontManager;
        // The pointers are filled in first because the manager is built from them.
        manager = std::make_unique<CScreenManager>(&pointers);
    }

    // The caller owns the new screen until AddScreen hands it to the tree, which deletes it on
    // removal.
    TestScreen *Make(const std::string &name) { return new TestScreen(name, log); }

    // Mind the order: here the priority comes before the flags, while AddScreen takes the flags
    // first.
    TestScreen *Add(CBaseScreen *parent, const std::string &name, float priority, uint32_t addFlags = 0)
    {
        TestScreen *screen = Make(name);
        parent->AddScreen(screen, nullptr, addFlags, priority);
        return screen;
    }

    // Runs one frame and returns the calls of the given kind ("Draw", "Input", ...) in order.
    std::vector<std::string> Frame(const std::string &kind)
    {
        // Clearing first limits the log to this one frame, so Calls can be used afterwards to look
        // at other kinds of the same frame. With an empty kind nothing matches, and Frame("") just
        // runs a frame.
        log.clear();
        manager->Update(time);
        return Calls(kind);
    }

    std::vector<std::string> Calls(const std::string &kind) const
    {
        std::vector<std::string> names;
        // The colon is part of the comparison, so a kind cannot match a longer one that starts
        // alike. For "Draw" five characters are compared, and "Draw:Menu" yields "Menu".
        for (const std::string &entry : log)
            if (entry.compare(0, kind.size() + 1, kind + ":") == 0)
                names.push_back(entry.substr(kind.size() + 1));
        return names;
    }

    void LoadTexture(const std::string &name)
    {
        // The listeners get a texture that carries just its name and lives only for this call, so
        // they must not hold on to the pointer.
        CTexture texture;
        texture.m_name = name;
        loader.NotifyListeners(eTextureLoaderEvent_Loaded, &texture);
    }

    typedef std::vector<std::string> Names;

    // Declared before the manager and therefore destroyed after it: screens deleted along with the
    // manager still write their entries here.
    std::vector<std::string> log;
    RecordingTextureManager textureManager;
    RecordingFontManager fontManager;
    CTextureLoader loader;
    IBasePointers pointers;
    std::unique_ptr<CScreenManager> manager;
    GameTime time;
};
}

TEST_F(ScreenTreeTest, NewScreensLoadAndActivateInTheirFirstFrame)
{
    TestScreen *menu = Add(manager.get(), "Menu", 0.0f);
    // Init runs inside AddScreen, before any frame. The screen has its parent, manager and texture
    // manager from then on, but stays in the loading state.
    EXPECT_EQ(log, (Names{"Init:Menu"}));
    EXPECT_EQ(menu->GetState(), CBaseScreen::eState_Loading);
    EXPECT_EQ(menu->GetParent(), manager.get());
    EXPECT_EQ(menu->m_pScreenManager, manager.get());
    EXPECT_EQ(menu->m_pTextureManager, &textureManager);
    // Activated by the process pass, so already drawn in the same frame.
    EXPECT_EQ(Frame("Draw"), Names{"Menu"});
    EXPECT_EQ(menu->GetState(), CBaseScreen::eState_Running);
}

TEST_F(ScreenTreeTest, PrioritySignsOrderDrawingAndInput)
{
    TestScreen *parent = Add(manager.get(), "Parent", 0.0f);
    Add(parent, "Zero", 0.0f);
    Add(parent, "Behind", 5.0f);
    Add(parent, "Front", -5.0f);
    Add(parent, "ZeroLater", 0.0f);
    Frame("");
    Frame(""); // the parent waits for "Behind", which is processed after it
    // Draw: back to front. Zero and positive priorities sit behind the parent.
    EXPECT_EQ(Frame("Draw"), (Names{"Behind", "Zero", "ZeroLater", "Parent", "Front"}));
    // Input and processing: front to back, the later of two equals first.
    EXPECT_EQ(Calls("Input"), (Names{"Front", "ZeroLater", "Zero", "Parent", "Behind"}));
    EXPECT_EQ(Calls("Process"), (Names{"Front", "ZeroLater", "Zero", "Parent", "Behind"}));
    // The child list itself is kept in drawing order, so its first entry is the one furthest back.
    EXPECT_EQ(parent->GetChildren().front()->GetName(), "Behind");
}

TEST_F(ScreenTreeTest, BlockingFlagsStopInputProcessingAndDrawing)
{
    // One row gives the flag for "Blocker", where it stands, and the calls expected in a single
    // frame. A negative priority puts it in front of the parent; 2 puts it behind the parent but
    // still in front of "Behind" at 3.
    struct Case
    {
        const char *name;
        uint32_t flag;
        float blockerPriority;
        Names input;
        Names process;
        Names draw;
    };
    const Case cases[] = {
        // A front child that blocks input stops it for its parent and the siblings behind it.
        {"input", CBaseScreen::eFlag_BlocksInput, -1.0f,
         Names{"Blocker"}, Names{"Blocker", "Sibling", "Parent", "Behind"},
         Names{"Behind", "Sibling", "Parent", "Blocker"}},
        {"process", CBaseScreen::eFlag_BlocksProcessing, -1.0f,
         Names{"Blocker", "Sibling", "Parent", "Behind"}, Names{"Blocker"},
         Names{"Behind", "Sibling", "Parent", "Blocker"}},
        // An opaque child hides what is drawn before it; the parent is drawn at its own turn.
        {"opaque", CBaseScreen::eFlag_Opaque, -1.0f,
         Names{"Blocker", "Sibling", "Parent", "Behind"}, Names{"Blocker", "Sibling", "Parent", "Behind"},
         Names{"Parent", "Blocker"}},
        // A blocking child behind its parent still gets its own turn.
        {"input behind", CBaseScreen::eFlag_BlocksInput, 2.0f,
         Names{"Sibling", "Parent", "Blocker"}, Names{"Sibling", "Parent", "Blocker", "Behind"},
         Names{"Behind", "Blocker", "Sibling", "Parent"}},
        {"process behind", CBaseScreen::eFlag_BlocksProcessing, 2.0f,
         Names{"Sibling", "Parent", "Blocker", "Behind"}, Names{"Sibling", "Parent", "Blocker"},
         Names{"Behind", "Blocker", "Sibling", "Parent"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new manager replaces the old tree, so flags and states of one case cannot leak into
        // the next.
        manager = std::make_unique<CScreenManager>(&pointers);
        TestScreen *parent = Add(manager.get(), "Parent", 0.0f);
        Add(parent, "Behind", 3.0f);
        Add(parent, "Sibling", 0.0f);
        TestScreen *blocker = Add(parent, "Blocker", c.blockerPriority);
        Frame("");
        Frame("");
        // Set only once the whole tree is running, so the lists show the effect of the flag and
        // not of screens still loading.
        blocker->AddFlags(c.flag);
        EXPECT_EQ(Frame("Input"), c.input);
        EXPECT_EQ(Calls("Process"), c.process);
        EXPECT_EQ(Calls("Draw"), c.draw);
    }
}

TEST_F(ScreenTreeTest, BlockingFlagOfADescendantCounts)
{
    TestScreen *back = Add(manager.get(), "Back", 0.0f);
    TestScreen *popup = Add(manager.get(), "Popup", -1.0f);
    TestScreen *inner = Add(popup, "Inner", 0.0f);
    Frame("");
    Frame("");
    // "Inner" takes input before its own parent, so its block stops "Popup" as well as "Back". For
    // drawing it hides "Back" in the neighbouring subtree, while "Popup" is drawn at its own turn
    // after it.
    inner->AddFlags(CBaseScreen::eFlag_BlocksInput | CBaseScreen::eFlag_Opaque);
    EXPECT_EQ(Frame("Input"), (Names{"Inner"}));
    EXPECT_EQ(Calls("Draw"), (Names{"Inner", "Popup"}));
    // A closing opaque screen no longer hides what is behind it.
    CBaseScreen::MarkForClose(popup);
    // The state is set directly to skip the steps of closing. Both screens must be past drawing,
    // since either could otherwise still cover "Back".
    popup->SetState(CBaseScreen::eState_Closed);
    inner->SetState(CBaseScreen::eState_Closed);
    (void)back;
    log.clear();
    manager->Update(time);
    EXPECT_EQ(Calls("Draw"), (Names{"Back"}));
}

TEST_F(ScreenTreeTest, OwnFlagsSkipOnlyTheScreenItself)
{
    TestScreen *parent = Add(manager.get(), "Parent", 0.0f);
    Add(parent, "Child", 0.0f);
    Frame("");
    // A flag on the parent must not spread downwards: the child still gets input and is still
    // drawn.
    parent->AddFlags(CBaseScreen::eFlag_NoInput | CBaseScreen::eFlag_Hidden);
    EXPECT_EQ(Frame("Input"), Names{"Child"});
    EXPECT_EQ(Calls("Draw"), Names{"Child"});
    // This flag takes the parent out of the process pass, again without taking the child with it.
    parent->SetFlags(CBaseScreen::eFlag_NoStateUpdate);
    EXPECT_EQ(Frame("Process"), Names{"Child"});
}

TEST_F(ScreenTreeTest, ClosingScreenWaitsForLoadingAssetsThenIsRemoved)
{
    // The texture is known but not loaded yet, so the screen using it cannot leave the loading
    // state until LoadTexture announces it.
    textureManager.Add("slow");
    TestScreen *menu = Make("Menu");
    menu->textures = {"slow"};
    manager->AddScreen(menu, nullptr, 0, 0.0f);
    TestScreen *child = Add(menu, "Child", 0.0f);
    Frame("");
    EXPECT_EQ(menu->GetState(), CBaseScreen::eState_Loading); // held until the texture loads
    LoadTexture("slow");
    Frame("");
    EXPECT_EQ(menu->GetState(), CBaseScreen::eState_Running);

    // Closing is requested for the whole subtree at once, before any frame has run.
    CBaseScreen::MarkForClose(menu);
    EXPECT_EQ(menu->GetState(), CBaseScreen::eState_CloseRequested);
    EXPECT_EQ(child->GetState(), CBaseScreen::eState_CloseRequested);
    // A reload starts while closing: the screen waits in state 5.
    textureManager.textures["slow"].uses = 0;
    // Dropping the use and asking again with the count at zero makes the texture pending a second
    // time.
    menu->GetAssetBag()->StopUsing(CAssetBag::eAssetType_Texture, "slow", true);
    menu->GetAssetBag()->StartUsing(CAssetBag::eAssetType_Texture, "slow");
    Frame("");
    // The child is closed before its parent. It has no assets to wait for, so it is already
    // deleted in this frame, while the menu is held by its texture.
    EXPECT_EQ(Calls("Close"), (Names{"Child", "Menu"}));
    EXPECT_EQ(menu->GetState(), CBaseScreen::eState_WaitingForAssets);
    EXPECT_EQ(Calls("Destroy"), (Names{"Child"}));
    // Another frame without the load must change nothing.
    Frame("");
    EXPECT_EQ(menu->GetState(), CBaseScreen::eState_WaitingForAssets);

    LoadTexture("slow");
    // 5 -> 4 in the process pass, removed at the end of the same frame.
    Frame("");
    // The whole log is compared, so this also proves that the closing screen is no longer
    // processed, drawn or given input.
    EXPECT_EQ(log, (Names{"Uninit:Menu", "Destroy:Menu"}));
    EXPECT_TRUE(manager->GetChildren().empty());
    // The use taken by the reload has been given back by the time the screen is gone.
    EXPECT_EQ(textureManager.textures["slow"].uses, 0);
}

TEST_F(ScreenTreeTest, RemovalDeletesChildrenFirstThenUninitsTheScreen)
{
    TestScreen *menu = Add(manager.get(), "Menu", 0.0f);
    Add(menu, "A", 0.0f);
    Add(menu, "B", 0.0f);
    Frame("");
    // Only the menu is marked closed; its children are still running and must be taken down with
    // it.
    menu->SetState(CBaseScreen::eState_Closed);
    Frame("");
    Names removal;
    // A search that may start only at position 0 works as a test for the prefix.
    for (const std::string &entry : log)
        if (entry.rfind("Uninit:", 0) == 0 || entry.rfind("Destroy:", 0) == 0)
            removal.push_back(entry);
    // One child is finished completely before the next begins, and the menu is uninitialised only
    // when it has no children left.
    EXPECT_EQ(removal, (Names{"Uninit:A", "Destroy:A", "Uninit:B", "Destroy:B", "Uninit:Menu", "Destroy:Menu"}));
}

TEST_F(ScreenTreeTest, PausedManagerStillRunsEverythingButDrawing)
{
    TestScreen *menu = Add(manager.get(), "Menu", 0.0f);
    Frame("");
    manager->AdStarted();
    EXPECT_TRUE(manager->IsPaused());
    menu->SetState(CBaseScreen::eState_Running);
    EXPECT_EQ(Frame("Draw"), Names{});
    EXPECT_EQ(Calls("Input"), Names{"Menu"});
    EXPECT_EQ(Calls("Process"), Names{"Menu"});
    // Closing must also work while paused, or screens would pile up until drawing resumes.
    CBaseScreen::MarkForClose(menu);
    Frame("");
    EXPECT_EQ(Calls("Destroy"), Names{"Menu"});

    Add(manager.get(), "Next", 0.0f);
    manager->AdFinished(false); // an advertisement's end alone does not resume drawing
    // "Next" is loaded and activated during these paused frames, so after Resume it is drawn in
    // the first frame.
    Frame("");
    EXPECT_EQ(Frame("Draw"), Names{});
    manager->Resume();
    EXPECT_EQ(Frame("Draw"), Names{"Next"});
}

TEST_F(ScreenTreeTest, EmptyManagerOnlyAdvancesTheSharedTransitions)
{
    CTransitions transitions;
    pointers.m_pTransitions = &transitions;
    // The manager is built again so that it starts with the transitions pointer set.
    manager = std::make_unique<CScreenManager>(&pointers);
    EXPECT_EQ(manager->GetName(), "ScreenManager");
    EXPECT_EQ(manager->GetState(), CBaseScreen::eState_Running);
    const TRANS_ID id = transitions.AddTransition(eTransition_Linear, 0, false, 0.0f, 1.0f, 1.0f);
    // A linear change from 0 to 1 over a duration of 1 must stand at 0.25 after one step of 0.25.
    // This shows that the manager advances the transitions once per update even with no screens.
    time.elapsed = 0.25f;
    Frame("");
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(transitions.GetValue(id), 0.25f);
    EXPECT_EQ(manager->GetState(), CBaseScreen::eState_Running);
}

TEST_F(ScreenTreeTest, ParentActivatesOnlyWhenItsChildrenRun)
{
    TestScreen *parent = Add(manager.get(), "Parent", 0.0f);
    // This child stays in the loading state until Activate is called, however many frames pass,
    // and its parent has to wait with it.
    TestScreen *manual = Add(parent, "Manual", 0.0f, CBaseScreen::eAdd_DontActivate);
    Frame("");
    Frame("");
    EXPECT_EQ(manual->GetState(), CBaseScreen::eState_Loading);
    EXPECT_EQ(parent->GetState(), CBaseScreen::eState_Loading);
    manual->Activate();
    Frame("");
    EXPECT_EQ(parent->GetState(), CBaseScreen::eState_Running);

    // An initialised screen added again is not initialised twice.
    TestScreen *moved = Make("Moved");
    moved->Init(nullptr);
    // Drops the entry of the Init call made by hand, so that a second one from AddScreen would
    // show.
    log.clear();
    parent->AddScreen(moved, nullptr, 0, 0.0f);
    EXPECT_TRUE(Calls("Init").empty());
    EXPECT_EQ(moved->GetParent(), parent);
}

TEST_F(ScreenTreeTest, ExclusiveScreenClosesOtherTopLevelScreens)
{
    Add(manager.get(), "A", 0.0f);
    Add(manager.get(), "B", 0.0f);
    Frame("");
    TestScreen *exclusive = Add(manager.get(), "Exclusive", 0.0f, CBaseScreen::eAdd_Exclusive);
    // The request made when adding is kept as a flag on the screen, because the others are closed
    // later, when it has loaded.
    EXPECT_TRUE(exclusive->GetFlags() & CBaseScreen::eFlag_Exclusive);
    // Loaded first (front), it closes the others, which are closed and removed in the same frame.
    Frame("");
    // The three share priority 0, so the one added last is processed first and the order is
    // Exclusive, B, A. A and B are still ahead in the pass and can finish closing within it.
    EXPECT_EQ(Calls("Close"), (Names{"B", "A"}));
    EXPECT_EQ(Calls("Destroy"), (Names{"B", "A"}));
    EXPECT_EQ(exclusive->GetState(), CBaseScreen::eState_Running);
    EXPECT_EQ(manager->GetChildren(), (std::vector<CBaseScreen *>{exclusive}));
}

TEST_F(ScreenTreeTest, NestedExclusiveScreenKeepsItsOwnAncestors)
{
    TestScreen *other = Add(manager.get(), "Other", 0.0f);
    TestScreen *holder = Add(manager.get(), "Holder", 0.0f);
    TestScreen *middle = Add(holder, "Middle", 0.0f);
    Frame("");
    // The exclusive screen sits two levels down. Closing "Holder" or "Middle" would destroy it
    // too, so its ancestors must be spared while "Other" goes.
    TestScreen *nested = Add(middle, "Nested", 0.0f, CBaseScreen::eAdd_Exclusive);
    Frame("");
    Frame("");
    EXPECT_EQ(nested->GetState(), CBaseScreen::eState_Running);
    EXPECT_EQ(holder->GetState(), CBaseScreen::eState_Running);
    // "Other" has been removed from the manager, so its pointer must not be followed any more.
    EXPECT_EQ(manager->GetChildren(), (std::vector<CBaseScreen *>{holder}));
    (void)other;
}

TEST_F(ScreenTreeTest, ScreensAddedDuringAPassAreSafe)
{
    TestScreen *opener = Add(manager.get(), "Opener", 0.0f);
    Frame("");
    int opened = 0;
    opener->onProcess = [&](TestScreen *self) {
        // The hook runs in both frames, but only its first call adds screens; otherwise the names
        // would appear twice.
        if (opened++ == 0)
        {
            for (int i = 0; i < 50; ++i) // enough to reallocate the ordered array
                self->m_pScreenManager->AddScreen(Make("New" + std::to_string(i)), nullptr, 0, -1.0f);
            self->m_pScreenManager->AddScreen(Make("Later"), nullptr, CBaseScreen::eAdd_NotInCurrentPass, -1.0f);
            self->AddScreen(Make("Child"), nullptr, 0, 0.0f);
        }
    };
    Frame("");
    // Screens entered in the running pass load and activate in it; the others wait a frame.
    EXPECT_EQ(manager->FindScreen("New0")->GetState(), CBaseScreen::eState_Running);
    EXPECT_EQ(manager->FindScreen("New49")->GetState(), CBaseScreen::eState_Running);
    EXPECT_EQ(manager->FindScreen("Later")->GetState(), CBaseScreen::eState_Loading);
    // "Child" was added to the opener, not to the manager, and the running pass no longer reaches
    // it.
    EXPECT_EQ(manager->FindScreen("Child")->GetState(), CBaseScreen::eState_Loading);
    Frame("");
    EXPECT_EQ(manager->FindScreen("Later")->GetState(), CBaseScreen::eState_Running);
    EXPECT_EQ(manager->CountScreensNamed("Child"), 1u);
}

TEST_F(ScreenTreeTest, ScreenThatRemovesItselfIsNotTouchedAgain)
{
    TestScreen *front = Add(manager.get(), "Front", -1.0f);
    TestScreen *leaving = Add(manager.get(), "Leaving", 0.0f);
    // "Behind" would be next in the pass after its parent. Once the parent deletes itself the
    // child is gone too, and the pass must neither call it nor read it.
    Add(leaving, "Behind", 1.0f);
    Frame("");
    Frame("");
    leaving->onProcess = [](TestScreen *self) {
        // RemoveChild takes the screen out of the list without deleting it. It has to come before
        // the delete, or the parent would keep a pointer to a destroyed screen.
        self->GetParent()->RemoveChild(self);
        delete self;
    };
    Frame("");
    EXPECT_EQ(Calls("Process"), (Names{"Front", "Leaving"}));
    // The parent comes first here because it is deleted directly, unlike in removal by the
    // manager, where children go first.
    EXPECT_EQ(Calls("Destroy"), (Names{"Leaving", "Behind"}));
    EXPECT_EQ(manager->GetChildren(), (std::vector<CBaseScreen *>{front}));

    // The same during the input pass.
    TestScreen *dismissed = Add(manager.get(), "Dismissed", 0.0f);
    // Again a child that would take its input after its parent and is destroyed along with it.
    Add(dismissed, "DismissedChild", 1.0f);
    Frame("");
    Frame("");
    dismissed->onInput = [](TestScreen *self) {
        self->GetParent()->RemoveChild(self);
        delete self;
    };
    Frame("");
    EXPECT_EQ(Calls("Input"), (Names{"Front", "Dismissed"}));
    EXPECT_EQ(manager->GetChildren(), (std::vector<CBaseScreen *>{front}));
}

TEST_F(ScreenTreeTest, FindingCountingAndClosingByName)
{
    TestScreen *a = Add(manager.get(), "A", 0.0f);
    TestScreen *b = Add(manager.get(), "B", 0.0f);
    TestScreen *deep = Add(a, "Popup", 0.0f);
    TestScreen *other = Add(b, "Popup", 0.0f);
    // The search goes down through the first child before it looks at the second, so it finds the
    // popup under A and not the one under B.
    EXPECT_EQ(manager->FindChildScreen("Popup"), deep);
    // FindChildScreen looks only below the screen it is called on, whereas FindScreen also
    // considers that screen itself.
    EXPECT_EQ(manager->FindChildScreen("ScreenManager"), nullptr);
    EXPECT_EQ(manager->FindScreen("ScreenManager"), manager.get());
    EXPECT_EQ(manager->CountScreensNamed("Popup"), 2u);
    std::list<CBaseScreen *> all;
    manager->CollectDescendants(all);
    // Depth first, with a parent ahead of its own children.
    EXPECT_EQ(all, (std::list<CBaseScreen *>{a, deep, b, other}));

    // The names are matched against the direct children. The popup under A has to close with its
    // parent, and B is still loading because no frame has run yet.
    manager->CloseChildrenExcept(std::vector<std::string>{"B"});
    EXPECT_EQ(a->GetState(), CBaseScreen::eState_CloseRequested);
    EXPECT_EQ(deep->GetState(), CBaseScreen::eState_CloseRequested);
    EXPECT_EQ(b->GetState(), CBaseScreen::eState_Loading);
    // An empty list spares nobody. The type is written out to choose between the overloads for
    // names and for pointers.
    manager->CloseChildrenExcept(std::vector<CBaseScreen *>{});
    EXPECT_EQ(b->GetState(), CBaseScreen::eState_CloseRequested);

    TestScreen *replacement = Add(manager.get(), "C", 0.0f, CBaseScreen::eAdd_CloseOthers);
    EXPECT_EQ(replacement->GetState(), CBaseScreen::eState_Loading);
    // One frame is enough to remove A and B, which were already closing, and the newcomer is left
    // alone.
    Frame("");
    EXPECT_EQ(manager->GetChildren(), (std::vector<CBaseScreen *>{replacement}));
}

TEST_F(ScreenTreeTest, BroadcastsFollowListOrderAndBlocking)
{
    TestScreen *back = Add(manager.get(), "Back", 2.0f);
    TestScreen *skipped = Add(manager.get(), "Skipped", 1.0f);
    TestScreen *blocker = Add(manager.get(), "Blocker", 0.0f);
    Add(manager.get(), "AfterBlocker", -1.0f);
    Frame("");
    Frame("");
    // The input order is AfterBlocker, Blocker, Skipped, Back, so the broadcast ends before it
    // gets to this screen.
    skipped->AddFlags(CBaseScreen::eFlag_NoInput);
    blocker->AddFlags(CBaseScreen::eFlag_BlocksInput);
    // Front to back, as input goes: the screen in front first, nothing behind the blocker.
    log.clear();
    manager->BroadcastInInputOrder(&CBaseScreen::OnBackRequested);
    EXPECT_EQ(Calls("Back"), (Names{"AfterBlocker", "Blocker"}));

    log.clear();
    manager->OnBackRequested();
    EXPECT_EQ(Calls("Back"), (Names{"AfterBlocker", "Blocker"}));

    // Notifications go from back to front and ignore both input flags. Only "Back" is left out,
    // because it is no longer running.
    back->SetState(CBaseScreen::eState_Loading);
    log.clear();
    manager->OnAppNotification();
    EXPECT_EQ(Calls("Notify"), (Names{"Skipped", "Blocker", "AfterBlocker"}));
}

TEST_F(ScreenTreeTest, BackRequestReachesAModalPopupBeforeTheScreensBehindIt)
{
    TestScreen *menu = Add(manager.get(), "Menu", 0.0f);
    TestScreen *panel = Add(menu, "Panel", 1.0f);
    // At -5 the popup takes input before the panel at 1, though both hang below the menu.
    TestScreen *popup = Add(menu, "Popup", -5.0f);
    TestScreen *hud = Add(manager.get(), "Hud", 1.0f);
    Frame("");
    Frame("");
    log.clear();
    manager->BroadcastInInputOrder(&CBaseScreen::OnBackRequested);
    // The menu hands it on front to back as well.
    EXPECT_EQ(Calls("Back"), (Names{"Menu", "Popup", "Panel", "Hud"}));

    // The block reaches beyond the menu: besides the panel, "Hud" in the manager's own list gets
    // nothing either.
    popup->AddFlags(CBaseScreen::eFlag_BlocksInput);
    log.clear();
    manager->BroadcastInInputOrder(&CBaseScreen::OnBackRequested);
    EXPECT_EQ(Calls("Back"), (Names{"Menu", "Popup"}));
    EXPECT_EQ(panel->GetParent(), menu);
    EXPECT_EQ(hud->GetParent(), manager.get());
}

TEST_F(ScreenTreeTest, ScreensInFrontAreLaterSiblingsOfEachAncestorAndChildrenTakingInputFirst)
{
    const auto names = [](const std::vector<const CBaseScreen *> &screens) {
        Names out;
        for (const CBaseScreen *screen : screens)
            out.push_back(screen->GetName());
        return out;
    };
    Add(manager.get(), "Back", 1.0f);
    TestScreen *menu = Add(manager.get(), "Menu", 0.0f);
    Add(menu, "Behind", 5.0f);
    Add(menu, "Zero", 0.0f);
    Add(menu, "Overlay", -3.0f);
    TestScreen *lobby = Add(manager.get(), "Lobby", 0.0f);
    TestScreen *strip = Add(manager.get(), "Strip", -10.0f);
    TestScreen *deep = Add(lobby, "Deep", 2.0f);
    // Before the first sort and after it: a screen of the same priority added earlier stands behind.
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        // "Zero" and "Overlay" take input before their parent, "Behind" does not. "Lobby" has the
        // same priority as the menu but was added later, and "Strip" at -10 is in front of both.
        EXPECT_EQ(names(menu->ScreensInFront()), (Names{"Zero", "Overlay", "Lobby", "Strip"}));
        EXPECT_EQ(names(lobby->ScreensInFront()), Names{"Strip"});
        // At priority 2 "Deep" stands behind its parent, yet the parent is not listed; only the
        // parent's later sibling is.
        EXPECT_EQ(names(deep->ScreensInFront()), Names{"Strip"});
        EXPECT_EQ(names(strip->ScreensInFront()), Names{});
        Frame("");
    }
    // A screen on its way out stands in front of nothing.
    CBaseScreen::MarkForClose(strip);
    EXPECT_EQ(names(menu->ScreensInFront()), (Names{"Zero", "Overlay", "Lobby"}));
    Frame("");
    EXPECT_EQ(names(lobby->ScreensInFront()), Names{});
}

TEST_F(ScreenTreeTest, DumpTreeWritesNamesAndFlagLetters)
{
    TestScreen *menu = Add(manager.get(), "Menu", 0.0f);
    TestScreen *popup = Add(menu, "Popup", 0.0f);
    // These three bits are written as the letters I, P and D.
    menu->SetFlags(0x0E);
    popup->SetFlags(CBaseScreen::eFlag_BlocksInput | CBaseScreen::eFlag_Exclusive);
    std::stringstream out;
    manager->DumpTree(0, out);
    // One tab per level, then the name, two spaces and the letters. The spaces are written even
    // without flags, and the exclusive flag of the popup has no letter.
    EXPECT_EQ(out.str(), "ScreenManager  \n\tMenu  IPD\n\t\tPopup  I\n");
}

TEST_F(ScreenTreeTest, AssetsWithoutABagAreReported)
{
    CLogCapture capture;
    // Never added or initialised, so it has no asset bag. The two calls together must leave
    // exactly one log line, and neither may crash.
    TestScreen bare("Bare", log);
    bare.StartUsingAsset(CAssetBag::eAssetType_Texture, "x");
    bare.StopUsingAsset(CAssetBag::eAssetType_Texture, "x");
    ASSERT_EQ(capture.Size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("Asset Bag doesn't exist! Maybe you've not called BaseScreen::Init() yet."),
              std::string::npos);
    // Having no bag must not pass for having loaded everything.
    EXPECT_FALSE(bare.AreAssetsLoaded());
}
