/*
 * Runs the prize wheel from the wait for a free spin, which an advert can shorten, through the
 * spin to the payout. Two state machines share the work: VisualState chooses the strip, lights,
 * buttons and prize card, while SpinnerState drives the wheel's angle as long as m_spinning is
 * set. StartSpin keeps a seed in the profile and draws the whole outcome from it, Process steps
 * the spinner until it rests on the prize, and "Collect" leads to GrantPrize, which clears the
 * seed. As the seed outlives the popup, a spin cut short between start and payout is taken up
 * again by the next Init.
 */
#include "Game/UI/Screens/Menu/DailySpinPopup.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Factories/PrizeDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/CollectResourceAnimation.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/TransitionHandler.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char *kSpinMenuFolder = "Assets/JSON/UILayout/Main Menu/";
constexpr const char *kSpinLobbyFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr const char *kSpinTitleFont = "verodizu_30_black_stroke";
constexpr const char *kSpinLabelFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kSpinSectionFont = "verodizu_24_black_stroke";
constexpr const char *kSpinSmallFont = "verodizu_20_black_stroke";
constexpr float kSpinHolderSeconds = 0.5f;

// The last stretch of a spin: the easing that carries the wheel to its stop angle, and how long
// that takes.
struct SSettleCurve
{
    TRANSITION_TYPE easing;
    float seconds;
};
// SetSpinnerState picks a row by the drawn settle value modulo 3, so that 3 must follow the number
// of rows here. A value of 5 gives 5 % 3 = 2, the four-second quad curve.
constexpr SSettleCurve kSpinSettleCurves[] = {
    {eTransition_BackOut, 6.0f}, {eTransition_ElasticOut, 7.0f}, {eTransition_QuadOut, 4.0f}};

CVec2 SpinHalfScreen()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    return {static_cast<float>(metrics->logicalWidth) * 0.5f, static_cast<float>(metrics->logicalHeight) * 0.5f};
}

float SpinFloorMod360(float value) { return DailySpin::WrapAngle(value); }
}

std::string DailySpinPopup::WaitText(std::uint64_t ms) const
{
    // Whole seconds only: 59,999 ms counts as 59, and anything under 1,000 ms gives no text.
    // Without a CLoc the result is plain, such as "59s".
    const std::int64_t seconds = static_cast<std::int64_t>(ms / 1000);
    if (seconds == 0)
        return {};
    const CLoc *loc = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pLoc : nullptr;
    return loc != nullptr ? loc->FormatTime(seconds) : std::to_string(seconds) + "s";
}

float DailySpinPopup::STween::Value() const
{
    // A tween without a duration is already at its end; returning here keeps a zero duration away
    // from the curve function.
    if (duration <= 0.0f)
        return to;
    // A long frame may carry the time past the end. Capping it makes the last value the target
    // itself instead of a point beyond the curve.
    const float t = std::min(time, duration);
    // The curve functions take time, start, change and duration, not start and end: a tween from
    // 340 to 370 passes 340 and 30.
    return GetTransitionFunctionFromType(easing)(t, from, to - from, duration);
}

DailySpinPopup::DailySpinPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = kBackdropAlpha;
}

DailySpinPopup::~DailySpinPopup()
{
    m_pending.Clear();
    // The casts give the braced list one element type, since the wheel area is of another class
    // than the two flashing buttons. After Uninit all three are null and nothing is removed.
    for (CBaseButton *button : {static_cast<CBaseButton *>(m_backButton), static_cast<CBaseButton *>(m_actionButton),
                                static_cast<CBaseButton *>(m_spinArea)})
        if (button != nullptr)
            RemoveButton(button);
}

