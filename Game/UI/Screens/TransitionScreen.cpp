/*
 * Covers the change from one screen to another with a loading animation. Activate plays the layout
 * to its rest point; Process then advances a small state machine, PhaseStep, whenever the layout's
 * animation has stopped. The phases start the loader, wait for it, open the target under the same
 * parent, wait until it runs, then play the animation out and close. The target and its data stay
 * this screen's responsibility until OpenTarget hands them to the parent, which m_targetAdded
 * records.
 */
#include "Game/UI/Screens/TransitionScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"
#include "Input/Input.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kLoadingStartTime = 0.0001f;
constexpr float kWheelFadeSeconds = 0.05f;
constexpr const char *kLoadingKeepsDebugScreen = "InGameDebug";
}

CTransitionScreen::CTransitionScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
    // OpenTarget lifts eFlag_BlocksProcessing but not this flag, so input stays blocked while the
    // target is being revealed.
    AddFlags(eFlag_BlocksInput);
}

CTransitionScreen::~CTransitionScreen()
{
    // A screen deleted without Uninit (the application going) still owns the wheel, the text and its dots.
    if (m_layout)
        m_layout->DeleteChildren();
    // A target the screen never added is still the screen's to free, and so is the data it would have taken.
    if (!m_targetAdded)
    {
        // Deleting null does nothing, so a record without a target needs no test. The data is
        // freed only if the target would have taken it; otherwise it belongs to someone else.
        delete m_data.target;
        if (m_data.targetTakesData)
            delete m_data.targetData;
    }
}

void CTransitionScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, kSheet);
}

SSpriteInfo *CTransitionScreen::Sprite(const char *name) const
{
    return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, name) : nullptr;
}

void CTransitionScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // The record is copied, but its pointers are shared with the original. Data of another type,
    // or null, leaves m_data as it was.
    if (auto *record = dynamic_cast<STransitionScreenData *>(data))
        m_data = *record;

    const SScreenMetrics *metrics = GetScreenMetrics();
    if (m_pTextureManager != nullptr)
        if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(kLayoutFolder, kLayoutFile))
            m_layout = std::make_unique<CCompoundSprite>(
                CVec2(static_cast<float>(metrics->logicalWidth / 2), static_cast<float>(metrics->logicalHeight / 2)),
                definition, nullptr);
    if (!m_layout)
        return;
    if (CAnimationSystem *animation = m_layout->GetAnimation())
        animation->SetTime(kLoadingStartTime, false);

    m_wheel = new CSpinner(Sprite("loading_wheel"));
    // Starts invisible; Process raises the alpha as the animation nears kRestSeconds.
    m_wheel->SetAlphaF(0.0f, CSprite::kAllCorners);
    m_layout->AddChild(m_wheel);

    m_text = new CSprite(Sprite("loading_text"));
    // SetWaiting below replaces this x with -15 and keeps the y of 85.
    m_text->SetPosition(std::round(-27.0f), std::round(85.0f));
    if (CSprite *part = m_layout->FindPartById(1))
        part->AddChild(m_text);
    else
        m_layout->AddChild(m_text);

    // Set to the opposite value first, because SetWaiting returns early when the state does not
    // change and the dots would never be made.
    m_waiting = true;
    SetWaiting(false);
}

void CTransitionScreen::SetWaiting(bool waiting)
{
    if (waiting == m_waiting || m_text == nullptr)
        return;
    m_waiting = waiting;
    // The old dots are children of the text and use the other state's sprite, so they go before
    // new ones are added.
    m_text->DeleteChildren();
    m_text->SetSpriteInfo(Sprite(waiting ? "waiting_text" : "loading_text"), true);
    CSprite *part = m_layout ? m_layout->FindPartById(1) : nullptr;
    if (part != nullptr && m_text->GetParent() != part)
        m_text->SetParent(part);
    m_text->SetPosition(-15.0f, m_text->GetPosition().y);

    // Measured after the sprite change, so the dots follow the width of the new text.
    const float textHalfWidth = m_text->GetScaledWidth() * 0.5f;
    const float textHalfHeight = m_text->GetScaledHeight() * 0.5f;
    const float shift = waiting ? 2.0f : 3.0f;
    for (int i = 1; i <= 3; ++i)
    {
        auto *dot = new CSprite(Sprite(waiting ? "waiting_dot" : "loading_dot"));
        const float dotHalfWidth = dot->GetScaledWidth() * 0.5f;
        const float dotHalfHeight = dot->GetScaledHeight() * 0.5f;
        // With a text of half-width 50 and half-height 10 and dots of half-size 3, the loading
        // dots land at x 55, 63 and 71, y 6.
        dot->SetPosition(std::round(textHalfWidth - shift + static_cast<float>(i) * (dotHalfWidth + 5.0f)),
                         std::round(textHalfHeight - 1.0f - dotHalfHeight));
        m_text->AddChild(dot);
    }
}

void CTransitionScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_layout && m_layout->GetAnimation() != nullptr)
        m_layout->GetAnimation()->PlayTo(kRestSeconds);
}

void CTransitionScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    if (m_layout)
        m_layout->DeleteChildren();
    // The wheel and the text were freed with the layout's children, so both pointers are cleared
    // along with it.
    m_layout.reset();
    m_wheel = nullptr;
    m_text = nullptr;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CTransitionScreen::Draw()
{
    if (m_layout)
        m_layout->Render(true);
}

bool CTransitionScreen::IsTargetRunning() const
{
    CBaseScreen *parent = GetParent();
    if (parent == nullptr)
        return false;
    // Looks at direct children only, and compares pointers before touching the target, which may
    // have been deleted already.
    for (CBaseScreen *child : parent->GetChildren())
        if (child == m_data.target)
            return child->GetState() == eState_Running;
    // Gone already (closed by someone else): nothing more to wait for.
    return true;
}

void CTransitionScreen::OpenTarget()
{
    CBaseScreen *parent = GetParent();
    if (m_data.target == nullptr || parent == nullptr)
        return;
    std::vector<CBaseScreen *> keep = {this};
    keep.push_back(m_pScreenManager != nullptr ? m_pScreenManager->FindChildScreen(kLoadingKeepsDebugScreen) : nullptr);
    // Closing comes before adding: the target is not in the keep list and would otherwise be
    // closed with the rest.
    if (m_data.closeOthers)
        parent->CloseChildrenExcept(keep);
    // From here the destructor leaves the target and its data alone.
    m_targetAdded = true;
    parent->AddScreen(m_data.target, m_data.targetData, static_cast<uint32_t>(m_data.addFlags), m_data.priority);
    ClearFlags(eFlag_BlocksProcessing);
}

void CTransitionScreen::PhaseStep(float dt)
{
    // Process checks m_layout before calling, so it is not tested here.
    CAnimationSystem *animation = m_layout->GetAnimation();
    switch (m_phase)
    {
    case 0:
        for (uint32_t i = 0; i < m_layout->GetPartCount(); ++i)
            if (auto *nested = dynamic_cast<CCompoundSprite *>(m_layout->GetPart(i)))
                if (nested->GetAnimation() != nullptr)
                    nested->GetAnimation()->Stop();
        m_phase = 1;
        break;
    case 1:
        m_phase = 2;
        break;
    case 2:
        // The first call only adds its frame time and the next one moves on: at 0.016 s a frame,
        // loading starts on the second call. A frame of zero length does not count.
        if (m_phaseTimer > 0.0f)
        {
            m_phase = 3;
            m_phaseTimer = 0.0f;
            if (m_data.loader != nullptr)
                m_data.loader->StartLoading();
        }
        else
        {
            m_phaseTimer += dt;
        }
        break;
    case 3:
        // Time counts while the loader works, so kLoadingSeconds is a minimum, not an extra wait:
        // a slower loader opens the target as soon as it is done.
        m_phaseTimer += dt;
        if (m_data.loader != nullptr && !m_data.loader->IsLoaded())
            break;
        if (m_phaseTimer >= kLoadingSeconds)
        {
            m_phase = 4;
            OpenTarget();
        }
        break;
    case 4:
        if (m_data.target != nullptr && !IsTargetRunning())
            break;
        if (m_data.loader != nullptr && !m_data.loader->IsReadyToReveal())
            break;
        m_phase = 5;
        // The animation is running again, so phase 5 is not reached until it has stopped at its
        // end.
        if (animation != nullptr)
            animation->PlayToEnd(false);
        break;
    case 5:
        // The screen may still be processed before it is removed; the flag keeps the loader from
        // being told twice.
        if (m_closing)
            break;
        m_closing = true;
        MarkForClose(this);
        if (m_data.loader != nullptr)
            m_data.loader->OnTransitionEnded();
        // Process calls Update on any loader still set, so clearing the pointer ends its use here.
        m_data.loader = nullptr;
        break;
    default:
        break;
    }
}

void CTransitionScreen::Process(const GameTime &time)
{
    const float dt = time.elapsed;
    // A frame longer than kLongFrameSeconds is skipped whole, so one long stall neither jumps the
    // animation nor counts towards the phase timers.
    if (!m_layout || dt > kLongFrameSeconds)
        return;
    // Runs before the state check, so an animation that stops in this frame advances the phase in
    // the same frame.
    m_layout->Process(dt);
    if (m_data.loader != nullptr)
        m_data.loader->Update(time);
    CAnimationSystem *animation = m_layout->GetAnimation();
    if (animation == nullptr || animation->GetState() == CAnimationSystem::eState_Stopped)
        PhaseStep(dt);

    if (m_wheel != nullptr)
    {
        const float t = animation != nullptr ? animation->GetTime() : kRestSeconds;
        // Full at kRestSeconds and zero from 0.05 s away on either side: 0.025 s away gives 0.5.
        // Without an animation, t equals kRestSeconds and the wheel is fully visible.
        const float alpha = 1.0f - std::clamp(std::fabs(t - kRestSeconds) / kWheelFadeSeconds, 0.0f, 1.0f);
        m_wheel->SetAlphaF(alpha, CSprite::kAllCorners);
        m_wheel->Process(dt);
    }
}
