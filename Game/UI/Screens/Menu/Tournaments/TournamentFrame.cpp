/*
 * Supplies the buttons, timer bar, loading layer and slides that tournament screens put round
 * their pages, as free functions working on what the caller holds in SFrame and SGroups. Build
 * comes first, because AddTransitions binds the groups to the objects it made. ShowButton and
 * HideButton then either start those groups or set the end state at once. Buttons move relative to
 * their anchors, so 0,0 is a button's resting place and one screen width to the side is out of
 * view. CreateCornerPanel stands on its own, and OpenTargetScreen picks between resuming and
 * opening the next screen.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentFrame.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Widgets/AnchoredObject.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <cmath>

namespace TournamentFrame
{
namespace
{
constexpr const char *kMenuLayouts = "Assets/JSON/UILayout/Main Menu/";
constexpr const char *kLayouts = "Assets/JSON/UILayout/";
constexpr TRANSITION_TYPE kButtonEasing = 0;
constexpr TRANSITION_TYPE kTimerEasing = 15;
constexpr float kMoveSeconds = 0.2f;
// Also used for the timer bar's move on entering, not just for the moves on leaving.
constexpr float kLeaveDelay = 0.3f;

// Halves go up on both sides of zero: 10.5 gives 11 and -10.5 gives -10.
float FrameHalfUp(float value) { return std::floor(value + 0.5f); }

// Read afresh on each call and used without a null test, so the screen metrics must exist before
// Build or AddTransitions runs.
float FrameWidth() { return static_cast<float>(GetScreenMetrics()->logicalWidth); }

float FrameHeight() { return static_cast<float>(GetScreenMetrics()->logicalHeight); }
} // namespace

void SetForwardLabel(CTextObject &label, CFlashingButton &button, const std::string &text)
{
    // The scale is reset so that a size set for an earlier text does not carry over. Centring
    // comes last because it has to work on the new text.
    label.SetScale(1.0f, 1.0f);
    label.SetText(text);
    PopupParts::CentreCaption(label, button);
}

SFrame Build(CBasePositionableObject &root, CInput *input, CTextureManager *textures, CFontManager *fonts,
             IButtonDelegate *delegate, const std::string &labelFont, const std::string &timerFont)
{
    const auto makeLabel = [&](const std::string &text)
    {
        return PopupParts::MakeText(fonts, labelFont, text, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    };
    SFrame frame;
    frame.backButton =
        PopupParts::MakeFlashingButton(input, textures, kMenuLayouts, "back_button.json", "Back", delegate);
    // The anchor carries the offset and the button stays at 0,0 inside it, which the slide groups
    // rely on. A button 120 by 50 gives the offset (125, -48).
    frame.backAnchor = new CAnchoredObject(6, CVec2(FrameHalfUp(frame.backButton->GetScaledWidth() + 5.0f),
                                                    FrameHalfUp(2.0f - frame.backButton->GetScaledHeight())));
    frame.backAnchor->AddChild(frame.backButton);
    frame.backLabel = makeLabel("BACK");
    PopupParts::CentreCaption(*frame.backLabel, *frame.backButton);
    frame.backButton->AddChild(frame.backLabel);
    root.AddChild(frame.backAnchor);

    frame.forwardButton =
        PopupParts::MakeFlashingButton(input, textures, kLayouts, "ok_button_right.json", "Forward", delegate);
    // Here the offset is a full button width to the negative side: a button 120 by 50 gives (-120,
    // -48).
    frame.forwardAnchor = new CAnchoredObject(10, CVec2(FrameHalfUp(-frame.forwardButton->GetScaledWidth()),
                                                        FrameHalfUp(2.0f - frame.forwardButton->GetScaledHeight())));
    frame.forwardAnchor->AddChild(frame.forwardButton);
    frame.forwardLabel = makeLabel("FORWARD");
    SetForwardLabel(*frame.forwardLabel, *frame.forwardButton, "FORWARD");
    frame.forwardButton->AddChild(frame.forwardLabel);
    root.AddChild(frame.forwardAnchor);

    const float w = FrameWidth();
    const float h = FrameHeight();
    frame.loadingLayer = new CBasePositionableObject();
    // The layer's origin is the middle of the screen, so the shade has to start half a screen
    // before it. At 480 by 320 the layer sits at (240, 160) and the shade runs from (-240, -160)
    // over the full size.
    frame.loadingLayer->SetPosition(FrameHalfUp(w / 2.0f), FrameHalfUp(h / 2.0f));
    auto *shade = new CColouredQuad(-w / 2.0f, -h / 2.0f, w, h);
    shade->SetColourRGBA(0, 0, 0, 220, 4);
    frame.loadingLayer->AddChild(shade);
    // Without a texture manager the layer still has its shade and text, just no wheel.
    if (textures != nullptr)
        frame.loadingLayer->AddChild(new CSpinner(textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel")));
    CTextObject *loading = makeLabel("Loading...");
    loading->SetPosition(0.0f, 30.0f);
    frame.loadingLayer->AddChild(loading);
    frame.loadingLayer->SetShown(false);
    root.AddChild(frame.loadingLayer);

    frame.timerAnchor = new CAnchoredObject(13, CVec2());
    frame.timerGroup = new CBasePositionableObject();
    // This is the place the enter group moves the bar from, so nothing jumps when that group
    // starts. Until it runs, the bar stays out here.
    frame.timerGroup->SetPosition(0.0f, -h / 2.0f);
    frame.timerAnchor->AddChild(frame.timerGroup);
    frame.timerText =
        PopupParts::MakeText(fonts, timerFont, std::string(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    frame.timerGroup->AddChild(frame.timerText);
    // The icon exists only with a texture manager, so users of the frame must test timerIcon for
    // null. It starts hidden, and the timer text starts empty.
    if (textures != nullptr)
    {
        frame.timerIcon = new CSprite(textures->GetSpriteInfoPtr("lobby_screen", "lobby_stopwatch"));
        frame.timerIcon->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        frame.timerIcon->SetScale(0.6f, 0.6f);
        frame.timerIcon->SetShown(false);
        frame.timerGroup->AddChild(frame.timerIcon);
    }
    root.AddChild(frame.timerAnchor);
    return frame;
}

void AddTransitions(CTransitionHelper &helper, const SFrame &frame, const SGroups &groups)
{
    const float w = FrameWidth();
    const float h = FrameHeight();
    // The enter group moves the timer bar alone; the buttons come in through their own show
    // groups.
    helper.AddMove(groups.enter, frame.timerGroup, kTimerEasing, true, kMoveSeconds, kLeaveDelay, 0.0f, -h / 2.0f, 0.0f,
                   0.0f);
    helper.AddMove(groups.leave, frame.backButton, kButtonEasing, false, kMoveSeconds, kLeaveDelay, 0.0f, 0.0f, -w,
                   0.0f);
    helper.AddMove(groups.leave, frame.forwardButton, kButtonEasing, false, kMoveSeconds, kLeaveDelay, 0.0f, 0.0f, w,
                   0.0f);
    // At time 0, so FORWARD stops taking presses when the leave group starts and not when its
    // slide ends.
    helper.AddDisableButtonAtEnd(groups.leave, frame.forwardButton, 0.0f);
    helper.AddMove(groups.leave, frame.timerGroup, kTimerEasing, false, kMoveSeconds, kLeaveDelay, 0.0f, 0.0f, 0.0f,
                   -h / 2.0f);
    // One row per button gives both the same six steps. The sign of away picks the side: on a
    // screen 480 wide, FORWARD comes from x = 480 and BACK from x = -480.
    const struct
    {
        CFlashingButton *button;
        int show;
        int hide;
        float away;
    } buttons[] = {{frame.forwardButton, groups.showForward, groups.hideForward, w},
                   {frame.backButton, groups.showBack, groups.hideBack, -w}};
    for (const auto &entry : buttons)
    {
        helper.AddMove(entry.show, entry.button, kButtonEasing, true, kMoveSeconds, 0.0f, entry.away, 0.0f, 0.0f, 0.0f);
        // The button is made visible at the start so that the slide can be seen, but is enabled
        // only after kMoveSeconds, when it has come to rest.
        helper.AddShowAtEnd(entry.show, entry.button, 0.0f);
        helper.AddEnableButtonAtEnd(entry.show, entry.button, kMoveSeconds);
        helper.AddMove(entry.hide, entry.button, kButtonEasing, true, kMoveSeconds, 0.0f, 0.0f, 0.0f, entry.away, 0.0f);
        // The reverse order of showing: presses stop at once, and the button is hidden only when
        // its 0.2 second slide is over.
        helper.AddDisableButtonAtEnd(entry.hide, entry.button, 0.0f);
        helper.AddHideAtEnd(entry.hide, entry.button, kMoveSeconds);
    }
}

void ShowButton(CTransitionHelper *helper, CFlashingButton *button, int group, bool instant, bool force)
{
    if (button == nullptr || helper == nullptr)
        return;
    if (instant)
    {
        if (!button->IsShown() || force)
        {
            // An earlier hide slide may have left the button a screen width away, so showing it at
            // once must also put it back in place.
            button->SetPosition(0.0f, 0.0f);
            button->SetShown(true);
            button->SetDisabled(false);
        }
        return;
    }
    // Callers may repeat the call freely: a button that is already shown, or a group already
    // running, starts nothing unless force is set.
    if ((!button->IsShown() && !helper->IsGroupRunning(group)) || force)
        helper->Start(group, 1.0f);
}

void HideButton(CTransitionHelper *helper, CFlashingButton *button, int group, bool instant, bool force)
{
    if (button == nullptr || helper == nullptr)
        return;
    if (instant)
    {
        if (button->IsShown() || force)
        {
            // The position is left alone, since both ways of showing the button set it again.
            button->SetShown(false);
            button->SetDisabled(true);
        }
        return;
    }
    // The button stays visible until its slide ends, so IsShown alone would let repeated calls
    // restart the slide. The test of the running group prevents that.
    if ((button->IsShown() && !helper->IsGroupRunning(group)) || force)
        helper->Start(group, 1.0f);
}

CNineSlice *CreateCornerPanel(CTextureManager *textures, const std::string &sheet, const std::string &prefix)
{
    if (textures == nullptr)
        return nullptr;
    const auto sprite = [&](const char *piece) { return textures->GetSpriteInfoPtr(sheet, prefix + piece); };
    SSpriteInfo *corner = sprite("corner_01");
    SSpriteInfo *cornerB = sprite("corner_02");
    // The corners are required because their sizes are read below for the fill insets. The other
    // pieces do not decide whether a panel is made.
    if (corner == nullptr || cornerB == nullptr)
    {
        QX_PRINT("Tournament page panel: %s%s pieces missing from %s", prefix.c_str(), "corner_0*", sheet.c_str());
        return nullptr;
    }
    auto *panel = new CNineSlice(corner, sprite("top"), sprite("edge"), sprite("mid"), true);
    panel->SetPosition(0.0f, 0.0f);
    // The fill is inset by the first corner's size on one side and the second's on the other.
    // Corners of 24 by 24 and 24 by 30 give (24, 24) and (24, 30).
    panel->SetFillInsets(CVec2(corner->width, corner->height), CVec2(cornerB->width, cornerB->height));
    const SPRITE_ALIGNMENT none = SPRITE_ALIGNMENT_CENTRE;
    // The scale of -1 in x mirrors the piece, so one edge sprite serves both sides. The bottom
    // right corner below reuses corner_02 in the same way.
    panel->SetPiece(CNineSlice::ePiece_RightEdge, sprite("edge"), CVec2(-1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT, none);
    panel->SetPiece(CNineSlice::ePiece_BottomEdge, sprite("bottom"), CVec2(1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                    SPRITE_ALIGNMENT_BOTTOM);
    panel->SetPiece(CNineSlice::ePiece_BottomLeft, cornerB, CVec2(1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                    SPRITE_ALIGNMENT_BOTTOM);
    panel->SetPiece(CNineSlice::ePiece_BottomRight, cornerB, CVec2(-1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                    SPRITE_ALIGNMENT_BOTTOM);
    return panel;
}

void OpenTargetScreen(CBaseScreen &self, CMainMenuScreen *menu, const std::string &next,
                      std::unique_ptr<IScreenData> &data, CGameSystemPointers *bundle, CEventManager *events)
{
    if (next == "MainMenuScreen")
    {
        ResetRememberedTournamentSelection();
        // How the menu comes back depends on its state: it slides in when a sub-screen was in
        // place, and otherwise takes the return state.
        if (menu != nullptr)
            menu->ChangeState(menu->GetMenuState() == CMainMenuScreen::eSubScreenInPlace
                                  ? CMainMenuScreen::eIntroSlideIn
                                  : CMainMenuScreen::eReturnToMenu);
        if (events != nullptr)
            events->SendEvent(new CShowPlayerStatsOverlay(true));
        return;
    }
    // With no target nothing happens, and the remembered selection is kept.
    if (next.empty())
        return;
    CBaseScreen *parent = self.GetParent();
    CBaseScreen *existing = parent != nullptr ? parent->FindChildScreen(GetRegisteredScreenName(next)) : nullptr;
    // The cast gives null for a missing screen as well as for one of another type, so no parent,
    // no such screen, a screen that cannot resume and a refused Resume all lead to opening a new
    // one.
    auto *resumable = dynamic_cast<CMainMenuSubScreen *>(existing);
    if (resumable == nullptr || !resumable->Resume(next))
    {
        // Data the caller supplied is never replaced. When a screen is resumed this is not
        // reached, and the data stays with the caller.
        if (next == "TournamentSelectScreen" && !data)
        {
            auto select = std::make_unique<STournamentSelectScreenData>();
            select->selection = RememberedTournamentSelection();
            data = std::move(select);
        }
        // The menu takes ownership and leaves the caller's pointer null. The route through the
        // parent only lends the data, so the caller still owns it afterwards.
        if (menu != nullptr)
            menu->OpenSubScreen(next, std::move(data));
        else if (parent != nullptr)
        {
            if (CZorbsBaseScreen *screen = GetScreenForParadigm(next, GetDeviceUserInterfaceParadigm(), bundle))
                parent->AddScreen(screen, data.get(), 0, CMainMenuScreen::kSubScreenPriority);
        }
    }
    // Applies to resumed screens as well as newly opened ones, and after the selection has been
    // read above.
    if (next != "ReplaySelectScreen" && next != "TournamentSelectScreen")
        ResetRememberedTournamentSelection();
    if (next == "TournamentsMenuScreen" && events != nullptr)
        events->SendEvent(new CShowPlayerStatsOverlay(true));
}
} // namespace TournamentFrame