void DailySpinPopup::RequestAssets()
{
    CPopupScreenBase::RequestAssets();
    // "lobby_screen" supplies the stopwatch, the crossed-out mark and the small medallion icon
    // that later methods fetch by name.
    for (const char *sheet : {kSheet, "championship", "lobby_screen"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {"verodizu_44", kSpinTitleFont, kSpinLabelFont, kSpinSmallFont, kSpinSectionFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
}

CTextObject *DailySpinPopup::MakeText(const char *font, const std::string &text)
{
    return PopupParts::MakeText(m_pFontManager, font, text, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
}

// Asks the profile about a new spin only. Init and Process test m_resumeSpin beside it, because a
// spin left unpaid may be turned whatever this returns.
bool DailySpinPopup::IsSpinAvailable() const
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    return profile != nullptr && profile->CanSpin();
}

// The advert needs both permission for this placement and a token. CreateActionButton asks this in
// the Unavailable state and leaves the corner empty when it is false.
bool DailySpinPopup::IsAdOffered() const
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    return profile != nullptr && ads != nullptr && ads->IsAdAllowed(DailySpin::kAdPlacement) && profile->HasSpinAdToken();
}

// Callers make all their related changes first and call this once, so that the changes travel
// together in one save and one upload. Without a profile it does nothing.
void DailySpinPopup::SaveProfile()
{
    if (CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr)
    {
        profile->MarkDirty();
        profile->RequestUpload(CPlayerProfileV1::kUploadNow);
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
    }
}

// Runs in Init and again after a payout, so new settings or another section take effect while the
// popup stays open.
void DailySpinPopup::LoadSpinnerData()
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const SAllowanceSettings settings = profile != nullptr ? profile->GetAllowanceSettings() : SAllowanceSettings();
    if (settings.adHurryMS == 0 || !settings.spinnerEnabled || settings.spinIntervalMS == 0)
    {
        QXAssert(false, "Failed to download settings or bad settings found.");
        // Marking for close does not leave the function: the wheel is still loaded and the caller
        // carries on, so the code after this call has to cope with whatever entries the wheel then
        // holds.
        MarkForClose(this);
    }
    if (!m_wheel.Load(DailySpin::CurrentSection(), m_pSystemPointers))
        MarkForClose(this);
}

// Gives the centre point that leaves 3 units to the side of the screen and 2 to the bottom. For a
// half screen of 480 by 320 and an object of 100 by 60, x is 480 - 3 - 50 = 427 on the right or
// -427 on the left, and y is 320 - 2 - 30 = 288. It uses the scaled size, so set the object's
// scale first.
CVec2 DailySpinPopup::CornerPosition(CBasePositionableObject *object, bool right) const
{
    const CVec2 half = SpinHalfScreen();
    const float width = object->GetScaledWidth();
    const float height = object->GetScaledHeight();
    const float x = right ? half.x - 3.0f - width * 0.5f : -half.x + 3.0f + width * 0.5f;
    return {x, half.y - 2.0f - height * 0.5f};
}

void DailySpinPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // Must come before CreateSpinnerSections, which reads the wheel's entries.
    LoadSpinnerData();
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // A seed left by a spin that never paid out: the wheel turns again to the same prize.
    m_resumeSpin = profile != nullptr && profile->m_features.SpinSeed != 0;
    // A spin to be resumed counts as Ready even with no free spin due, because it was paid for
    // when its seed was saved.
    const VisualState initial = (m_resumeSpin || IsSpinAvailable()) ? VisualState::Ready : VisualState::Unavailable;

    // m_wheelRoot stands still and carries the pointer and the lights. m_wheelObject inside it is
    // the part that turns, with the wedges and the face.
    m_wheelRoot = new CBasePositionableObject();
    m_contentRoot->AddChild(m_wheelRoot);
    m_wheelObject = new CBasePositionableObject();
    m_wheelRoot->AddChild(m_wheelObject);
    // The wedges have a root of their own, so that CreateSpinnerSections can delete and rebuild
    // them without touching the spinner graphic and the face drawn after them.
    m_sectionsRoot = new CBasePositionableObject();
    m_wheelObject->AddChild(m_sectionsRoot);
    CreateSpinnerSections();

    SCompoundSprite *spinner = m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kFolder, "vorn_spinner.json") : nullptr;
    m_spinner = new CCompoundSprite(CVec2(), spinner, nullptr);
    m_wheelObject->AddChild(m_spinner);
    if (m_pTextureManager != nullptr)
        m_wheelObject->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr(kSheet, "wheel_face_ready")));
    // Both are half extents, measured from the wheel's centre to its edge; the pointer, title and
    // strip are placed from them.
    const float spinnerWidth = m_spinner->GetScaledWidth() * 0.5f;
    const float spinnerHeight = m_spinner->GetScaledHeight() * 0.5f;

    SCompoundSprite *pointer = m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kFolder, "vorn_spin_pointer_anim.json") : nullptr;
    m_pointer = new CCompoundSprite(CVec2(spinnerWidth + 39.0f, 0.0f), pointer, nullptr);
    m_wheelRoot->AddChild(m_pointer);
    if (m_pointer->GetAnimation() != nullptr)
        m_pointer->GetAnimation()->PlayTo(0.3f);

    if (m_pTextureManager != nullptr)
    {
        auto *title = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kSheet, "spin_title"));
        title->SetPosition(-14.0f - spinnerWidth, title->GetScaledHeight() * 0.5f - 7.0f - spinnerHeight);
        m_contentRoot->AddChild(title);
    }
    m_titleHolder = new CTransitioningObject(m_pTransitions);
    // The holder deletes what it replaces, so code that swaps in new content must not free the old
    // content or go on using pointers into it.
    m_titleHolder->SetDeleteReplacedTargets(true);
    m_titleHolder->SetPosition(0.0f, 50.0f - spinnerHeight);
    m_contentRoot->AddChild(m_titleHolder);
    CreateTitle(initial, false);
    m_prizeHolder = new CTransitioningObject(m_pTransitions);
    m_prizeHolder->SetDeleteReplacedTargets(true);
    m_contentRoot->AddChild(m_prizeHolder);

    // An invisible area over the whole wheel, with alpha 0. It shares the name "Spin" with the
    // corner button, so HandleButton treats a press on either alike.
    m_spinArea = new CColouredButton(m_pInput, "Spin", true, 0.0f, 0.0f, m_spinner->GetScaledWidth(),
                                     m_spinner->GetScaledHeight());
    m_spinArea->SetColourRGBA(1, 1, 1, 0, CColouredQuad::kAllCorners);
    m_spinArea->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_contentRoot->AddChild(m_spinArea);
    AddButton(m_spinArea);

    m_backHolder = new CTransitioningObject(m_pTransitions);
    m_contentRoot->AddChild(m_backHolder);
    // The button sits inside a target that the holder slides, so moving it off the screen and back
    // leaves its own corner position untouched.
    auto *backTarget = new CBasePositionableObject();
    m_backHolder->AddChild(backTarget);
    m_backHolder->AttachTarget(backTarget);
    m_backButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kSpinMenuFolder, "back_button.json",
                                                  "Back", this);
    backTarget->AddChild(m_backButton);
    AddButton(m_backButton);
    m_backButton->SetPosition(CornerPosition(m_backButton, false));
    CTextObject *backLabel = MakeText(kSpinLabelFont, "BACK");
    PopupParts::CentreCaption(*backLabel, *m_backButton);
    m_backButton->AddChild(backLabel);

    m_actionHolder = new CTransitioningObject(m_pTransitions);
    m_actionHolder->SetDeleteReplacedTargets(true);
    m_contentRoot->AddChild(m_actionHolder);
    CreateActionButton(initial, false);

    m_collect = new CCollectResourceContainer(m_pTransitions);
    m_contentRoot->AddChild(m_collect);

    // Setting the state first makes the forced call below see no change of state. It then makes
    // the lights and refreshes the strip and the corner button, but leaves the wedges built above
    // alone.
    m_visualState = initial;
    SetVisualState(initial, true, false);

    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    // Subscribed last, when the buttons and holders that the handlers use exist.
    if (events != nullptr)
    {
        CObserver<ScreenResizedEvent>::Subscribe(events);
        CObserver<CAdRewardEvent>::Subscribe(events);
        CObserver<CAdWillNotShow>::Subscribe(events);
    }
}

