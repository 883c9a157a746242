#pragma once

#include "Math/MathematicTypes/AnchoredPosition.h"
#include "Math/Transitions/Transition.h"

#include <string>
#include <vector>

class CBaseButton;
class CBasePositionableObject;
class CBaseScreen;
class CColouredButton;
class CFlashingButton;
class CFontManager;
class CInput;
class CSprite;
class CTextObject;
class CTextureManager;
class CTransitions;
class IButtonDelegate;

// Pieces the main menu's own sub-screens (training, settings, social play) build alike: the big buttons that
// slide in from both sides over the middle of the screen, their icons, and the corner buttons.
namespace MenuSubScreenParts
{
constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Main Menu/";
constexpr const char *kLeftButton = "main_menu_button_left.json";
constexpr const char *kRightButton = "main_menu_button_right.json";
constexpr const char *kBackButton = "back_button.json";
constexpr const char *kLabelFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kSmallFont = "verodizu_22_black_stroke";
constexpr const char *kBadgeFont = "verodizu_20_black_stroke";
constexpr const char *kClickSound = "TAP";
constexpr float kSlideSeconds = 0.2f;
constexpr float kColumnOffset = 25.0f;
// The authored shine is opaque: drawn faintly so that the icon under it shows.
constexpr float kShineAlpha = 0.3f;

// The vertical step between big buttons: 40 on tablets and wide phones, 36 on narrow phones.
int RowStep();
// The logical screen size, whole units.
int ScreenWidth();
int ScreenHeight();

// A flashing button from the menu's layout folder (or the folder given), click sound "TAP", hit rectangle
// (0, 0, 10, 15), under the parent and reporting its clicks to the delegate, with its label in the middle of the
// button's face (of the drawn figure for a back button); a badge text hangs under the label, the pair in the
// middle. The label is returned through labelText. Null without the layout.
CFlashingButton *MakeButton(CInput *input, CTextureManager *textures, CFontManager *fonts, IButtonDelegate *delegate,
                            CBasePositionableObject *parent, const std::string &name, const std::string &label,
                            const std::string &compound, bool back, float x, float y, const std::string &badge,
                            CTextObject *&labelText, const std::string &folder = std::string());
// Puts a caption in the middle of its button's face (the button's origin), raised by lift, made smaller where it
// would reach the icons at the face's ends.
void CentreOnFace(CTextObject &caption, float lift = 0.0f);
// An icon at the button's left (-91.5, -1) or right (89, -1) end, scaled, with the tab shine over it, both over
// the button's face.
void AddButtonIcon(CTextureManager *textures, CBasePositionableObject *button, const std::string &sheet,
                   const std::string &sprite, bool atLeft, float scaleX = 1.0f, float scaleY = 1.0f);
// A sub-screen that is leaving hands back: to the screen registered as returnScreen under root (asked to Resume),
// else to the menu (the screen's parent): to callerMenu when set, else the menu's own view.
void ReturnToOpener(CBaseScreen &screen, CBaseScreen *root, const std::string &returnScreen,
                    const std::string &callerMenu);
// The buttons of a built subtree, each after the objects it lies on.
void CollectButtons(CBasePositionableObject *root, std::vector<CBaseButton *> &out);
// The two browsers' GAMES and TOURNAMENTS tabs under the parent: GAMES right-aligned at gamesX, TOURNAMENTS
// left-aligned at toursX, a "radio_button" ring 7 before each (filled on the shown tab), the pair centred on the
// parent's x, and one clear button over both (both labels' widths + extraWidth by 30, at buttonY), returned.
struct SBrowserTabs
{
    std::string font;
    std::string sheet;
    // The rings at 0.8 keep clear of the labels at these places.
    float gamesX = -20.0f;
    float toursX = 30.0f;
    float ringScale = 0.8f;
    bool tournamentsShown = false;
    std::string buttonName;
    float buttonY = -1.0f;
    float extraWidth = 66.0f;
};
CColouredButton *BuildBrowserTabs(CBasePositionableObject &parent, CInput *input, CFontManager *fonts,
                                  CTextureManager *textures, IButtonDelegate *delegate, const SBrowserTabs &look);
// The two browsers' category row: per category its label (left-aligned, scale 0.9), a "radio_button" ring 7
// before it with a hidden "radio_button_fill", and a clear button named after the category over both (10 wider
// than the label, 26 high). Place lays it out once the fonts have loaded: each label 30 after the previous
// one's end, the row centred on x 0. Show fills one category's ring (0-based; -1 for none).
class CCategoryRow
{
public:
    struct SEntry
    {
        std::string name;
        std::string label;
    };
    struct SParts
    {
        CTextObject *label = nullptr;
        CSprite *ring = nullptr;
        CSprite *fill = nullptr;
        CColouredButton *button = nullptr;
    };
    // The row under the parent at y; the buttons report to the delegate and are returned for the screen.
    std::vector<CBaseButton *> Build(CBasePositionableObject &parent, float y, CInput *input, CFontManager *fonts,
                                     CTextureManager *textures, IButtonDelegate *delegate, const std::string &font,
                                     const std::string &sheet, const std::vector<SEntry> &entries);
    void Place();
    void Show(int index);
    const std::vector<SParts> &Parts() const { return m_parts; }

private:
    CBasePositionableObject *m_row = nullptr;
    std::vector<SParts> m_parts;
    int m_shown = -1;
};
// The bottom-left place of a back button: offset (its scaled width + extra, 2 - its scaled height).
SAnchoredPosition BottomLeft(const CBasePositionableObject &button, float extraX);
// The bottom-right place of a corner button: offset (-2 - its scaled width, -2 - its scaled height).
SAnchoredPosition BottomRight(const CBasePositionableObject &button);

// The big buttons' slides: each runs from 1 (out of view) to 0 (in place) with "quad_in" in 0.2 s, held until
// Start; odd buttons (counting from 1) come from the left, even ones from the right. Without a pool (a screen
// before it is added) nothing slides until Bind gives one.
class CSlides
{
public:
    struct SSlide
    {
        TRANS_ID id = -1;
        CBasePositionableObject *button = nullptr;
    };

    explicit CSlides(CTransitions *transitions) : m_transitions(transitions) {}
    ~CSlides();
    CSlides(const CSlides &) = delete;
    CSlides &operator=(const CSlides &) = delete;

    // The pool of the screen's pointers: the slides added before it get their transitions, held.
    void Bind(CTransitions *transitions);
    // Every slide removed (its transition freed): the buttons are gone.
    void Clear();
    void Add(CBasePositionableObject *button);
    // Releases the held slides.
    void Start();
    // Every slide runs again from 0 to 1.
    void StartOut();
    // Places every button for its slide value across a screen W wide; the value of the last slide (0 without).
    float Place(float width) const;
    bool AllFinished() const;
    // One frame of a slide: the buttons placed across the screen and the back holder moved left with the last
    // slide; true once every slide has finished.
    bool Step(CBasePositionableObject *backHolder) const;
    float LastValue() const { return m_slides.empty() ? 0.0f : Value(m_slides.back().id); }
    float Value(TRANS_ID id) const;
    const std::vector<SSlide> &Get() const { return m_slides; }

private:
    CTransitions *m_transitions;
    std::vector<SSlide> m_slides;
};
}
