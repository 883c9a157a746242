#pragma once

#include <memory>
#include <string>

class CAnchoredObject;
class CBaseScreen;
class CEventManager;
class CGameSystemPointers;
class CMainMenuScreen;
class IScreenData;
class CBasePositionableObject;
class CFlashingButton;
class CFontManager;
class CInput;
class CNineSlice;
class CSprite;
class CTextObject;
class CTextureManager;
class CTransitionHelper;
class IButtonDelegate;

// The frame the tournament screen and the open-tournament screen show around their pages: BACK on the left,
// FORWARD on the right, a timer bar at the bottom and a hidden loading layer, with the groups that slide them.
namespace TournamentFrame
{
struct SFrame
{
    CAnchoredObject *backAnchor = nullptr;
    CFlashingButton *backButton = nullptr;
    CTextObject *backLabel = nullptr;
    CAnchoredObject *forwardAnchor = nullptr;
    CFlashingButton *forwardButton = nullptr;
    CTextObject *forwardLabel = nullptr;
    CBasePositionableObject *loadingLayer = nullptr;
    CAnchoredObject *timerAnchor = nullptr;
    CBasePositionableObject *timerGroup = nullptr;
    CTextObject *timerText = nullptr;
    CSprite *timerIcon = nullptr;
};

struct SGroups
{
    int enter = -1;
    int leave = -1;
    int showForward = -1;
    int hideForward = -1;
    int showBack = -1;
    int hideBack = -1;
};

// Builds the frame under root (which owns it); the buttons report to delegate. The FORWARD label stands in the
// middle of its button's face.
SFrame Build(CBasePositionableObject &root, CInput *input, CTextureManager *textures, CFontManager *fonts,
             IButtonDelegate *delegate, const std::string &labelFont, const std::string &timerFont);
// Gives the forward button's label its text, back at full size and in the middle of the button's face.
void SetForwardLabel(CTextObject &label, CFlashingButton &button, const std::string &text);
// The six groups: the timer bar slides up on entering, everything slides off on leaving, each button in and out.
void AddTransitions(CTransitionHelper &helper, const SFrame &frame, const SGroups &groups);
// Instant: shown and enabled at once when hidden (or forced); else its group starts when it is hidden and the
// group is idle (or forced).
void ShowButton(CTransitionHelper *helper, CFlashingButton *button, int group, bool instant, bool force);
// The same the other way.
void HideButton(CTransitionHelper *helper, CFlashingButton *button, int group, bool instant, bool force);
// A corner-framed panel from the sheet's prefix + "corner_01", "corner_02", "top", "edge", "bottom", "mid"; the
// caller owns, sizes and places it. Null without the corners.
CNineSlice *CreateCornerPanel(CTextureManager *textures, const std::string &sheet, const std::string &prefix);
// Leaving toward next: "MainMenuScreen" brings the menu back; another name resumes that screen when it is open
// under self's parent and takes it back, else opens it with data (the tournament list with the remembered
// selection when it has none) through the menu, or under the parent without one. The remembered list
// selection is reset unless next is a list; the overlay shows again toward the menu or the hub.
void OpenTargetScreen(CBaseScreen &self, CMainMenuScreen *menu, const std::string &next,
                      std::unique_ptr<IScreenData> &data, CGameSystemPointers *bundle, CEventManager *events);
} // namespace TournamentFrame
