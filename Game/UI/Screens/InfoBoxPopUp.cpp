/*
 * Shows a panel with a title, a body, a close button and optional buy buttons over a darkening
 * backdrop. Init builds everything off screen and leaves one 0-to-1 transition pending; Activate
 * starts it, and Process turns its value into the panel's height and the backdrop's alpha. When a
 * run ends, Process swaps the endpoints and sets the transition pending again, so the same
 * transition later slides the panel out. Pending therefore means at rest, the only state in which
 * buttons and the back button are answered.
 */
#include "Game/UI/Screens/InfoBoxPopUp.h"

#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char *kInfoBoxSheet = "shared_sheet";
constexpr const char *kInfoBoxBodyFont = "verodizu_24";
constexpr const char *kInfoBoxStrokeFont = "verodizu_24_black_stroke";
// Both wraps are fractions of the panel's scaled width; the gap below is a distance in panel
// units, kept at each end of the title's band.
constexpr float kInfoBoxTitleWrap = 0.65f;
constexpr float kInfoBoxBodyWrap = 0.75f;
constexpr float kInfoBoxTitleGap = 4.0f;
}

CInfoBoxPopUp::CInfoBoxPopUp(CGameSystemPointers *bundle) : CZorbsBaseScreen("InfoBoxPopUp", bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CInfoBoxPopUp::~CInfoBoxPopUp()
{
    // Uninit may already have run; its null and state tests make a second call do nothing more to
    // what it released.
    Uninit();
}

void CInfoBoxPopUp::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Font, kInfoBoxStrokeFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kInfoBoxBodyFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, m_data.titleFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kInfoBoxSheet);
}

// The button is held twice, as a child of parent for display and in the screen's list for input,
// so Uninit has to unregister it before the tree is deleted. The extra delegate, when set, hears
// the same clicks as this screen.
void CInfoBoxPopUp::AddButtonOnPanel(CSpriteButton *button, CBasePositionableObject *parent, float x, float y)
{
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    if (m_data.extraDelegate != nullptr)
        button->AddDelegate({0xF, eButtonEvent_Clicked, m_data.extraDelegate});
    button->SetPosition(x, y);
    parent->AddChild(button);
    AddButton(button);
}

