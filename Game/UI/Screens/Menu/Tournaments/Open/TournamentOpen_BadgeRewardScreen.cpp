/*
 * Presents a won badge full screen: the badge and its glow appear at once while the letters of
 * three texts pop in from the middle outwards. Init builds the object tree under one root, queues
 * every transition into a single reveal group and packs the restart into a stored callable, which
 * Activate and the Refresh button both run. Process advances the tree, the transitions and the
 * helper each frame. Closing goes through Dismiss, whether it comes from a tap, a button, the back
 * button or data that cannot be shown. Init can stop early, so the later methods check each part
 * before using it.
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpen_BadgeRewardScreen.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/ExplodedTextObject.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Input/Input.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <cmath>
#include <vector>

namespace BadgeRewardParts
{
constexpr const char *kLabelFont = "verodizu_22_black_stroke";
constexpr const char *kBrandFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kTitleFont = "verodizu_30_black_stroke";
constexpr const char *kGlowFolder = "Assets/JSON/UILayout/QX Open/Badges/";
constexpr const char *kGlowLayout = "badge_glow_fx.json";
constexpr TRANSITION_TYPE kPopEasing = 2;
constexpr TRANSITION_TYPE kMoveEasing = 0;

float Width() { return static_cast<float>(GetScreenMetrics()->logicalWidth); }
float Height() { return static_cast<float>(GetScreenMetrics()->logicalHeight); }
} // namespace BadgeRewardParts

namespace BRParts = BadgeRewardParts;

// Delay grows with the distance from half the letter count. With 6 letters, index 3 starts at
// once, index 5 waits 2 steps and index 0 waits 3; with 5 letters no index hits the middle, so
// indices 2 and 3 both wait half a step.
float NBadgeReveal::LetterDelay(std::size_t letters, std::size_t index)
{
    return kLetterStep * std::fabs(static_cast<float>(letters) * 0.5f - static_cast<float>(index));
}

TournamentOpen_BadgeRewardScreen::TournamentOpen_BadgeRewardScreen(CGameSystemPointers *bundle)
    : CZorbsBaseScreen(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

TournamentOpen_BadgeRewardScreen::~TournamentOpen_BadgeRewardScreen()
{
    // The order matters: the callable holds a raw pointer to the helper, and the helper was built
    // on a raw pointer to the transitions, so each user goes before what it uses.
    m_replay = nullptr;
    m_helper.reset();
    m_transitions.reset();
    if (m_root)
        m_root->DeleteChildren();
}

// Needs m_backdrop to exist already, because the text becomes its child and is deleted with the
// tree. The pointer returned is for use only, not for deleting.
CExplodedTextObject *TournamentOpen_BadgeRewardScreen::MakeText(const std::string &font, const std::string &text,
                                                                 float scale, float y)
{
    auto *object = new CExplodedTextObject(NHudText::Font(m_pFontManager, font), text);
    object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    object->SetScale(scale, scale);
    object->SetPosition(0.0f, y);
    m_backdrop->AddChild(object);
    // The letters exist once the text is laid out.
    object->RefreshVertices();
    return object;
}

// Queues three transitions per letter (scale, fade, move) with the same delay and length, so they
// run in step. The text must already be laid out, as MakeText leaves it. 'from' is the text's own
// position on the backdrop.
void TournamentOpen_BadgeRewardScreen::AddLetters(CExplodedTextObject &text, float base, const CVec2 &from)
{
    const std::vector<CTextObject *> &letters = text.GetCharacters();
    for (std::size_t i = 0; i < letters.size(); ++i)
    {
        CTextObject *letter = letters[i];
        const float delay = base + NBadgeReveal::LetterDelay(letters.size(), i);
        // In the text's own units: a letter starts at 80 % of its place on the screen measured from 'from'.
        const auto place = letter->GetPosition();
        // Guards the divisions below against a text scaled to zero.
        const float scale = text.GetScale().x != 0.0f ? text.GetScale().x : 1.0f;
        const float startX = place.x * 0.8f - from.x * 0.2f / scale;
        // A letter shows at from + place * scale; 80 % of that, turned back into the text's units,
        // gives this formula. For a title at y 90 with scale 1.5, a letter with place.y 0 starts
        // at -90 * 0.2 / 1.5 = -12, which is 18 on the screen: it moves from 72 to 90.
        const float startY = place.y * 0.8f - from.y * 0.2f / scale;
        m_helper->AddScale(kRevealGroup, letter, BRParts::kPopEasing, true, NBadgeReveal::kLetterSeconds, delay, 0.0f,
                           0.0f, 1.0f, 1.0f);
        m_helper->AddTextFadeIn(kRevealGroup, letter, BRParts::kPopEasing, true, NBadgeReveal::kLetterSeconds, delay);
        m_helper->AddMove(kRevealGroup, letter, BRParts::kMoveEasing, true, NBadgeReveal::kLetterSeconds, delay,
                          startX, startY, place.x, place.y);
    }
}

// The button comes back with its handler set but without a parent or a place: the caller must
// position it and add it to the tree.
CColouredButton *TournamentOpen_BadgeRewardScreen::MakeButton(const std::string &name, const std::string &label,
                                                              float width, float height)
{
    auto *button = new CColouredButton(m_pInput, name, true, 0.0f, 0.0f, width, height);
    button->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    button->SetColour(CRGBA(60, 60, 70, 220), CColouredQuad::kAllCorners);
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    auto *text = new CTextObject(NHudText::Font(m_pFontManager, BRParts::kLabelFont), label);
    text->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    text->SetScale(0.7f, 0.7f);
    button->AddChild(text);
    AddButton(button);
    return button;
}

void TournamentOpen_BadgeRewardScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // The cast gives null both for missing data and for data of another type, so one check covers
    // both.
    const auto *record = dynamic_cast<const TournamentOpen_BadgeRewardScreenData *>(data);
    if (record == nullptr)
    {
        // Nothing to present: closed at once, as a badge that cannot be drawn.
        QXAssert(false, "bad data");
        Dismiss();
        return;
    }
    m_badge = record->badge;
    m_titleText = record->description;

    for (const char *font : {BRParts::kLabelFont, BRParts::kBrandFont, BRParts::kTitleFont, "verodizu_20"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"shared_sheet", "qx_open_badges"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);

    const float W = BRParts::Width();
    const float H = BRParts::Height();
    m_root = std::make_unique<CBasePositionableObject>();
    m_root->SetPosition(W / 2.0f, H / 2.0f);
    m_backdrop = new CColouredQuad(0.0f, 0.0f, W, H);
    m_backdrop->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_backdrop->SetColour(CRGBA(0, 0, 0, 255), CColouredQuad::kAllCorners);
    m_root->AddChild(m_backdrop);

    const CVec2 brandAt(0.0f, -90.0f);
    const CVec2 titleAt(0.0f, 90.0f);
    m_brand = MakeText(BRParts::kBrandFont, kBrandText, 1.5f, brandAt.y);
    // An empty description falls back to the default title here, while m_titleText itself stays
    // empty.
    m_title = MakeText(BRParts::kTitleFont, m_titleText.empty() ? std::string(kDefaultTitle) : m_titleText, 1.5f,
                       titleAt.y);
    m_collect = MakeText(BRParts::kBrandFont, kCollectText, 1.0f, 120.0f);
    RegisterText("brand", m_brand);
    RegisterText("title", m_title);
    RegisterText("collect", m_collect);

    SCompoundSprite *glow =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(BRParts::kGlowFolder, BRParts::kGlowLayout)
                                     : nullptr;
    m_glow = new CCompoundSprite(CVec2(), glow, nullptr);
    m_glow->SetAnimationTime(0.0f);
    // Glow and badge stay hidden until the reveal group shows them, so nothing flashes up before
    // Activate starts it.
    m_glow->SetShown(false);
    m_backdrop->AddChild(m_glow);

    m_badgeDisplay = NBadges::GetBadgeDisplayObj(m_badge, m_pSystemPointers,
                                                 NHudText::Font(m_pFontManager, BRParts::kLabelFont),
                                                 BADGE_DISPLAY_LARGE, 0, std::string(), true);
    if (m_badgeDisplay == nullptr)
    {
        QXAssert(false, "bad badge");
        Dismiss();
        return;
    }
    m_badgeDisplay->SetShown(false);
    m_backdrop->AddChild(m_badgeDisplay);

    // The reveal: the badge and its glow at once, the letters from the middle of each text outwards.
    m_transitions = std::make_unique<CTransitions>();
    m_helper = std::make_unique<CTransitionHelper>(m_transitions.get(), "BadgeReveal", nullptr);
    m_helper->AddShowAtEnd(kRevealGroup, m_glow, 0.0f);
    m_helper->AddShowAtEnd(kRevealGroup, m_badgeDisplay, 0.0f);
    AddLetters(*m_brand, 0.0f, brandAt);
    AddLetters(*m_title, 0.0f, titleAt);
    // The last text waits kCollectDelay on top of each letter's own delay, so it follows the other
    // two.
    AddLetters(*m_collect, NBadgeReveal::kCollectDelay, brandAt);

    CColouredButton *close = MakeButton("Close", "X", 20.0f, 20.0f);
    // Positions count from the screen's centre, where the root sits: this puts the button's middle
    // 15 units in from the right edge and at y 15.
    close->SetPosition(W / 2.0f - 15.0f, 15.0f - H / 2.0f);
    m_root->AddChild(close);
    CColouredButton *refresh = MakeButton("Refresh", "Refresh", 40.0f, 30.0f);
    refresh->SetPosition(W / 2.0f - 30.0f, H / 2.0f - 20.0f);
    m_backdrop->AddChild(refresh);
    m_root->UpdateAllMatrices();

    CCompoundSprite *glowSprite = m_glow;
    CBasePositionableObject *badge = m_badgeDisplay;
    CTransitionHelper *helper = m_helper.get();
    int *reveals = &m_reveals;
    // Captures plain pointers into the tree and the helper, so it must be cleared before either is
    // destroyed. Only direct children of the badge are rewound, not deeper ones.
    m_replay = [glowSprite, badge, helper, reveals] {
        glowSprite->SetAnimationTime(0.0f);
        for (CBasePositionableObject &child : badge->GetChildren())
            if (auto *compound = dynamic_cast<CCompoundSprite *>(&child))
                compound->SetAnimationTime(0.0f);
        helper->Start(kRevealGroup, 1.0f);
        ++*reveals;
    };
}

void TournamentOpen_BadgeRewardScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    for (const char *name : {"brand", "title", "collect"})
        UnregisterText(name);
    // Same teardown order as in the destructor. The root object itself survives, emptied, so a
    // later Process, Draw or destructor still finds a valid tree.
    m_replay = nullptr;
    m_helper.reset();
    m_transitions.reset();
    if (m_root)
    {
        m_root->DeleteChildren();
        // The backdrop was a child of the root and has just been deleted.
        m_backdrop = nullptr;
    }
}

void TournamentOpen_BadgeRewardScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    // Empty when Init stopped early; then there is no reveal to start.
    if (m_replay)
        m_replay();
}

void TournamentOpen_BadgeRewardScreen::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    if (m_root)
        m_root->ProcessAll(time.elapsed);
    if (m_transitions)
        m_transitions->Update(time.elapsed);
    if (m_helper)
        m_helper->Process(time);
}

bool TournamentOpen_BadgeRewardScreen::IsRevealing() const
{
    // False as well when no helper exists, before Init has built it or after Uninit.
    return m_helper != nullptr && m_helper->IsGroupRunning(kRevealGroup);
}

void TournamentOpen_BadgeRewardScreen::HandleInput(const GameTime &)
{
    if (m_closing)
        return;
    ProcessButtons(this);
    // Checked again because a button handled just above may have dismissed the screen; without
    // this the same tap could dismiss it twice.
    if (m_closing || m_pInput == nullptr)
        return;
    // A tap anywhere once the reveal has ended.
    if (m_pInput->IsTouchInState(0, CInput::eTouchState_Ended) && !IsRevealing())
        Dismiss();
}

void TournamentOpen_BadgeRewardScreen::Draw()
{
    if (m_root)
        m_root->Render(true);
}

void TournamentOpen_BadgeRewardScreen::Dismiss()
{
    // Drops the current touches so that the closing tap is not also read by whatever handles input
    // next.
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    m_closing = true;
    MarkForClose(this);
}

// Unlike a tap on the screen, this closes even while the reveal is running. True reports the press
// as handled.
bool TournamentOpen_BadgeRewardScreen::HandleBackButton()
{
    Dismiss();
    return true;
}

void TournamentOpen_BadgeRewardScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr || m_closing)
        return;
    // Buttons are told apart by the names Init gives to MakeButton, so a name changed there must
    // change here too.
    const std::string &name = button->GetName();
    if (name == "Close" || name == "AlertOk")
        Dismiss();
    else if (name == "Refresh" && m_replay)
    {
        m_replay();
        // The tap that pressed it ends in this frame: it must not count as a tap after the reveal.
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
    }
}