void DailySpinPopup::Uninit()
{
    m_pending.Clear();
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    // The subscriptions end before the buttons are removed and the base class runs its Uninit, so
    // no reward or resize event reaches a popup that is half taken down.
    if (events != nullptr)
    {
        CObserver<ScreenResizedEvent>::Unsubscribe(events);
        CObserver<CAdRewardEvent>::Unsubscribe(events);
        CObserver<CAdWillNotShow>::Unsubscribe(events);
    }
    for (const char *name : {"title", "countdown", "action", "prize"})
        UnregisterText(name);
    for (CBaseButton *button : {static_cast<CBaseButton *>(m_backButton), static_cast<CBaseButton *>(m_actionButton),
                                static_cast<CBaseButton *>(m_spinArea)})
        if (button != nullptr)
            RemoveButton(button);
    // Nulled so that the destructor does not remove the same buttons again.
    m_backButton = m_actionButton = nullptr;
    m_spinArea = nullptr;
    m_countdownText = nullptr;
    CPopupScreenBase::Uninit();
}

void DailySpinPopup::CreateSpinnerSections()
{
    if (m_sectionsRoot == nullptr)
    {
        QXAssert(false, "Missing spinner sections root!");
        return;
    }
    // Clears the old wedges first, so a rebuild replaces them instead of stacking a second set on
    // top.
    m_sectionsRoot->DeleteChildren();
    if (m_pTextureManager == nullptr)
        return;
    const bool club = DailySpin::IsClubMember(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr);
    const std::vector<const SPrizeInfo *> &entries = m_wheel.GetEntries();
    for (std::size_t i = 1; i <= entries.size(); ++i)
    {
        const SPrizeInfo &prize = *entries[i - 1];
        // A prize without a graphic of its own gets one of twelve numbered backgrounds. Entry 1
        // uses 01, entry 12 uses 12, and an entry 13 would start over: (13 - 1) % 12 + 1 = 1.
        const std::string file = !prize.wheelGraphic.empty()
                                     ? prize.wheelGraphic
                                     : StringHelper::Format("vorn_inner_colour_%02i.json", static_cast<int>((i - 1) % 12 + 1));
        auto *section = new CCompoundSprite(CVec2(), m_pTextureManager->LoadCompound(kFolder, file), nullptr);
        m_sectionsRoot->AddChild(section);
        if (prize.type == DailySpin::kPrizeMedallions)
        {
            // Club members see the doubled amount on the wedge, as on the prize card: a quantity
            // of 5 is shown as 10.
            auto *value = new CValueDisplay(club ? prize.quantity * 2 : prize.quantity,
                                            m_pFontManager != nullptr ? m_pFontManager->GetFont(kSpinSectionFont)
                                                                      : boost::shared_ptr<CFont>(),
                                            m_pSystemPointers, CValueDisplay::kAlignCentre,
                                            CValueDisplay::kIconKeepsPlace, eValueDisplayType_Plain, "", "", false);
            value->SetPosition(65.0f, 0.0f);
            section->AddChild(value);
            // The picture goes by the plain quantity, not the doubled one. Clamping keeps the file
            // name within x1 to the largest picture, so a quantity of 0 still asks for x1.
            const int picture = std::clamp(prize.quantity, 1, DailySpin::kMaxMedallionPicture);
            section->AddChild(new CCompoundSprite(
                CVec2(), m_pTextureManager->LoadCompound(kFolder, StringHelper::Format("vorn_spin_medallions_x%i.json", picture)),
                nullptr));
            if (club)
            {
                auto *banner = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kSheet, "battle_spinner_club_banner"));
                section->AddChild(banner);
                CTextObject *times = MakeText(kSpinSmallFont, "x2");
                times->SetPosition(117.0f, -9.0f);
                times->SetAngle(45.0f);
                banner->AddChild(times);
            }
        }
        // Wedges lie 30 degrees apart with the first at 15: the second is at 45 and the twelfth at
        // 11 * 30 + 15 = 345. The angle the compound already has is added on top.
        section->SetAngle(static_cast<float>(i - 1) * 30.0f + 15.0f + section->GetAngle());
    }
}