void CInfoBoxPopUp::Init(IScreenData *data)
{
    // Null data or data of another type fails the cast and leaves m_data as it was.
    if (auto *record = dynamic_cast<SInfoBoxPopUpData *>(data))
        m_data = *record;
    CZorbsBaseScreen::Init(data);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);

    // Covers the whole screen but starts fully transparent; Process raises the alpha.
    m_backdrop = new CColouredQuad(width * 0.5f, height * 0.5f, width, height);
    m_backdrop->SetColourRGBA(0, 0, 0, 0, CColouredQuad::kAllCorners);

    SCompoundSprite *definition =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kPanelFolder, kPanelFile) : nullptr;
    // Starts well below the screen, since y grows downwards: at a height of 768 the centre is at
    // 1536, and the first moving frame takes over from there.
    m_panel = new CCompoundSprite(CVec2(static_cast<float>(metrics->logicalWidth / 2), 2.0f * height), definition,
                                  nullptr);
    const float panelHalfWidth = m_panel->GetScaledWidth() * 0.5f;
    const float panelHalfHeight = m_panel->GetScaledHeight() * 0.5f;
    const auto sprite = [&](const char *name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kInfoBoxSheet, name) : nullptr;
    };

    m_closeButton = new CSpriteButton(m_pInput, "Close", sprite("close_icon_shared"), true, 0.0f, 0.0f);
    // Places the button in the top right corner, relative to the panel's centre. Each half size is
    // cut to a whole number first: a 400 by 300 panel and a 40 by 40 button give x = 200 - 20 - 10
    // = 170 and y = 20 - 150 + 15 = -115.
    AddButtonOnPanel(m_closeButton, m_panel,
                     static_cast<float>(static_cast<int>(panelHalfWidth) -
                                        static_cast<int>(m_closeButton->GetScaledWidth() * 0.5f) - 10),
                     static_cast<float>(static_cast<int>(m_closeButton->GetScaledHeight() * 0.5f) -
                                        static_cast<int>(panelHalfHeight) + 15));
    if (m_data.showBuyButton)
    {
        // Box and text are two buttons with the same name, so a click on either reports "Buy".
        // ButtonPressed does not act on that name; the extra delegate can.
        m_buyBoxButton = new CSpriteButton(m_pInput, "Buy", sprite("smallest_white_bg_box_shared"), true, 0.0f, 0.0f);
        m_buyTextButton = new CSpriteButton(m_pInput, "Buy", sprite("buy_text_shared"), true, 0.0f, 0.0f);
        const int textHalfWidth = static_cast<int>(m_buyTextButton->GetScaledWidth() * 0.5f);
        AddButtonOnPanel(m_buyBoxButton, m_panel, static_cast<float>(-textHalfWidth),
                         static_cast<float>(static_cast<int>(panelHalfHeight) -
                                            static_cast<int>(m_buyBoxButton->GetScaledHeight()) - 19));
        m_buyBoxButton->AddChild(new CSprite(sprite("buy_icon_shared")));
        // A child of the box, so x counts from the box's centre. With a box 60 wide and a text 80
        // wide, the box sits at -40 and the text at 30 + 40 + 5 = 75 from it, which is 35 on the
        // panel: the pair spans -70 to 75, nearly centred.
        AddButtonOnPanel(m_buyTextButton, m_buyBoxButton,
                         static_cast<float>(static_cast<int>(m_buyBoxButton->GetScaledWidth() * 0.5f) +
                                            textHalfWidth + 5),
                         0.0f);
    }

    const auto makeText = [&](const std::string &font, const std::string &text) {
        auto *object = new CTextObject();
        // Without a manager or a matching font the object is still made and returned, only with no
        // font set here.
        if (m_pFontManager != nullptr)
            if (boost::shared_ptr<CFont> found = m_pFontManager->GetFont(font))
                object->SetFont(found);
        object->SetText(text);
        return object;
    };
    CTextObject *title = makeText(m_data.titleFont, m_data.title);
    title->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    title->SetWrapWidth(true, kInfoBoxTitleWrap * m_panel->GetScaledWidth());
    title->SetColour(m_data.titleColour);
    title->SetPosition(0.0f, static_cast<float>(47 - static_cast<int>(panelHalfHeight)));
    m_panel->AddChild(title);
    RegisterText("title", title);

    CTextObject *body = makeText(kInfoBoxBodyFont, m_data.body);
    body->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    body->SetWrapWidth(true, kInfoBoxBodyWrap * m_panel->GetScaledWidth());
    body->SetColour(m_data.bodyColour);
    // The left edge mirrors the wrap width: on a panel 400 wide the body starts at -150 and wraps
    // at 300, so it ends at 150. The cast cuts towards zero: a half height of 150 gives -40.5 and
    // so y = -40.
    body->SetPosition(static_cast<float>(static_cast<int>(-0.75f * panelHalfWidth)),
                      static_cast<float>(static_cast<int>(-0.25f * panelHalfHeight - 3.0f)));
    m_panel->AddChild(body);
    RegisterText("body", body);
    // A title wrapped onto more lines than its place above the body holds takes the whole band between the
    // panel's top and the body, made smaller when it needs to be.
    title->RefreshVertices();
    const float titleY = title->GetPosition().y;
    const float titleHalf = 0.5f * title->GetScaledHeight();
    const float bandTop = kInfoBoxTitleGap - panelHalfHeight;
    const float bandBottom = body->GetPosition().y - kInfoBoxTitleGap;
    // With a half height of 150 and the body at -40, the band runs from -146 to -44 and the title
    // sits at -103. A title 80 high fits and stays; one 120 high does not, so it is scaled by 102
    // / 120 = 0.85 and centred at -95. The first test keeps the scale positive.
    if (bandBottom > bandTop && (titleY - titleHalf < bandTop || titleY + titleHalf > bandBottom))
    {
        // Capped at 1, so a title that is merely off centre for its height is moved but not
        // enlarged.
        const float scale = std::min(1.0f, (bandBottom - bandTop) / (2.0f * titleHalf));
        title->SetScale(scale, scale);
        title->SetY(std::round(0.5f * (bandTop + bandBottom)));
    }

    // As a child of the panel it slides in and out with it.
    if (m_data.extraObject != nullptr)
        m_panel->AddChild(m_data.extraObject);

    if (m_pTransitions != nullptr)
    {
        m_transition = m_pTransitions->AddTransitionEx(1, eTransition_Linear, 0, true, 0.0f, 1.0f, kRunSeconds);
        // Held here until Activate, so the panel does not start to move while the screen is only
        // initialised.
        m_pTransitions->SetPending(m_transition);
    }
}

