/*
 * Runs a modal picker: a scrolling strip of thumbnails on a panel, with a label for the centred
 * entry and two buttons. Init takes the entries from the caller's screen data, builds the controls
 * and restores the last centred index, which all pickers share through one global. Scroller
 * callbacks keep that index and the label current. A choice, Close or the back key only sets
 * m_closing, and the next Process closes the screen. The picker itself passes no result on, so a
 * caller adds its own scroller delegate once Init has run.
 */
#include "Editor/Screens/EditorAssetSelectionScreen.h"

#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Misc/AssetBag.h"

namespace
{
constexpr const char *kPickerSheet = "map_editor_ui";
constexpr const char *kPickerFont = "debugfont";
// The size of the words on a plain button face.
constexpr float kButtonTextScale = 0.9f;
constexpr float kPickerDragOutAngle = 20.0f;
// The last centred entry of any picker, for the run of the program.
int g_rememberedIndex = 0;
}

namespace Editor
{
// The thumbnail hangs in the object tree for its position but belongs to the unique_ptr. Clearing
// the tree's ownership prevents a double delete, and the destructor detaches it before the pointer
// frees it.
CSpriteScrollerItem::CSpriteScrollerItem(const std::string &name, const std::string &label, CSprite *thumbnail)
    : m_name(name), m_label(label), m_thumbnail(thumbnail)
{
    if (m_thumbnail)
    {
        AddChild(m_thumbnail.get());
        m_thumbnail->SetOwnedByTree(false);
    }
}

CSpriteScrollerItem::~CSpriteScrollerItem()
{
    if (m_thumbnail)
        RemoveChild(m_thumbnail.get());
}

void CSpriteScrollerItem::Render(bool)
{
    UpdateAllMatrices();
    if (m_visible && m_thumbnail)
        m_thumbnail->Render(true);
}

void CSpriteScrollerItem::Process(const float &dt)
{
    CBaseScrollerItem::Process(dt);
    if (!m_visible || !m_thumbnail)
        return;
    m_thumbnail->Process(dt);
    const float strip = m_scroller != nullptr ? m_scroller->GetScaledHeight() : 0.0f;
    const float height = m_thumbnail->GetHeight();
    if (height > 0.0f && height >= kThumbnailFill * strip)
    {
        // One factor for both axes keeps the proportions. With a strip 120 high the limit is 114,
        // so a thumbnail 200 high gets 114 / 200 = 0.57, while one 100 high keeps its scale.
        const float k = kThumbnailFill * strip / height;
        m_thumbnail->SetScale(k, k);
    }
}
}

SEditorAssetSelectionScreenData::SEditorAssetSelectionScreenData()
    : itemSpacing(static_cast<float>(GetScreenMetrics()->designWidth) / 7.0f)
{
}

int CEditorAssetSelectionScreen::GetRememberedIndex() { return g_rememberedIndex; }

void CEditorAssetSelectionScreen::SetRememberedIndex(int index) { g_rememberedIndex = index; }

CEditorAssetSelectionScreen::CEditorAssetSelectionScreen() : CZorbsBaseScreen(kName, nullptr) {}

CEditorAssetSelectionScreen::~CEditorAssetSelectionScreen() { m_scroller.reset(); }

void CEditorAssetSelectionScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // Copied first, because CentreChanged overwrites the global and the scroller can report a new
    // centre while it is being filled.
    const int remembered = g_rememberedIndex;
    AddFlags(eFlag_BlocksInput);
    auto *picker = dynamic_cast<SEditorAssetSelectionScreenData *>(data);
    if (picker == nullptr)
    {
        QX_PRINT("The asset picker needs its screen data");
        return;
    }
    m_dragOutChoice = picker->dragOutChoice;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float baseHeight = static_cast<float>(metrics->designHeight);

    m_scroller = std::make_unique<CDynamicScroller>(this, picker->x, picker->y, picker->width, picker->height);
    m_scroller->m_step = CVec2(picker->itemSpacing, 0.0f);
    m_scroller->m_spacing = picker->itemSpacing;
    m_scroller->SetLayout(CDynamicScroller::eLayout_EndsReachCentre, 0.5f, 0.0f);
    m_scroller->m_sideDragDetection = m_dragOutChoice;
    m_scroller->m_sideDragAngle = kPickerDragOutAngle;
    if (picker->scrollerParent != nullptr)
    {
        picker->scrollerParent->AddChild(m_scroller.get());
        m_scroller->SetOwnedByTree(false);
    }
    m_scroller->AddDelegate(this);
    m_scroller->m_flingEnabled = true;
    m_scroller->m_snapToItems = true;
    m_scroller->m_wheelStepsByItem = true;
    for (Editor::CSpriteScrollerItem *entry : picker->entries)
        m_scroller->AddItem(entry);
    // The scroller holds the entries now, so the caller's list must not keep a second set of
    // pointers to them.
    picker->entries.clear();

    // The panel is 5% of the design height taller than the strip and sits 2.5% lower, so their top
    // edges meet and the surplus hangs below. For a strip of 120 and a design height of 768 it is
    // 158.4 high and 19.2 lower.
    m_backdrop = std::make_unique<CColouredQuad>(0.0f, baseHeight * 0.025f, m_scroller->GetScaledWidth(),
                                                 m_scroller->GetScaledHeight() + baseHeight * 0.05f);
    m_backdrop->SetColourRGBA(200, 200, 200, 255, CColouredQuad::kAllCorners);
    m_scroller->AddChild(m_backdrop.get());
    m_backdrop->SetOwnedByTree(false);

    boost::shared_ptr<CFont> font;
    StartUsingAsset(CAssetBag::eAssetType_Font, kPickerFont);
    if (m_pFontManager != nullptr)
        font = m_pFontManager->GetFont(kPickerFont);
    m_label = std::make_unique<CTextObject>(font, "");
    // Dark on the light backdrop.
    m_label->SetColour(CRGBA(30, 30, 40, 255));
    const CVec3 backdropAt = m_backdrop->GetAccumulatedPosition();
    m_label->SetPosition(backdropAt.x, backdropAt.y + 0.5f * m_backdrop->GetHeight() * m_backdrop->GetScale().y -
                                           baseHeight * 0.05f);
    RegisterText("Label", m_label.get());

    m_scroller->ProcessScroll(0.0f, true);
    // Scroll positions count entries and run negative: remembered entry 3 is at -3. CentreChanged
    // is called directly, so the label is filled without waiting for the scroller to report a
    // change.
    m_scroller->SetScrollPosition(-static_cast<float>(remembered));
    CentreChanged(remembered);
    m_scroller->ProcessScroll(0.0f, true);

    const auto button = [&](const char *name, const char *frame, float rows) {
        auto made = std::make_unique<CSpriteButton>(
            m_pInput, name, m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kPickerSheet, frame) : nullptr,
            false, 0.0f, 0.0f);
        // Positions are relative to the panel's centre. The button's left edge meets the panel's,
        // and rows counts button heights down from the top: 0.5 is the first row, 1.5 the one
        // below it.
        made->SetPosition(0.5f * made->GetScaledWidth() - 0.5f * m_backdrop->GetWidth() * m_backdrop->GetScale().x,
                          rows * made->GetScaledHeight() - 0.5f * m_backdrop->GetHeight() * m_backdrop->GetScale().y);
        m_backdrop->AddChild(made.get());
        made->SetOwnedByTree(false);
        made->AddDelegate({1, eButtonEvent_Clicked, this});
        AddButton(made.get());
        return made;
    };
    m_goToEnd = button("GoToEnd", "edit_props_speed_unselected", 1.5f);
    if (font)
    {
        // The face is plain: the button says what it does, in two lines across it.
        m_goToEndLabel = std::make_unique<CTextObject>(font, "");
        m_goToEndLabel->SetScale(kButtonTextScale, kButtonTextScale);
        // The wrap width is in unscaled text units, so it is divided by the text scale: a face 90
        // wide allows 100, which is drawn as 90.
        m_goToEndLabel->SetWrapWidth(true, m_goToEnd->GetWidth() / kButtonTextScale);
        m_goToEndLabel->SetText("Go To End");
        m_goToEnd->AddChild(m_goToEndLabel.get());
        m_goToEndLabel->SetOwnedByTree(false);
    }
    m_close = button("Close", "close_unselected", 0.5f);
}

void CEditorAssetSelectionScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    UnregisterText("Label");
    // Each control leaves its parent before it is freed, so no parent keeps a pointer to a dead
    // child. The scroller goes last because the panel, and through it the buttons, hang on it.
    for (std::unique_ptr<CSpriteButton> *made : {&m_close, &m_goToEnd})
    {
        if (*made)
        {
            RemoveButton(made->get());
            if ((*made)->GetParent() != nullptr)
                (*made)->GetParent()->RemoveChild(made->get());
        }
    }
    if (m_goToEndLabel && m_goToEndLabel->GetParent() != nullptr)
        m_goToEndLabel->GetParent()->RemoveChild(m_goToEndLabel.get());
    m_goToEndLabel.reset();
    m_close.reset();
    m_goToEnd.reset();
    if (m_backdrop && m_backdrop->GetParent() != nullptr)
        m_backdrop->GetParent()->RemoveChild(m_backdrop.get());
    m_backdrop.reset();
    m_label.reset();
    if (m_scroller && m_scroller->GetParent() != nullptr)
        m_scroller->GetParent()->RemoveChild(m_scroller.get());
    m_scroller.reset();
}

void CEditorAssetSelectionScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_scroller)
        m_scroller->Process(0.0f);
}

void CEditorAssetSelectionScreen::Process(const GameTime &time)
{
    // The callbacks that set this flag run inside the scroller's or a button's own code, so
    // closing waits until here, outside those calls.
    if (m_closing)
    {
        CBaseScreen::MarkForClose(this);
        return;
    }
    if (m_scroller)
        m_scroller->Process(time.elapsed);
}

void CEditorAssetSelectionScreen::HandleInput(const GameTime &time)
{
    for (CSpriteButton *made : {m_close.get(), m_goToEnd.get()})
    {
        if (made == nullptr)
            continue;
        // The cast picks the sprite's timed Process; the next call is the button's own, which
        // handles the press. Buttons go before the scroller so that a press on Close already keeps
        // this frame's input from the strip.
        static_cast<CSprite *>(made)->Process(time.elapsed);
        made->Process(static_cast<IButtonDelegate *>(this));
    }
    if (!m_closing && m_scroller)
        m_scroller->HandleInput(time);
}

void CEditorAssetSelectionScreen::Draw()
{
    if (!m_scroller)
        return;
    if (CBasePositionableObject *parent = m_scroller->GetParent())
        parent->UpdateAllMatrices();
    m_scroller->UpdateAllMatrices();
    if (m_backdrop)
        m_backdrop->Render(false);
    m_scroller->Render(true);
    if (m_label)
        m_label->Render(true);
    for (CSpriteButton *made : {m_close.get(), m_goToEnd.get()})
        if (made != nullptr)
            made->Render(true);
}

void CEditorAssetSelectionScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    if (button == static_cast<CBaseButton *>(m_close.get()))
    {
        m_closing = true;
        return;
    }
    if (button == static_cast<CBaseButton *>(m_goToEnd.get()) && m_scroller)
    {
        const int count = m_scroller->GetItemCount();
        if (count > 0)
        {
            // With 8 entries the last has index 7 and scroll position 1 - 8 = -7. An empty strip
            // stays as it is.
            m_scroller->SetScrollPosition(static_cast<float>(1 - count));
            CentreChanged(count - 1);
        }
        // HandleInput goes on to the scroller after this press, so the touch is dropped to keep it
        // from also scrolling or tapping the strip.
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
    }
}

bool CEditorAssetSelectionScreen::HandleBackButton()
{
    m_closing = true;
    return true;
}

void CEditorAssetSelectionScreen::CentreChanged(int index)
{
    g_rememberedIndex = index;
    if (!m_scroller || !m_label)
        return;
    const auto *entry = dynamic_cast<const Editor::CSpriteScrollerItem *>(m_scroller->GetItemWrapped(index));
    // The index is already stored at this point; an entry without a thumbnail only leaves the
    // label's former text in place.
    if (entry == nullptr || entry->GetThumbnail() == nullptr)
        return;
    m_label->SetText("\"" + entry->GetLabel() + "\"");
}

void CEditorAssetSelectionScreen::OnSelectedIndexChanged(CDynamicScroller *, int index) { CentreChanged(index); }

void CEditorAssetSelectionScreen::OnItemTapped(CDynamicScroller *, int)
{
    if (!m_dragOutChoice)
        m_closing = true;
}

void CEditorAssetSelectionScreen::OnItemDraggedOut(CDynamicScroller *, int)
{
    if (m_dragOutChoice)
        m_closing = true;
}

void CEditorAssetSelectionScreen::AddScrollerDelegate(CDynamicScrollerDelegate *delegate)
{
    if (m_scroller && delegate != nullptr)
        m_scroller->AddDelegate(delegate);
}