// Builds a complete new strip and hands it to m_titleHolder in one of three ways: as its first
// target, as an immediate replacement, or through an animated swap.
void DailySpinPopup::CreateTitle(VisualState state, bool animate)
{
    ++m_titleBuilds;
    auto *strip = new CBasePositionableObject();
    if (m_pTextureManager != nullptr)
        strip->AddChild(new CCompoundSprite(CVec2(), m_pTextureManager->LoadCompound(kFolder, "vorn_spin_text_strip.json"), nullptr));
    CTextObject *title = MakeText(kSpinTitleFont, "SPIN THE WHEEL\nTO WIN A PRIZE!");
    strip->AddChild(title);
    // The countdown has a holder of its own, so that ApplyAdReward can make it pulse without
    // moving the heading.
    m_countdownHolder = new CTransitioningObject(m_pTransitions);
    m_countdownHolder->SetDeleteReplacedTargets(true);
    strip->AddChild(m_countdownHolder);
    auto *countdownTarget = new CBasePositionableObject();
    m_countdownHolder->AddChild(countdownTarget);
    m_countdownHolder->AttachTarget(countdownTarget);
    // Made in every state, and left empty unless there is a wait to show, so that m_countdownText
    // and the registered "countdown" refer to the newest strip.
    m_countdownText = PopupParts::MakeText(m_pFontManager, kSpinTitleFont, "", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    countdownTarget->AddChild(m_countdownText);
    if (state == VisualState::Unavailable)
    {
        const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        const std::uint64_t wait = profile != nullptr ? profile->GetTimeUntilNextSpin() : 0;
        if (wait != 0)
        {
            title->SetText("NEXT FREE SPIN IN");
            title->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
            // Remembers the wording on show; Process compares with it and sets the text again only
            // when it differs.
            m_lastCountdown = WaitText(wait);
            m_countdownText->SetText(m_lastCountdown);
            if (m_pTextureManager != nullptr)
            {
                auto *watch = new CSprite(m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "lobby_stopwatch"));
                watch->SetPosition(-50.0f, 15.0f);
                countdownTarget->AddChild(watch);
            }
        }
        else
        {
            title->SetText("");
            QXAssert(false, "In unavailable state but with no time until next spin!");
        }
    }
    RegisterText("title", title);
    RegisterText("countdown", m_countdownText);
    // A strip waiting for its swap stays out of the tree: the holder owns (and may delete) it until then.
    if (m_titleHolder->GetTarget() == nullptr)
    {
        m_titleHolder->AddChild(strip);
        m_titleHolder->AttachTarget(strip);
        return;
    }
    if (!animate)
    {
        m_titleHolder->SetTarget(strip);
        return;
    }
    strip->SetShown(false);
    // Three steps on one channel: the old strip shrinks to nothing, the strips change places while
    // the scale is 0, and the new one grows to full size. Keeping the swap on the scale channel
    // makes it wait its turn between the other two.
    m_titleHolder->AddTransition(eTransitionChannel_Scale, eTransition_BackIn, nullptr, false, 0.0f, 0.0f, kSpinHolderSeconds);
    m_titleHolder->AddSpriteSwap(eTransitionChannel_Scale, strip);
    m_titleHolder->AddTransition(eTransitionChannel_Scale, eTransition_BackOut, nullptr, false, 1.0f, 1.0f, kSpinHolderSeconds);
}

void DailySpinPopup::CreateActionButton(VisualState state, bool animate)
{
    // The state's number is the index, so the rows must stand in the order of the VisualState
    // values. The name in a row is what HandleButton later acts on.
    static const struct
    {
        const char *name;
        const char *file;
        const char *label;
    } kActions[] = {{"HurryTimer", "hurry_up_button.json", "HURRY\nTIMER(AD)"},
                    {"Spin", "spin_button.json", "SPIN THE\nWHEEL"},
                    {"Spin", "spin_button.json", "SPIN THE\nWHEEL"},
                    {"Collect", "ready_button_active.json", "COLLECT"}};
    if (m_actionButton != nullptr)
    {
        // A press on the old button may still be waiting for its flash. It has to be dropped
        // before the button goes, or Process would later be handed a button that no longer belongs
        // to the popup.
        if (m_pending.GetButton() == m_actionButton)
            m_pending.Clear();
        RemoveButton(m_actionButton);
        m_actionButton = nullptr;
    }
    UnregisterText("action");
    auto *content = new CBasePositionableObject();
    // Without an advert to offer, the Unavailable state gets empty content, which still replaces
    // the old button. m_actionButton then stays null, and Process takes that as the sign to watch
    // for a new token.
    if (state != VisualState::Unavailable || IsAdOffered())
    {
        const auto &action = kActions[static_cast<int>(state)];
        m_actionButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kSpinLobbyFolder, action.file,
                                                        action.name, this);
        content->AddChild(m_actionButton);
        AddButton(m_actionButton);
        m_actionButton->SetPosition(CornerPosition(m_actionButton, true));
        CTextObject *label = MakeText(kSpinLabelFont, action.label);
        label->SetScale(0.9f, 0.9f);
        PopupParts::CentreCaption(*label, *m_actionButton);
        m_actionButton->AddChild(label);
        RegisterText("action", label);
    }
    if (m_actionHolder->GetTarget() == nullptr)
    {
        m_actionHolder->AddChild(content);
        m_actionHolder->AttachTarget(content);
        return;
    }
    if (!animate)
    {
        m_actionHolder->SetTarget(content);
        return;
    }
    content->SetShown(false);
    // A full screen width is far enough to carry the button out of sight from its corner. The
    // contents change places out there, and the new one slides back to offset 0.
    const float width = SpinHalfScreen().x * 2.0f;
    m_actionHolder->AddTransition(eTransitionChannel_Position, eTransition_BackIn, nullptr, false, width, 0.0f, kSpinHolderSeconds);
    m_actionHolder->AddSpriteSwap(eTransitionChannel_Position, content);
    m_actionHolder->AddTransition(eTransitionChannel_Position, eTransition_BackOut, nullptr, false, 0.0f, 0.0f, kSpinHolderSeconds);
}

void DailySpinPopup::CreateLights(VisualState state)
{
    if (m_pTextureManager == nullptr)
        return;
    if (m_lights != nullptr)
    {
        // Taken out of the tree before it is deleted, so that m_wheelRoot keeps no pointer to it.
        m_wheelRoot->RemoveChild(m_lights);
        m_lights->DeleteChildren();
        delete m_lights;
        m_lights = nullptr;
    }
    const char *file = state == VisualState::Prize         ? "vorn_spin_win_lights.json"
                       : state == VisualState::Unavailable ? "vorn_spin_wait_lights.json"
                                                           : "vorn_spin_ready_lights.json";
    SCompoundSprite *definition = m_pTextureManager->LoadCompound(kFolder, file);
    m_lights = new CCompoundSprite(CVec2(), definition, nullptr);
    // The lights do not hang on the turning object, so new ones must be given the wheel's present
    // angle or they would jump against the wedges.
    m_lights->SetAngle(m_wheelObject->GetAngle());
    m_wheelRoot->AddChild(m_lights);
    if (state != VisualState::Prize)
    {
        // A second ring from the same definition, offset by 15 degrees, which is half a wedge. As
        // a child of the first it turns along with it.
        auto *second = new CCompoundSprite(CVec2(), definition, nullptr);
        second->SetAngle(15.0f);
        m_lights->AddChild(second);
    }
    else if (m_lights->GetAnimation() != nullptr)
        m_lights->FreezeAtTime(m_lights->GetAnimation()->GetTime());
}

