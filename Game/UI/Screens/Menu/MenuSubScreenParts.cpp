/*
 * Builds and moves the widgets that the menu's sub-screens have in common: captioned buttons with
 * icons, the browsers' tabs and category row, and the slide animation of the big buttons. The
 * builders put new objects under a parent in the object tree and pass clicks to the delegate they
 * are given. CSlides keeps its transitions in a pool it does not own: Add or Bind creates them
 * held, Start releases them, Step reads their values frame by frame, and StartOut sends the same
 * transitions back out. When a sub-screen leaves, ReturnToOpener picks who takes over.
 */
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace MenuSubScreenParts
{
namespace
{
constexpr int kWideStep = 40;
constexpr int kNarrowStep = 36;
constexpr int kButtonKeyMode = 1;
constexpr float kHitInsets[4] = {0.0f, 0.0f, 10.0f, 15.0f};
// A label with a badge under it stands this much above the face's middle, the badge's middle this far under the
// label's: the pair is in the middle.
constexpr float kBadgeLift = 7.0f;
constexpr float kBadgeDrop = 16.0f;
// A caption in the middle of the face keeps clear of the icon at either end (AddButtonIcon's places, less the
// icon's half width and a gap).
constexpr float kCaptionRoom = 2.0f * (89.0f - 20.0f - 4.0f);
}

int RowStep()
{
    const eUserInterfaceParadigm paradigm = GetDeviceUserInterfaceParadigm();
    if (paradigm == eUserInterfaceParadigm_Tablet)
        return kWideStep;
    if (paradigm == eUserInterfaceParadigm_Phone)
        return IsWidescreenPhone() ? kWideStep : kNarrowStep;
    // A device that is neither tablet nor phone ends up here too.
    return kNarrowStep;
}

// The fraction is cut off, not rounded: 853.6 gives 853.
int ScreenWidth() { return static_cast<int>(GetScreenMetrics()->logicalWidth); }

int ScreenHeight() { return static_cast<int>(GetScreenMetrics()->logicalHeight); }

CFlashingButton *MakeButton(CInput *input, CTextureManager *textures, CFontManager *fonts, IButtonDelegate *delegate,
                            CBasePositionableObject *parent, const std::string &name, const std::string &label,
                            const std::string &compound, bool back, float x, float y, const std::string &badge,
                            CTextObject *&labelText, const std::string &folder)
{
    // Cleared first, so that the caller holds no old label while the button is being made.
    labelText = nullptr;
    CFlashingButton *button = PopupParts::MakeFlashingButton(input, textures, folder.empty() ? kLayoutFolder : folder,
                                                             compound, name, delegate);
    button->SetPosition(x, y);
    button->SetHitRect(kHitInsets);
    parent->AddChild(button);
    labelText = PopupParts::MakeText(fonts, kLabelFont, label, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    // The label was made bottom-aligned. CentreCaption receives it that way for a back button,
    // while CentreOnFace replaces the alignment with a centred one.
    if (back)
        PopupParts::CentreCaption(*labelText, *button);
    else
        CentreOnFace(*labelText, badge.empty() ? 0.0f : kBadgeLift);
    button->AddChild(labelText);
    if (!badge.empty())
    {
        CTextObject *badgeText =
            PopupParts::MakeText(fonts, kBadgeFont, badge, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        // The place is relative to the label, the badge's parent: with the label at -7, a drop of
        // 16 puts the badge 9 under the middle of the face.
        badgeText->SetPosition(0.0f, kBadgeDrop);
        labelText->AddChild(badgeText);
    }
    return button;
}

// Smaller y is higher, so the lift is subtracted. The room comes to 2 * (89 - 20 - 4) = 130 units,
// and it is applied whether or not the button has icons.
void CentreOnFace(CTextObject &caption, float lift)
{
    caption.SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    caption.SetPosition(0.0f, -lift);
    caption.ShrinkToWidth(kCaptionRoom, 0.0f);
}

// The shine takes the icon's place but not its scale. Both are children of the button, so they
// travel with it when it slides.
void AddButtonIcon(CTextureManager *textures, CBasePositionableObject *button, const std::string &sheet,
                   const std::string &sprite, bool atLeft, float scaleX, float scaleY)
{
    if (button == nullptr || textures == nullptr)
        return;
    const float x = atLeft ? -91.5f : 89.0f;
    // Over the button's face, the shine over the icon.
    auto *icon = new CSprite(textures->GetSpriteInfoPtr(sheet, sprite));
    icon->SetPosition(x, -1.0f);
    icon->SetScale(scaleX, scaleY);
    button->AddChild(icon);
    auto *shine = new CSprite(textures->GetSpriteInfoPtr("lobby_screen", "button_tab_shine"));
    shine->SetPosition(x, -1.0f);
    shine->SetAlphaF(kShineAlpha, CSprite::kAllCorners);
    button->AddChild(shine);
}

SAnchoredPosition BottomLeft(const CBasePositionableObject &button, float extraX)
{
    // A button 80 wide and 40 high with extraX 5 gets (85, -38): y counts from the bottom edge, so
    // a negative value goes up into the screen.
    const CVec2 offset(PopupParts::Snap(button.GetScaledWidth() + extraX),
                       PopupParts::Snap(2.0f - button.GetScaledHeight()));
    return SAnchoredPosition(SAnchoredPosition::kLeft | SAnchoredPosition::kHighEdge, offset);
}

SAnchoredPosition BottomRight(const CBasePositionableObject &button)
{
    const CVec2 offset(PopupParts::Snap(-2.0f - button.GetScaledWidth()),
                       PopupParts::Snap(-2.0f - button.GetScaledHeight()));
    return SAnchoredPosition(SAnchoredPosition::kRight | SAnchoredPosition::kHighEdge, offset);
}

// The transitions live in the pool, so they must be freed there. The pool has to outlive this
// object, unless Bind(nullptr) has let go of it first.
CSlides::~CSlides() { Clear(); }

// The buttons are forgotten, not deleted, and the pool stays bound, so Add can be used again
// afterwards. An id of -1 marks a slide that has no transition.
void CSlides::Clear()
{
    if (m_transitions != nullptr)
        for (const SSlide &slide : m_slides)
            if (slide.id >= 0)
                m_transitions->DeleteTransition(slide.id);
    m_slides.clear();
}

namespace
{
// Marked pending right after it is added, so the slide waits at its start, out of view, until
// StartIfPending lets it run.
TRANS_ID HeldSlide(CTransitions &transitions)
{
    const TRANS_ID id =
        transitions.AddTransitionEx(kButtonKeyMode, eTransition_QuadIn, 0, true, 1.0f, 0.0f, kSlideSeconds);
    transitions.SetPending(id);
    return id;
}
}

// Binding the pool already in use changes nothing, so running slides are not disturbed. With
// another pool the old ids are freed in the old pool first, since an id means nothing elsewhere,
// and the slides begin again as held ones. A null pool leaves them at -1, which Value reads as in
// place.
void CSlides::Bind(CTransitions *transitions)
{
    if (transitions == m_transitions)
        return;
    for (SSlide &slide : m_slides)
    {
        if (m_transitions != nullptr && slide.id >= 0)
            m_transitions->DeleteTransition(slide.id);
        slide.id = transitions != nullptr ? HeldSlide(*transitions) : -1;
    }
    m_transitions = transitions;
}

// The order of the calls matters: the position in the list decides the side a button comes from,
// and the last one added drives the back holder in Step.
void CSlides::Add(CBasePositionableObject *button)
{
    SSlide slide;
    slide.button = button;
    if (m_transitions != nullptr)
        slide.id = HeldSlide(*m_transitions);
    m_slides.push_back(slide);
}

void CSlides::Start()
{
    if (m_transitions == nullptr)
        return;
    for (const SSlide &slide : m_slides)
        m_transitions->StartIfPending(slide.id);
}

// The transitions made for the way in are reused with their range turned round, so the ids stay
// the same and Clear frees them as before. StartIfPending is called here as well, so that no slide
// is left held.
void CSlides::StartOut()
{
    if (m_transitions == nullptr)
        return;
    for (const SSlide &slide : m_slides)
    {
        m_transitions->ResetTransitionEx(slide.id, kButtonKeyMode, eTransition_QuadIn, 0, true, 0.0f, 1.0f,
                                         kSlideSeconds);
        m_transitions->RestartTransition(slide.id);
        m_transitions->StartIfPending(slide.id);
        m_transitions->UpdateTransition(slide.id, 0.0f);
    }
}

// Without a pool or a transition the value is 0, the end of the way in, so the button stands at
// its final place instead of off screen.
float CSlides::Value(TRANS_ID id) const
{
    return m_transitions != nullptr && id >= 0 ? m_transitions->GetValue(id) : 0.0f;
}

// On a screen 480 wide the first button (index 0) goes from 240 - (480 + 25) = -265 at value 1 to
// 240 - 25 = 215 at value 0, and the second from 745 to 265. The half width is a whole number: 481
// also gives 240.
float CSlides::Place(float width) const
{
    float last = 0.0f;
    for (std::size_t i = 0; i < m_slides.size(); ++i)
    {
        last = Value(m_slides[i].id);
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        m_slides[i].button->SetX(static_cast<float>(static_cast<int>(width) / 2) +
                                 side * (width * last + kColumnOffset));
    }
    return last;
}

// The holder's x is 0 once the last slide is in place and -480 at value 1 on a screen 480 wide.
// The buttons are placed before the finished check, so the final frame is shown at the end values.
bool CSlides::Step(CBasePositionableObject *backHolder) const
{
    const float width = static_cast<float>(ScreenWidth());
    const float last = Place(width);
    if (backHolder != nullptr)
        backHolder->SetX(-width * last);
    return AllFinished();
}

// An empty list, or one without a pool, counts as finished, so a page that waits for its slides
// does not hang.
bool CSlides::AllFinished() const
{
    for (const SSlide &slide : m_slides)
        if (m_transitions != nullptr && slide.id >= 0 && !m_transitions->IsFinished(slide.id))
            return false;
    return true;
}

// The return screen comes before the caller menu, and the caller menu before the menu's own state.
void ReturnToOpener(CBaseScreen &screen, CBaseScreen *root, const std::string &returnScreen,
                    const std::string &callerMenu)
{
    if (!returnScreen.empty())
    {
        // Once a return screen is named the menu is left alone, even if the search finds nothing
        // or finds a screen that is no sub-screen.
        CBaseScreen *found = root != nullptr ? root->FindChildScreen(returnScreen) : nullptr;
        if (auto *sub = dynamic_cast<CMainMenuSubScreen *>(found))
            sub->Resume(returnScreen);
        return;
    }
    auto *menu = dynamic_cast<CMainMenuScreen *>(screen.GetParent());
    if (menu == nullptr)
        return;
    if (!callerMenu.empty())
    {
        // Stored before the state change, so that the name is in place when the menu enters the
        // new state.
        menu->m_sPendingButton = callerMenu;
        menu->ChangeState(CMainMenuScreen::eReturnToPending);
    }
    else if (menu->GetMenuState() == CMainMenuScreen::eSubScreenInPlace)
        menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
    else
        menu->ChangeState(CMainMenuScreen::eReturnToMenu);
}

// The parent is moved relative to its current x, so its place must be set before this call.
CColouredButton *BuildBrowserTabs(CBasePositionableObject &parent, CInput *input, CFontManager *fonts,
                                  CTextureManager *textures, IButtonDelegate *delegate, const SBrowserTabs &look)
{
    CTextObject *games =
        PopupParts::MakeText(fonts, look.font, "GAMES", SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    games->SetScale(0.8f, 0.8f);
    games->SetX(look.gamesX);
    parent.AddChild(games);
    CTextObject *tours =
        PopupParts::MakeText(fonts, look.font, "TOURNAMENTS", SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    tours->SetScale(0.8f, 0.8f);
    tours->SetX(look.toursX);
    parent.AddChild(tours);
    // The widths read next decide the rings, the centring and the button, so both texts are
    // brought up to date after scaling.
    games->RefreshVertices();
    tours->RefreshVertices();
    const float gamesWidth = games->GetScaledWidth();
    const float toursWidth = tours->GetScaledWidth();
    const auto sprite = [&](const char *name) {
        return textures != nullptr ? textures->GetSpriteInfoPtr(look.sheet, name) : nullptr;
    };
    for (const bool toursTab : {false, true})
    {
        auto *ring = new CSprite(sprite("radio_button"));
        ring->SetScale(look.ringScale, look.ringScale);
        const float left = toursTab ? look.toursX : look.gamesX - gamesWidth;
        // The ring is placed by its middle, hence the half width: a ring 20 wide before a label
        // starting at -80 sits at -97 and ends at -87. The scale must be set before this.
        ring->SetPosition(left - 7.0f - ring->GetScaledWidth() / 2.0f, 0.0f);
        if (toursTab == look.tournamentsShown)
            ring->AddChild(new CSprite(sprite("radio_button_fill")));
        parent.AddChild(ring);
    }
    // The pair centred together on the parent's place.
    const float middle = (look.gamesX - gamesWidth + look.toursX + toursWidth) / 2.0f;
    // With labels 60 and 110 wide at the default places the pair spans -80 to 140, so its middle
    // is 30 and the parent moves left by 30. The button, still at 30 inside the parent, is 60 +
    // 110 + 66 = 236 wide: 50 of the extra bridges the gap between the labels.
    parent.SetX(parent.GetPosition().x - middle);
    auto *button = new CColouredButton(input, look.buttonName, false, middle, look.buttonY,
                                       gamesWidth + toursWidth + look.extraWidth, 30.0f);
    button->SetAlpha(0, CColouredQuad::kAllCorners);
    button->AddDelegate({0xF, eButtonEvent_Clicked, delegate});
    parent.AddChild(button);
    return button;
}

// The parts are kept in the order of the entries, which is the index Show takes. The 10 by 26
// button size is only a start, as Place sets the real one from the label.
std::vector<CBaseButton *> CCategoryRow::Build(CBasePositionableObject &parent, float y, CInput *input,
                                               CFontManager *fonts, CTextureManager *textures,
                                               IButtonDelegate *delegate, const std::string &font,
                                               const std::string &sheet, const std::vector<SEntry> &entries)
{
    // A row object of its own lets Place centre the categories without moving the parent.
    m_row = new CBasePositionableObject();
    m_row->SetY(y);
    parent.AddChild(m_row);
    const auto sprite = [&](const char *name) {
        return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    std::vector<CBaseButton *> buttons;
    for (const SEntry &entry : entries)
    {
        SParts parts;
        parts.label = PopupParts::MakeText(fonts, font, entry.label, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        parts.label->SetScale(0.9f, 0.9f);
        m_row->AddChild(parts.label);
        parts.ring = new CSprite(sprite("radio_button"));
        m_row->AddChild(parts.ring);
        parts.fill = new CSprite(sprite("radio_button_fill"));
        parts.fill->SetShown(false);
        parts.ring->AddChild(parts.fill);
        parts.button = new CColouredButton(input, entry.name, false, 0.0f, 0.0f, 10.0f, 26.0f);
        parts.button->SetAlpha(0, CColouredQuad::kAllCorners);
        parts.button->AddDelegate({0xF, eButtonEvent_Clicked, delegate});
        m_row->AddChild(parts.button);
        buttons.push_back(parts.button);
        m_parts.push_back(parts);
    }
    Place();
    return buttons;
}

// Positions are computed afresh from 0, so it can be called again when label widths change; before
// Build it does nothing.
void CCategoryRow::Place()
{
    if (m_row == nullptr)
        return;
    float x = 0.0f;
    for (SParts &parts : m_parts)
    {
        parts.label->SetX(x);
        parts.label->RefreshVertices();
        const float width = parts.label->GetScaledWidth();
        parts.ring->SetPosition(x - 7.0f - parts.ring->GetScaledWidth() / 2.0f, 0.0f);
        // The button covers the label and 10 units before it: a label 50 wide at x 0 gives a
        // middle of 20 and a width of 60, from -10 to 50.
        parts.button->SetPosition(x - 10.0f + (width + 10.0f) / 2.0f, 0.0f);
        parts.button->SetSize(width + 10.0f, 26.0f);
        x += width + 30.0f;
    }
    // The gap after the last label is taken off again: widths 50 and 70 leave x at 180, so the row
    // is 150 long and starts at -75.
    m_row->SetX(-(x - 30.0f) / 2.0f);
}

// The old ring is emptied before the new one is filled, so at most one is filled. An index out of
// range, such as 3 of 3 categories, is stored as -1.
void CCategoryRow::Show(int index)
{
    if (m_shown >= 0 && m_shown < static_cast<int>(m_parts.size()))
        m_parts[static_cast<std::size_t>(m_shown)].fill->SetShown(false);
    m_shown = index >= 0 && index < static_cast<int>(m_parts.size()) ? index : -1;
    if (m_shown >= 0)
        m_parts[static_cast<std::size_t>(m_shown)].fill->SetShown(true);
}

// Depth first, the parent before its children, and the search goes on inside a button too. The
// results are appended, so out keeps what it already held.
void CollectButtons(CBasePositionableObject *root, std::vector<CBaseButton *> &out)
{
    if (root == nullptr)
        return;
    if (auto *button = dynamic_cast<CBaseButton *>(root))
        out.push_back(button);
    for (CBasePositionableObject &child : root->GetChildren())
        CollectButtons(&child, out);
}
}
