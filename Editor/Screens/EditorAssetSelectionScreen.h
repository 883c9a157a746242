#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"

#include <memory>
#include <string>
#include <vector>

class CColouredQuad;
class CDynamicScroller;
class CSprite;
class CSpriteButton;
class CTextObject;

namespace Editor
{
// One entry of the editor's picker: what it stands for, what it shows, and its thumbnail (owned, may be null).
class CSpriteScrollerItem : public CBaseScrollerItem
{
public:
    static constexpr float kThumbnailFill = 0.95f;

    CSpriteScrollerItem(const std::string &name, const std::string &label, CSprite *thumbnail);
    ~CSpriteScrollerItem() override;

    void Render(bool withChildren) override;
    void Process(const float &dt) override;

    const std::string &GetName() const { return m_name; }
    const std::string &GetLabel() const { return m_label; }
    CSprite *GetThumbnail() const { return m_thumbnail.get(); }

private:
    std::string m_name;
    std::string m_label;
    std::unique_ptr<CSprite> m_thumbnail;
};
}

struct SEditorAssetSelectionScreenData : public IScreenData
{
    SEditorAssetSelectionScreenData();
    // Frees only the list: the picker's scroller takes the entries over.
    ~SEditorAssetSelectionScreenData() override = default;

    CBasePositionableObject *scrollerParent = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::vector<Editor::CSpriteScrollerItem *> entries;
    float itemSpacing;
    // False: an entry is chosen by a tap; true: by dragging it out of the strip.
    bool dragOutChoice = false;
};

// The editor's picker ("AssetSelection"): a strip of thumbnails over a grey panel with the centred entry's label,
// "Close" and "GoToEnd". It remembers the last centred entry for the run of the program. Its creator learns the
// choice as a further delegate of its scroller. Takes all input while open. Main thread only.
class CEditorAssetSelectionScreen : public CZorbsBaseScreen, public CDynamicScrollerDelegate
{
public:
    static constexpr const char *kName = "AssetSelection";

    CEditorAssetSelectionScreen();
    ~CEditorAssetSelectionScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    // The back key closes the picker as Close does, and stops there: the toolbar under it keeps its place.
    bool HandleBackButton() override;
    void OnSelectedIndexChanged(CDynamicScroller *scroller, int index) override;
    void OnItemTapped(CDynamicScroller *scroller, int index) override;
    void OnItemDraggedOut(CDynamicScroller *scroller, int index) override;

    // Does nothing before Init has made the scroller.
    void AddScrollerDelegate(CDynamicScrollerDelegate *delegate);

    CDynamicScroller *GetScroller() const { return m_scroller.get(); }
    CTextObject *GetLabel() const { return m_label.get(); }
    bool IsClosing() const { return m_closing; }
    static int GetRememberedIndex();
    static void SetRememberedIndex(int index);

private:
    void CentreChanged(int index);

    std::unique_ptr<CDynamicScroller> m_scroller;
    std::unique_ptr<CColouredQuad> m_backdrop;
    std::unique_ptr<CTextObject> m_label;
    std::unique_ptr<CSpriteButton> m_goToEnd;
    // On the go-to-end button.
    std::unique_ptr<CTextObject> m_goToEndLabel;
    std::unique_ptr<CSpriteButton> m_close;
    bool m_closing = false;
    bool m_dragOutChoice = false;
};