// Gives back a card that the caller must place under a holder. A bad index yields an empty card
// and not null, so SetVisualState can scale and attach the result without a test.
CBasePositionableObject *DailySpinPopup::CreatePrizeCard()
{
    auto *card = new CBasePositionableObject();
    const std::vector<const SPrizeInfo *> &entries = m_wheel.GetEntries();
    if (m_prizeIndex >= entries.size())
    {
        QXAssert(false, "Prize index out of bounds!");
        return card;
    }
    const SPrizeInfo &prize = *entries[m_prizeIndex];
    if (m_pTextureManager != nullptr)
    {
        auto *rays = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kSheet, "win_rays"));
        rays->SetScale(5.0f, 5.0f);
        card->AddChild(rays);
    }
    auto *icon = new CCompoundSprite(CVec2(), m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kFolder, prize.icon) : nullptr, nullptr);
    icon->SetScale(0.72f, 0.72f);
    card->AddChild(icon);
    const bool club = DailySpin::IsClubMember(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr);
    // The description serves for every prize but medallions, which show their number instead,
    // doubled for club members: 10 becomes "20".
    std::string text = prize.description;
    if (prize.type == DailySpin::kPrizeMedallions)
        text = std::to_string(club ? prize.quantity * 2 : prize.quantity);
    CTextObject *label = MakeText(kSpinTitleFont, text);
    label->SetPosition(0.0f, 60.0f);
    card->AddChild(label);
    RegisterText("prize", label);
    // A club member sees both amounts: the plain one at y 45 under the crossed-out mark, and the
    // doubled one moved down from 60 to 75 to make room.
    if (club && prize.type == DailySpin::kPrizeMedallions)
    {
        label->SetY(75.0f);
        CTextObject *plain = MakeText(kSpinTitleFont, std::to_string(prize.quantity));
        plain->SetPosition(0.0f, 45.0f);
        card->AddChild(plain);
        if (m_pTextureManager != nullptr)
        {
            auto *crossed = new CSprite(m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "crossed_out"));
            plain->AddChild(crossed);
        }
    }
    if (m_pTextureManager != nullptr && (prize.type == DailySpin::kPrizeClubAccess || prize.type == DailySpin::kPrizeArenaEntry))
        card->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr(
            kSheet, prize.type == DailySpin::kPrizeClubAccess ? "club_token" : "arena_token")));
    return card;
}

// Changes what is on show. Asking for the present state does nothing unless forced, which is how
// the strip and the corner button are rebuilt within one state, for example when a token is spent
// or a new one arrives.
void DailySpinPopup::SetVisualState(VisualState state, bool force, bool animate)
{
    if (state == m_visualState && !force)
        return;
    const VisualState previous = m_visualState;
    m_visualState = state;
    const float width = SpinHalfScreen().x * 2.0f;
    switch (state)
    {
    case VisualState::Unavailable:
    case VisualState::Ready:
        // The wedges are made again when a payout leads into a wait and when a wait ends. In the
        // first case GrantPrize has just loaded the wheel again.
        if ((state == VisualState::Unavailable && previous == VisualState::Prize) ||
            (state == VisualState::Ready && previous == VisualState::Unavailable))
            CreateSpinnerSections();
        // When a wait ends the back button is already in place, so nothing is brought back. In the
        // other animated cases it returns from the side to which Spinning sent it, and a prize
        // card still held shrinks away.
        if (animate && !(state == VisualState::Ready && previous == VisualState::Unavailable))
        {
            m_backHolder->AddTransition(eTransitionChannel_Position, eTransition_BackOut, nullptr, false, 0.0f, 0.0f, kSpinHolderSeconds);
            if (m_prizeHolder->GetTarget() != nullptr)
                m_prizeHolder->AddTransition(eTransitionChannel_Scale, eTransition_BackIn, nullptr, false, 0.0f, 0.0f, kSpinHolderSeconds);
        }
        CreateLights(state);
        CreateTitle(state, animate);
        CreateActionButton(state, animate);
        break;
    case VisualState::Spinning:
        // Clears the view for the spin: the strip shrinks, the back button leaves to the left and
        // the action button to the right. They stay in their holders, out of sight, until a later
        // state moves or replaces them.
        m_titleHolder->AddTransition(eTransitionChannel_Scale, eTransition_BackIn, nullptr, false, 0.0f, 0.0f, kSpinHolderSeconds);
        m_backHolder->AddTransition(eTransitionChannel_Position, eTransition_BackIn, nullptr, false, -width, 0.0f, kSpinHolderSeconds);
        m_actionHolder->AddTransition(eTransitionChannel_Position, eTransition_BackIn, nullptr, false, width, 0.0f, kSpinHolderSeconds);
        break;
    case VisualState::Prize:
    {
        CreateLights(state);
        // Replaced without animation because the holder has been off the screen since Spinning;
        // the slide that follows then brings the new "Collect" button in.
        CreateActionButton(state, false);
        m_actionHolder->AddTransition(eTransitionChannel_Position, eTransition_BackOut, nullptr, false, 0.0f, 0.0f, kSpinHolderSeconds);
        CBasePositionableObject *card = CreatePrizeCard();
        // The card starts at scale 0 so that it does not flash up at full size before the
        // transition below grows it to 1.
        card->SetScale(0.0f, 0.0f);
        if (m_prizeHolder->GetTarget() == nullptr)
        {
            m_prizeHolder->AddChild(card);
            m_prizeHolder->AttachTarget(card);
        }
        else
            m_prizeHolder->SetTarget(card);
        m_prizeHolder->AddTransition(eTransitionChannel_Scale, eTransition_BackOut, nullptr, false, 1.0f, 1.0f, kSpinHolderSeconds);
        break;
    }
    }
}

