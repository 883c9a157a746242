/*
 * Draws the title logo with a line of notice text over the other screens. A show or hide event
 * starts one of two transition groups, which swap the two logo sprites and fade the notice with
 * its mark. Process advances the animations each frame, then refreshes the notice's text, and last
 * moves the notice to the nearest row that no button covers. The flag m_shown gates the last two
 * steps, so a notice that is fading out keeps its text and place. Init must run first: Show and
 * Hide do nothing while there is no notice.
 */
#include "Game/UI/Screens/Menu/TitleOverlayScreen.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <vector>

namespace
{
constexpr const char *kTitleSharedSheet = "shared_sheet";
constexpr const char *kTitleMenuSheet = "main_menu";
// How far the notice's bottom lies above the window's middle: on a height of 320 it is at 160 - 42
// = 118.
constexpr float kTitleNoticeRise = 90.0f - 48.0f;
constexpr float kTitleNoticeScale = 0.8f;
constexpr float kTitleMarkGap = 14.0f;
constexpr float kTitleMarkDrop = 3.0f;
constexpr int kTitleFirstGroup = 10000;
// Room kept between the notice and a button or the window's edge.
constexpr float kTitleClearance = 3.0f;
// A see-through button (a clear tap area over a label) draws nothing the notice could cover.
constexpr uint8_t kTitleSeenAlpha = 64;

// An upright rectangle with y growing downwards, so low is the top left corner.
struct SBox
{
    CVec2 low;
    CVec2 high;

    // Boxes that only touch do not overlap: 0 to 10 and 10 to 20 are apart. KeepNoticeClear relies
    // on this, since it tries rows that touch a button's edge.
    bool Overlaps(const SBox &other) const
    {
        return low.x < other.high.x && other.low.x < high.x && low.y < other.high.y && other.low.y < high.y;
    }
};

// The buttons every running screen but the given one shows, as drawn.
std::vector<SBox> ShownButtons(const CBaseScreen &self)
{
    // Climbs to the topmost screen first, so that screens beside this one are found and not just
    // those below it.
    const CBaseScreen *root = &self;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    std::list<CBaseScreen *> screens;
    root->CollectDescendants(screens);
    std::vector<SBox> boxes;
    for (const CBaseScreen *screen : screens)
    {
        const auto *delegate = dynamic_cast<const IButtonDelegate *>(screen);
        // Only a screen that runs, is not hidden and holds buttons can have something for the
        // notice to cover.
        if (screen == &self || delegate == nullptr || screen->GetState() != CBaseScreen::eState_Running ||
            (screen->GetFlags() & CBaseScreen::eFlag_Hidden) != 0)
            continue;
        for (CBaseButton *button : delegate->GetButtons())
        {
            const auto *drawable = dynamic_cast<const CBasePositionableObject *>(button);
            if (drawable == nullptr || !drawable->IsShownInHierarchy())
                continue;
            // The most opaque corner decides: alphas of 0, 0, 0 and 64 count as seen, while a
            // highest alpha of 63 leaves the button out. Buttons that are not quads count whatever
            // their alpha.
            if (auto *quad = dynamic_cast<CColouredQuad *>(button))
                if (std::max({quad->GetColour(0).a, quad->GetColour(1).a, quad->GetColour(2).a,
                              quad->GetColour(3).a}) < kTitleSeenAlpha)
                    continue;
            SBox box;
            // A button that cannot give its bounds is left out.
            if (button->GetWorldBounds(box.low, box.high))
                boxes.push_back(box);
        }
    }
    return boxes;
}
} // namespace

// The helper works on this screen's own transitions through a raw pointer, so m_transitions must
// be initialised before it. Process is what advances them.
CTitleOverlayScreen::CTitleOverlayScreen(CGameSystemPointers *bundle)
    : CZorbsBaseScreen(kName, bundle), m_transitions(std::make_unique<CTransitions>()),
      m_helper(std::make_unique<CTransitionHelper>(m_transitions.get(), kName,
                                                   bundle != nullptr ? bundle->m_pEventManager : nullptr))
{
}