void CInfoBoxPopUp::Uninit()
{
    // The base part runs only for a screen that was initialised and not yet torn down, because the
    // destructor calls this too.
    if (GetState() != eState_Uninitialised && GetState() != eState_New)
        CZorbsBaseScreen::Uninit();
    // Done while the buttons still exist: deleting the panel's children first would leave the
    // screen's list with dangling pointers.
    for (CSpriteButton *button : {m_closeButton, m_buyBoxButton, m_buyTextButton})
        if (button != nullptr)
            RemoveButton(button);
    m_closeButton = m_buyBoxButton = m_buyTextButton = nullptr;
    UnregisterText("title");
    UnregisterText("body");
    delete m_backdrop;
    m_backdrop = nullptr;
    if (m_panel != nullptr)
        m_panel->DeleteChildren();
    delete m_panel;
    m_panel = nullptr;
    if (m_pTransitions != nullptr && m_transition >= 0)
        m_pTransitions->DeleteTransition(m_transition);
    // A negative id means no transition; it keeps a second call from deleting the same id again.
    m_transition = -1;
}

void CInfoBoxPopUp::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_pTransitions != nullptr && m_transition >= 0)
        m_pTransitions->StartTransition(m_transition);
}

// True before the opening run starts and while the open panel waits; false during a slide and when
// there is no transition at all.
bool CInfoBoxPopUp::IsResting() const
{
    return m_pTransitions != nullptr && m_transition >= 0 && m_pTransitions->IsPending(m_transition);
}

void CInfoBoxPopUp::Process(const GameTime &time)
{
    if (m_panel != nullptr)
        m_panel->ProcessAll(time.elapsed);
    // The children above are processed even at rest; only the slide stops here.
    if (m_pTransitions == nullptr || m_transition < 0 || IsResting())
        return;
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    const float value = m_pTransitions->GetValue(m_transition);
    // At a height of 768, value 0 puts the centre at 1152, 0.5 at 768 and 1 at 384, the middle of
    // the screen. The alpha follows the same value, up to 128, about half dark.
    m_panel->SetY(height * (1.0f - value) + height * 0.5f);
    m_backdrop->SetAlpha(static_cast<uint8_t>(static_cast<int>(128.0f * value)), CColouredQuad::kAllCorners);
    if (m_pTransitions->IsFinished(m_transition))
    {
        m_pTransitions->SwapEndpoints(m_transition);
        m_pTransitions->RestartTransition(m_transition);
        m_pTransitions->SetPending(m_transition);
        // After the swap and restart the value is the start of the next run: 1 when the panel has
        // just opened, so it stays, and 0 when it has just slid out, so the screen closes.
        if (m_pTransitions->GetValue(m_transition) < 0.5f)
        {
            MarkForClose(this);
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
        }
    }
}

void CInfoBoxPopUp::HandleInput(const GameTime &)
{
    if (IsResting())
        ProcessButtons(this);
}

void CInfoBoxPopUp::Draw()
{
    // Drawn first, so the panel lies over it.
    if (m_backdrop != nullptr)
        m_backdrop->Render(true);
    if (m_panel != nullptr)
        m_panel->Render(true);
}

void CInfoBoxPopUp::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    // IsResting also proves that the transition manager and the id are there before they are used,
    // and it ignores a second click once the closing run has started.
    if (button != nullptr && button->GetName() == "Close" && IsResting())
        m_pTransitions->StartTransition(m_transition);
}

bool CInfoBoxPopUp::HandleBackButton()
{
    // False leaves the back button unhandled: with a child screen open, without a transition, or
    // during a slide. True is returned only when this call starts the closing run.
    if (!GetChildren().empty() || m_pTransitions == nullptr || m_transition < 0)
        return false;
    if (!IsResting())
        return false;
    m_pTransitions->StartTransition(m_transition);
    return true;
}
