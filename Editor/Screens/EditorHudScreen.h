#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"

#include <boost/shared_ptr.hpp>

#include <deque>
#include <memory>
#include <string>

class CEditorScreen;
class CFont;
class CSpriteButton;
class CToolbar;
class CToolboxItem;
struct SSpriteInfo;

// What the editor screen hands its HUD.
struct SEditorHudScreenPacket : public IScreenData
{
    CEditorScreen *editor = nullptr;
};

// The editor's controls ("EditorHud"): three toolbars, of which the top of a stack shows and takes input (main
// at the bottom; "Edit Paths" and "Edit Mask" push theirs, "Close" and the back key pop it, reverting what was
// not accepted; on the main toolbar they close the editor, asking first while accepted changes are not saved);
// dragging outside the main toolbar pans the map. Also chooses, loads and saves the level files of a map side.
// Main thread only.
class CEditorHudScreen : public CZorbsBaseScreen, public CDynamicScrollerDelegate
{
public:
    static constexpr const char *kName = "EditorHud";
    static constexpr const char *kSheet = "map_editor_ui";
    static constexpr const char *kFont = "debugfont";
    static constexpr const char *kThumbSheet = "map_preview_thumbs";

    explicit CEditorHudScreen(CGameSystemPointers *bundle);
    ~CEditorHudScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    CBaseButton *FindWidgetButton(const std::string &name) const override;
    void OnItemTapped(CDynamicScroller *scroller, int index) override;

    static constexpr const char *kQuitSuffix = "EditorQuit";
    // Seconds the outcome of a save stays on the main toolbar.
    static constexpr float kSaveNoticeSeconds = 3.0f;

    void Process(const GameTime &time) override;
    void PopToolbar();
    // Closes the editor, asking first while accepted changes are not saved.
    void RequestClose();
    // The tools' changes written into the side's graph or mask: from now on they wait to be saved.
    void AcceptPaths();
    void AcceptMask();
    bool HasUnsavedChanges() const { return m_unsaved; }
    void EditPaths();
    void EditMask();
    void SendToServer() {}
    // Writes the side's graph and mask to the document storage and shows the outcome on the main toolbar.
    void Save();
    // Opens the map picker: two entries per track.
    void SelectMap();
    void LoadLevel(const std::string &mapName, int side);

    CToolbar *GetTopToolbar() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    CToolbar *GetMainToolbar() const { return m_mainToolbar.get(); }
    CToolbar *GetPathToolbar() const { return m_pathToolbar.get(); }
    CToolbar *GetMaskToolbar() const { return m_maskToolbar.get(); }
    size_t GetStackSize() const { return m_stack.size(); }
    bool IsPanning() const { return m_panning; }
    const std::string &GetMapName() const { return m_mapName; }
    int GetRightSide() const { return m_rightSide; }
    const std::string &GetLastSaveText() const { return m_lastSaveText; }
    bool IsSaveNoticeShown() const { return m_saveNoticeLeft > 0.0f; }
    CEditorScreen *GetEditor() const { return m_editor; }
    // The editor screen going first: the tools, which reach its editors, go now and the HUD forgets it.
    void ForgetEditor();

private:
    SSpriteInfo *Frame(const std::string &name) const;
    template <class Item>
    Item *Named(Item *item, const std::string &title, const std::string &description = std::string()) const;
    std::unique_ptr<CToolbar> BuildMainToolbar();
    std::unique_ptr<CToolbar> BuildMaskToolbar();
    std::unique_ptr<CToolbar> BuildPathToolbar();
    CToolboxItem *CreateMaskKindItem(unsigned kind);
    CToolboxItem *CreatePointModeItem();
    CToolboxItem *CreateNodeModeItem();
    CToolboxItem *CreateLinkModeItem();
    void PushToolbar(CToolbar *toolbar);
    void PlaceClose(CToolbar *toolbar);
    void DropControls();

    CEditorScreen *m_editor = nullptr;
    std::deque<CToolbar *> m_stack;
    std::unique_ptr<CToolbar> m_mainToolbar;
    std::unique_ptr<CToolbar> m_pathToolbar;
    std::unique_ptr<CToolbar> m_maskToolbar;
    std::unique_ptr<CSpriteButton> m_close;
    boost::shared_ptr<CFont> m_font;
    bool m_handled = false;
    bool m_panning = false;
    float m_lastTouchX = 0.0f;
    float m_lastTouchY = 0.0f;
    std::string m_mapName;
    int m_rightSide = 0;
    std::string m_lastSaveText;
    float m_saveNoticeLeft = 0.0f;
    bool m_unsaved = false;
};