CTitleOverlayScreen::~CTitleOverlayScreen()
{
    // The helper goes before the transitions it points to, and the widgets its groups refer to go
    // last.
    m_helper.reset();
    m_transitions.reset();
    m_root.DeleteChildren();
}

void CTitleOverlayScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, kTitleSharedSheet);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kTitleMenuSheet);
    StartUsingAsset(CAssetBag::eAssetType_Font, kNoticeFont);
}

void CTitleOverlayScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // Both logos are created even when a layout is missing, so the groups built below have a
    // sprite to work on. They start hidden until a group shows one.
    for (CCompoundSprite **logo : {&m_popIn, &m_popOut})
    {
        SCompoundSprite *layout =
            m_pTextureManager != nullptr
                ? m_pTextureManager->LoadCompound(kLayoutFolder, logo == &m_popIn ? kPopInLayout : kPopOutLayout)
                : nullptr;
        *logo = new CCompoundSprite(CVec2(), layout, nullptr);
        (*logo)->SetShown(false);
        m_root.AddChild(*logo);
    }
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CShowTitleEvent>::Subscribe(events);
    CObserver<CHideTitleEvent>::Subscribe(events);

    const SScreenMetrics *metrics = GetScreenMetrics();
    const int width = metrics != nullptr ? metrics->logicalWidth : 0;
    const int height = metrics != nullptr ? metrics->logicalHeight : 0;
    m_notice = PopupParts::MakeText(m_pFontManager, kNoticeFont, std::string(), SPRITE_ALIGNMENT_CENTRE,
                                    SPRITE_ALIGNMENT_BOTTOM);
    // The place the notice returns to whenever it is free. The halves are whole numbers: a width
    // of 569 gives x = 284.
    m_noticeHome = CVec2(MathHelper::Round(static_cast<float>(width / 2)),
                         MathHelper::Round(static_cast<float>(height / 2) - kTitleNoticeRise));
    m_notice->SetPosition(m_noticeHome.x, m_noticeHome.y);
    m_notice->SetScale(kTitleNoticeScale, kTitleNoticeScale);
    // The notice and its mark start transparent; the show group fades them in.
    m_notice->SetAlpha(0.0f);
    m_root.AddChild(m_notice);
    RegisterText(kNoticeText, m_notice);
    if (SSpriteInfo *mark = m_pTextureManager != nullptr
                                ? m_pTextureManager->GetSpriteInfoPtr(kTitleSharedSheet, kNoticeMark)
                                : nullptr)
    {
        auto *sprite = new CSprite(mark);
        sprite->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
        sprite->SetAlphaF(0.0f, CSprite::kAllCorners);
        // As a child of the notice the mark moves and scales with it. No pointer to it is kept;
        // NoticeMark searches for it.
        m_notice->AddChild(sprite);
        PlaceNoticeMark();
    }
    UpdateNotice(0);
    // Takes two fresh numbers from the running counter: 10000 and 10001 when it is still negative,
    // then 10002 and 10003, so no two groups share a number.
    m_showGroup = m_groupCounter < 0 ? kTitleFirstGroup : m_groupCounter + 1;
    m_groupCounter = m_showGroup;
    m_hideGroup = ++m_groupCounter;
    // Must follow the creation of the notice, the mark and both logos, because the groups take
    // pointers to them.
    BuildShowGroup();
    BuildHideGroup();
}

void CTitleOverlayScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    UnregisterText(kNoticeText);
    if (m_helper)
    {
        // The groups refer to widgets that DeleteChildren is about to delete, so they are emptied
        // first.
        m_helper->ClearGroup(m_showGroup);
        m_helper->ClearGroup(m_hideGroup);
    }
    m_root.DeleteChildren();
    m_popIn = m_popOut = nullptr;
    // A null notice is what makes Show, Hide, UpdateNotice and KeepNoticeClear return early from
    // now on.
    m_notice = nullptr;
}

// Returns the first child that is a sprite, or null when the mark's image was not found in Init.
CSprite *CTitleOverlayScreen::NoticeMark() const
{
    if (m_notice == nullptr)
        return nullptr;
    for (CBasePositionableObject &child : m_notice->GetChildren())
        if (auto *sprite = dynamic_cast<CSprite *>(&child))
            return sprite;
    return nullptr;
}