// Enters a phase of the spin and gives it a fresh tween starting at time 0. The tween carries the
// speed in the first three moving phases and the angle in Settle.
void DailySpinPopup::SetSpinnerState(SpinnerState state)
{
    m_spinnerState = state;
    m_tween = STween();
    switch (state)
    {
    case SpinnerState::Inactive:
        m_speed = 0.0f;
        m_pointerTicks = 0;
        // This flag is what makes Process call ProcessSpinner, so clearing it ends the stepping.
        m_spinning = false;
        break;
    case SpinnerState::SpinUp:
        if (m_pointer != nullptr && m_pointer->GetAnimation() != nullptr)
            m_pointer->FreezeAtTime(m_pointer->GetAnimation()->GetTime());
        m_tween = {eTransition_QuadIn, m_speed, kTopSpeed, 2.0f, 0.0f};
        break;
    case SpinnerState::FullSpeed:
        m_tween = {eTransition_Linear, kTopSpeed, kTopSpeed, kFullSpeedTime, 0.0f};
        break;
    case SpinnerState::SlowDown:
        // The speed falls to 5% of the top and not to zero, so the wheel keeps creeping until
        // ProcessSpinner finds it just short of the stop angle. At zero it could come to rest
        // anywhere.
        m_tween = {eTransition_QuadOut, kTopSpeed, kTopSpeed * 0.05f, 10.0f, 0.0f};
        break;
    case SpinnerState::Settle:
    {
        const SSettleCurve curve = kSpinSettleCurves[m_settle % 3];
        // The wheel may only settle forwards. From 340 with a stop at 10, the stop becomes 370 and
        // the wheel travels 30 degrees on instead of 330 back.
        if (m_angle > m_stopAngle)
            m_stopAngle += 360.0f;
        m_tween = {curve.easing, m_angle, m_stopAngle, curve.seconds, 0.0f};
        break;
    }
    case SpinnerState::ShowPrize:
        // A passing state: it brings up the card and then falls through to Inactive in the nested
        // call, so m_spinnerState is already Inactive when this returns.
        SetVisualState(VisualState::Prize, false, true);
        SetSpinnerState(SpinnerState::Inactive);
        break;
    }
}

void DailySpinPopup::StartSpin()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    // A seed that is already there belongs to a spin that was paid for but not paid out. It is
    // used again and no further spin is taken.
    std::uint64_t seed = profile->m_features.SpinSeed;
    if (seed == 0)
    {
        // A new spin is paid for in the same save that keeps its seed.
        if (!profile->UseSpin())
            return;
        // At least 1, because a seed of 0 means that no spin is under way. The limit is applied
        // while the value is still signed, so a negative time cannot turn into a huge unsigned
        // one.
        seed = static_cast<std::uint64_t>(std::max<std::int64_t>(profile->ServerNowMS(), 1));
        profile->m_features.SpinSeed = seed;
        SaveProfile();
    }
    // Kept set until now, since Process would otherwise have moved a resumed wheel from Ready to
    // Unavailable before it could be turned.
    m_resumeSpin = false;
    // The prize, stop angle and settle curve are fixed before the wheel moves; the animation only
    // has to arrive there.
    const DailySpin::SDraw draw = DailySpin::Draw(seed);
    m_spinning = true;
    m_angle = SpinFloorMod360(m_wheelObject->GetAngle());
    // SpinUp starts its curve from m_speed, so this has to be cleared before SetSpinnerState is
    // called.
    m_speed = 0.0f;
    m_prizeIndex = draw.index;
    m_stopAngle = draw.stopAngle;
    m_settle = draw.settle;
    m_previousRelativeAngle = 0.0f;
    SetSpinnerState(SpinnerState::SpinUp);
    SetVisualState(VisualState::Spinning, false, true);
}