// Depends on the notice's current width, so it has to run again after each change of text. A
// scaled width of 80 gives x = -14 - 40 = -54 for the mark's right edge.
void CTitleOverlayScreen::PlaceNoticeMark()
{
    if (CSprite *mark = NoticeMark())
        mark->SetPosition(MathHelper::Round(-kTitleMarkGap - 0.5f * m_notice->GetScaledWidth()),
                          MathHelper::Round(kTitleMarkDrop));
}

void CTitleOverlayScreen::KeepNoticeClear()
{
    // Hidden or on its way out, the notice stays where it was.
    if (m_notice == nullptr || !m_shown)
        return;
    // The notice hangs from its bottom centre; the mark stands left of it, both scaled with the notice.
    const CVec2 scale = m_notice->GetScale();
    const float halfWidth = 0.5f * m_notice->GetScaledWidth();
    // Measured from the notice's position, so the same box can be tried at any row by adding that
    // row's y.
    SBox notice{CVec2(-halfWidth, -m_notice->GetScaledHeight()), CVec2(halfWidth, 0.0f)};
    if (const CSprite *mark = NoticeMark())
    {
        const CVec2 at = mark->GetPosition();
        // The mark's position is in the notice's units, so the notice's scale converts it: at a
        // scale of 0.8, -54 becomes -43.2. The box grows to hold both text and mark.
        notice.low.x = std::min(notice.low.x, scale.x * (at.x - mark->GetScaledWidth()));
        notice.low.y = std::min(notice.low.y, scale.y * (at.y - mark->GetScaledHeight()));
        notice.high.y = std::max(notice.high.y, scale.y * at.y);
    }
    // Widening the notice's box alone gives the same clearance to the buttons and to the window's
    // edges.
    const CVec2 room(kTitleClearance, kTitleClearance);
    notice.low = notice.low - room;
    notice.high = notice.high + room;

    const std::vector<SBox> buttons = ShownButtons(*this);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float height = metrics != nullptr ? static_cast<float>(metrics->logicalHeight) : 0.0f;
    // Only the row varies; x stays at home. Without metrics the height is 0, no row fits and the
    // notice is hidden.
    const auto freeAt = [&](float y) {
        const SBox placed{notice.low + CVec2(m_noticeHome.x, y), notice.high + CVec2(m_noticeHome.x, y)};
        if (placed.low.y < 0.0f || placed.high.y > height)
            return false;
        return std::none_of(buttons.begin(), buttons.end(), [&placed](const SBox &box) { return box.Overlaps(placed); });
    };
    // The nearest free row is its place, or one touching a button's or the window's edge (on whole units, on
    // the free side): those rows, nearest first and above before below at the same distance.
    std::vector<float> rows {m_noticeHome.y, std::ceil(-notice.low.y), std::floor(height - notice.high.y)};
    for (const SBox &box : buttons)
    {
        // Rounds away from the button so that the row stays free. With the notice's box from -27
        // to 5.4 and a button from 100 to 130, the row above is floor(94.6) = 94 and the one below
        // is ceil(157) = 157.
        rows.push_back(std::floor(box.low.y - notice.high.y));
        rows.push_back(std::ceil(box.high.y - notice.low.y));
    }
    const float home = m_noticeHome.y;
    std::sort(rows.begin(), rows.end(), [home](float a, float b) {
        const float da = std::fabs(a - home);
        const float db = std::fabs(b - home);
        return da != db ? da < db : a < b;
    });
    // Each row is tested against all the buttons, since a row at the edge of one can lie on
    // another. The first free one is the nearest.
    for (const float y : rows)
        if (freeAt(y))
        {
            // Leaves an unchanged position alone, as this runs in every frame.
            if (m_notice->GetPosition().y != y)
                m_notice->SetPosition(m_noticeHome.x, y);
            // Undoes the hiding of an earlier frame in which no row was free.
            m_notice->SetShown(true);
            return;
        }
    // No row is free. The notice's alpha is untouched, so it reappears as it was once a later
    // frame finds room.
    m_notice->SetShown(false);
}

// Only fills the group; nothing plays before Start. The mark needs a fade of its own beside the
// text's, and is left out when there is none.
void CTitleOverlayScreen::BuildShowGroup()
{
    m_helper->AddTextFadeIn(m_showGroup, m_notice, eTransition_Linear, true, kFadeSeconds, 0.0f);
    if (CSprite *mark = NoticeMark())
        m_helper->AddFadeIn(m_showGroup, mark, false, eTransition_Linear, true, kFadeSeconds, 0.0f);
    m_helper->AddHideAtEnd(m_showGroup, m_popOut, 0.0f);
    m_helper->AddShowAtEnd(m_showGroup, m_popIn, 0.0f);
    m_helper->AddPlayAnimation(m_showGroup, m_popIn, false, 0.0f);
}

// The mirror of BuildShowGroup: the notice and mark fade out while the pop-out logo takes the
// place of the pop-in one.
void CTitleOverlayScreen::BuildHideGroup()
{
    m_helper->AddTextFadeOut(m_hideGroup, m_notice, eTransition_Linear, true, kFadeSeconds, 0.0f);
    if (CSprite *mark = NoticeMark())
        m_helper->AddFadeOut(m_hideGroup, mark, false, eTransition_Linear, true, kFadeSeconds, 0.0f);
    m_helper->AddHideAtEnd(m_hideGroup, m_popIn, 0.0f);
    m_helper->AddShowAtEnd(m_hideGroup, m_popOut, 0.0f);
    m_helper->AddPlayAnimation(m_hideGroup, m_popOut, false, 0.0f);
}

void CTitleOverlayScreen::Show()
{
    // A second show event while shown must not start the animation again.
    if (m_shown || m_notice == nullptr)
        return;
    // The hide animation stops where it is and starts again from its beginning next time.
    m_helper->ClearGroup(m_hideGroup);
    BuildHideGroup();
    // The show group is rebuilt as well, so it starts afresh even if it has run before.
    m_helper->ClearGroup(m_showGroup);
    BuildShowGroup();
    m_helper->Start(m_showGroup, 1.0f);
    ++m_showStarts;
    m_shown = true;
}

void CTitleOverlayScreen::Hide()
{
    // Does nothing unless a Show came before, so the pop-out animation cannot play for a title
    // that never appeared.
    if (!m_shown || m_notice == nullptr)
        return;
    m_helper->ClearGroup(m_showGroup);
    BuildShowGroup();
    m_helper->ClearGroup(m_hideGroup);
    BuildHideGroup();
    m_helper->Start(m_hideGroup, 1.0f);
    ++m_hideStarts;
    // From here on UpdateNotice and KeepNoticeClear return early, which keeps the notice still
    // while it fades.
    m_shown = false;
}

void CTitleOverlayScreen::UpdateNotice(int flags)
{
    if (m_notice == nullptr || !m_shown)
        return;
    std::string text;
    // A notice source takes precedence over the game's version label. With neither, the text is
    // empty.
    if (m_noticeSource)
        text = m_noticeSource(flags);
    else if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp))
        GetVersionLabel(game, text, false);
    // Runs in every frame, so an unchanged text returns here and is not laid out again. The
    // counter below therefore counts rebuilds and not calls.
    if (text == m_notice->GetText())
        return;
    m_notice->SetText(text);
    // The mark goes beside the new text's width.
    m_notice->RefreshVertices();
    ++m_noticeBuilds;
    PlaceNoticeMark();
}

void CTitleOverlayScreen::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    const float dt = static_cast<float>(time.elapsed);
    m_root.ProcessAll(dt);
    m_transitions->Update(dt);
    m_helper->Process(time);
    // The text is refreshed before the notice is placed, because its width decides which buttons
    // it would cover.
    UpdateNotice(0);
    KeepNoticeClear();
}

void CTitleOverlayScreen::Draw() { m_root.Render(true); }

// The event serves as a signal only: neither handler reads it or sets the flag that comes with it.
void CTitleOverlayScreen::HandleEvent(CShowTitleEvent *, bool &) { Show(); }

void CTitleOverlayScreen::HandleEvent(CHideTitleEvent *, bool &) { Hide(); }