void DailySpinPopup::ProcessSpinner(float dt)
{
    // Time is added before the switch, so a tween that SetSpinnerState starts further down takes
    // its first step in the next frame.
    m_tween.time += dt;
    switch (m_spinnerState)
    {
    case SpinnerState::Inactive:
        QXAssert(false, "Spinning in the Inactive state!");
        return;
    case SpinnerState::SpinUp:
        m_speed = m_tween.Value();
        m_angle += m_speed * dt;
        if (m_tween.Finished())
            SetSpinnerState(SpinnerState::FullSpeed);
        break;
    case SpinnerState::FullSpeed:
    {
        m_speed = m_tween.Value();
        m_angle += m_speed * dt;
        const float relative = SpinFloorMod360(m_angle - m_stopAngle);
        // Slowing starts only as the wheel enters the last quarter turn before the stop. With a
        // stop at 100, an angle of 20 gives 20 - 100 + 360 = 280, which is inside. The previous
        // frame must have been below 270, so a wheel already in that quarter when the time runs
        // out goes round once more, and the braking starts from much the same place each time.
        const bool leave = m_tween.Finished() && relative > 270.0f && relative < 360.0f && m_previousRelativeAngle < 270.0f;
        m_previousRelativeAngle = relative;
        if (leave)
            SetSpinnerState(SpinnerState::SlowDown);
        break;
    }
    case SpinnerState::SlowDown:
    {
        m_speed = m_tween.Value();
        m_angle += m_speed * dt;
        // Signed distance to the stop, brought into -180 to 180 by the two corrections; negative
        // means the stop is still ahead. At 355 with a stop at 10, 345 becomes -15.
        float relative = SpinFloorMod360(m_angle) - m_stopAngle;
        if (relative > 180.0f)
            relative -= 360.0f;
        if (relative < -180.0f)
            relative += 360.0f;
        // Settling needs both a place in the last 30 degrees before the stop and a speed of at
        // most a tenth of the top. A wheel that comes by too fast passes the stop and tries again
        // on the next turn.
        if (relative > -30.0f && relative < 0.0f && m_speed <= kTopSpeed * 0.1f)
        {
            m_pointerTicks = relative <= -12.0f ? 1 : 0;
            // Settle compares this angle with the stop angle directly, so it is brought into a
            // single turn before the state changes.
            m_angle = SpinFloorMod360(m_angle);
            SetSpinnerState(SpinnerState::Settle);
        }
        break;
    }
    case SpinnerState::Settle:
        m_angle = m_tween.Value();
        m_speed = std::max(0.0f, m_speed);
        if (m_tween.Finished())
        {
            // Writes the stop angle itself, so no rounding from the curve is left in the resting
            // place.
            m_angle = m_stopAngle;
            SetSpinnerState(SpinnerState::ShowPrize);
        }
        break;
    case SpinnerState::ShowPrize:
        break;
    }
    if (m_pointer != nullptr && m_pointer->GetAnimation() != nullptr)
    {
        CAnimationSystem *animation = m_pointer->GetAnimation();
        // In Settle the tween moves the angle and m_speed no longer follows the motion, so the
        // pointer plays at a fixed rate. In the other phases its rate is tied to the wheel's
        // speed: 100 gives 6.65.
        if (m_spinnerState == SpinnerState::Settle)
        {
            // A time lower than in the frame before means that the pointer's animation has started
            // over, which counts as one tick. Looping is switched off when the count goes from 1
            // to 0.
            if (m_pointerTicks >= 0 && animation->GetTime() < m_previousPointerTime && --m_pointerTicks == 0)
                animation->Loop(false);
            m_previousPointerTime = animation->GetTime();
            animation->SetSpeed(false, 2.0f);
        }
        else
            animation->SetSpeed(false, m_speed * 0.0665f);
    }
    // Wrapping here does not disturb Settle, which takes its angle afresh from the tween in each
    // frame: 370 is shown as 10 while the tween still runs up to its raised stop.
    m_angle = SpinFloorMod360(m_angle);
    m_wheelObject->SetAngle(m_angle);
    // ShowPrize may have replaced the lights earlier in this same call, with the angle of the
    // frame before, so they are brought level with the wheel here.
    if (m_lights != nullptr)
        m_lights->SetAngle(m_angle);
}

void DailySpinPopup::GrantPrize()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The seed is the claim to the prize. The first "Collect" clears it, so a second one ends here
    // without paying again.
    if (profile == nullptr || profile->m_features.SpinSeed == 0)
        return;
    const std::vector<const SPrizeInfo *> &entries = m_wheel.GetEntries();
    const SPrizeInfo *prize = m_prizeIndex < entries.size() ? entries[m_prizeIndex] : nullptr;
    if (prize == nullptr)
        QXAssert(false, m_prizeIndex < entries.size() ? "NULL Prize Info" : "Prize index out of bounds!");
    // A missing prize or a failed grant still goes on to clear the seed; with the seed kept, each
    // new Init would resume the same spin.
    const bool granted = prize != nullptr && DailySpin::GrantPrize(*prize, m_pSystemPointers);
    // The grant, the cleared seed and the upload go out in one save.
    profile->m_features.SpinSeed = 0;
    SaveProfile();
    if (granted && m_pTextureManager != nullptr && m_collect != nullptr)
    {
        const CVec2 half = SpinHalfScreen();
        m_collect->DeleteAll();
        const bool club = DailySpin::IsClubMember(profile);
        // The cap limits only the icons in flight: 50 medallions for a club member make 100, of
        // which 80 fly. The grant itself was made above.
        if (prize->type == DailySpin::kPrizeMedallions)
            m_collect->AddBurst(m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "medallion_icon_small"),
                                static_cast<std::uint32_t>(std::min(prize->quantity * (club ? 2 : 1), 80)), true, true,
                                CVec2(), CVec2(half.x - 25.0f, -half.y + 15.0f));
        else if (prize->type == DailySpin::kPrizeArenaEntry || prize->type == DailySpin::kPrizeClubAccess)
            m_collect->AddBurst(m_pTextureManager->GetSpriteInfoPtr(
                                    kSheet, prize->type == DailySpin::kPrizeArenaEntry ? "arena_token" : "club_token"),
                                1, true, true, CVec2(), CVec2(0.0f, half.y + 15.0f));
    }
    if (granted)
    {
        // The table turns the prize type into a readable name for the event; without it the type
        // is sent empty.
        CPrizeDataList *names = m_wheel.GetPrizes();
        QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder("dailySpinPrize")
                                              .AddAnalyticsString("type", names != nullptr ? names->FlagToString(CPrizeDataList::kTable_PrizeType, prize->type) : "")
                                              .AddAnalyticsString("id", prize->id)
                                              .AddAnalyticsInt("quantity", prize->quantity),
                                          true, 0, 2);
    }
    // Comes after the burst and the event, because the prize pointer above was taken from the
    // wheel's entries, and loading may replace them.
    LoadSpinnerData();
    SetVisualState(IsSpinAvailable() ? VisualState::Ready : VisualState::Unavailable, false, true);
}

// Turns a noted reward into a shorter wait. Both advert events end here, and the pending flag lets
// one reward count only once.
void DailySpinPopup::ApplyAdReward()
{
    if (!m_adRewardPending)
        return;
    // Cleared before the work starts, so a CAdWillNotShow that follows finds nothing left to
    // apply.
    m_adRewardPending = false;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    // The shorter wait and the spent token go into the same save, so neither is stored without the
    // other.
    DailySpin::ShortenSpinWait(*profile, profile->GetAllowanceSettings().adHurryMS);
    profile->UseSpinAdToken();
    SaveProfile();
    // Three outcomes: the wait is over and the wheel becomes Ready; the wait goes on without a
    // token, and a forced rebuild refreshes the corner button; or a token is left, the button may
    // stay, and only the countdown swells to 1.2 and bounces back.
    if (IsSpinAvailable())
        SetVisualState(VisualState::Ready, false, true);
    else if (!profile->HasSpinAdToken())
        SetVisualState(m_visualState, true, true);
    else if (m_countdownHolder != nullptr)
    {
        m_countdownHolder->AddTransition(eTransitionChannel_Scale, eTransition_QuadOut, nullptr, false, 1.2f, 1.2f, kSpinHolderSeconds);
        m_countdownHolder->AddTransition(eTransitionChannel_Scale, eTransition_BounceOut, nullptr, false, 1.0f, 1.0f, kSpinHolderSeconds);
    }
}

void DailySpinPopup::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    if (name == "Back")
        SetPopupState(ePopup_Closing);
    else if (name == "Spin")
    {
        // The wheel area stays pressable in all states, so these tests decide whether a press
        // counts: taps during the wait, the spin or the prize display are ignored.
        if (!m_spinning && m_visualState == VisualState::Ready && m_spinnerState == SpinnerState::Inactive)
            StartSpin();
    }
    else if (name == "HurryTimer")
    {
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
        // The token is only checked here. ApplyAdReward spends it once the reward has arrived, so
        // an advert that fails to show costs nothing.
        if (profile != nullptr && ads != nullptr && profile->HasSpinAdToken() &&
            !ads->ShowRewardedAdPopup("medallions", DailySpin::kAdPlacement, "DailySpin_WATCHAD"))
            QX_PRINT("Something went wrong trying to show ad!");
    }
    else if (name == "Collect")
        GrantPrize();
}

void DailySpinPopup::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    // A press that is not held for a flash is answered at once; a held one reaches HandleButton
    // from Process.
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        HandleButton(button);
}

void DailySpinPopup::HandleInput(const GameTime &)
{
    if (GetPopupState() != ePopup_Open || m_pending.IsHolding())
        return;
    // No press is taken while a side button is sliding, so a button on its way in or out cannot be
    // hit.
    if ((m_actionHolder != nullptr && m_actionHolder->IsAnimating()) || (m_backHolder != nullptr && m_backHolder->IsAnimating()))
        return;
    ProcessButtons(this);
}

bool DailySpinPopup::HandleBackButton()
{
    // Refuses the back press while the popup is not fully open or a press is waiting. Leaving in
    // the middle of a spin is allowed, because the seed in the profile lets the next Init resume
    // it.
    if (GetPopupState() != ePopup_Open || m_pending.IsHolding())
        return false;
    SetPopupState(ePopup_Closing);
    return true;
}

void DailySpinPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    const float dt = static_cast<float>(time.elapsed);
    if (m_spinning)
        ProcessSpinner(dt);
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The profile may withdraw a spin while the wheel stands Ready. A resumed spin is exempt,
    // having been paid for already.
    if (m_visualState == VisualState::Ready && !m_resumeSpin && !IsSpinAvailable())
        SetVisualState(VisualState::Unavailable, false, true);
    else if (m_visualState == VisualState::Unavailable && profile != nullptr)
    {
        if (IsSpinAvailable())
            SetVisualState(VisualState::Ready, false, true);
        else
        {
            const std::uint64_t wait = profile->GetTimeUntilNextSpin();
            const std::string text = WaitText(wait);
            if (m_countdownText != nullptr && text != m_lastCountdown)
            {
                m_countdownText->SetText(text);
                m_lastCountdown = text;
            }
            // A new ad token brings the advert back; with no token period nothing ever grows, so nothing is rebuilt.
            const std::uint64_t tokenPeriod = profile->GetAllowanceSettings().adTokenIntervalMS;
            // Looks for a token only while the corner is empty. The rebuild has to be forced,
            // because the state stays Unavailable and SetVisualState would otherwise return at
            // once.
            if (tokenPeriod != 0 && m_actionButton == nullptr && profile->GetTimeUntilNextSpinAdToken() == 0 &&
                m_pSystemPointers->m_pProfile->HasSpinAdToken())
                SetVisualState(VisualState::Unavailable, true, true);
        }
    }
    if (m_contentRoot)
        m_contentRoot->ProcessAll(dt);
    // Taken last, so a button's action, which may rebuild the strip or the corner button, runs
    // after the tree has been stepped for this frame.
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        HandleButton(finished);
}

// The corner buttons are the two widgets placed from the screen's edges, so they alone are moved;
// the wheel, title and strip are placed from the centre.
void DailySpinPopup::HandleEvent(ScreenResizedEvent *, bool &)
{
    if (m_backButton != nullptr)
        m_backButton->SetPosition(CornerPosition(m_backButton, false));
    if (m_actionButton != nullptr)
        m_actionButton->SetPosition(CornerPosition(m_actionButton, true));
}

void DailySpinPopup::HandleEvent(CAdRewardEvent *event, bool &)
{
    // Only the wheel's own advert hurries it.
    if (event == nullptr || event->m_placement != DailySpin::kAdPlacement)
        return;
    // An amount of 0 means the advert earned nothing, and the call below then returns without
    // touching the wait or the token.
    m_adRewardPending = event->m_amount != 0;
    ApplyAdReward();
}

// Applies a reward that is still pending, and does nothing when there is none.
void DailySpinPopup::HandleEvent(CAdWillNotShow *, bool &) { ApplyAdReward(); }
