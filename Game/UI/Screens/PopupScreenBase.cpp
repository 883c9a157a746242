/*
 * Runs the shared life of a popup as a small state machine around m_slide, where 1 is a full
 * screen below and 0 is in place. Activate starts the opening, Process times the states and turns
 * m_slide into the root's position and the backdrop's alpha, and SetPopupState(ePopup_Closing)
 * begins the way out, which ends in MarkForClose. Init must come first, since it makes the
 * transition and the two drawn objects that Uninit releases.
 */
#include "Game/UI/Screens/PopupScreenBase.h"

#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Input/Input.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>

namespace
{
constexpr float kPopupReferenceAspect = 16.0f / 9.0f;
}

CPopupScreenBase::CPopupScreenBase(const std::string &name, CGameSystemPointers *bundle)
    : CZorbsBaseScreen(name, bundle)
{
}

CPopupScreenBase::~CPopupScreenBase()
{
    // The root is already null when Uninit has run; otherwise its children are detached before the
    // root itself goes.
    if (m_contentRoot)
        m_contentRoot->DeleteChildren();
}

void CPopupScreenBase::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
}

void CPopupScreenBase::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);

    m_contentRoot = std::make_unique<CBasePositionableObject>();
    // The unique_ptr owns the root, so the tree must not own it as well.
    m_contentRoot->SetOwnedByTree(false);
    // Matches m_slide at 1: with a height of 600 the root starts at y 900, one screen below its
    // place at 300.
    m_contentRoot->SetPosition(width * 0.5f, height * 1.5f);

    if (m_pTransitions != nullptr)
        m_slideTransition = m_pTransitions->CreateTransition(0, true);

    // Takes the wider of a 16:9 picture and the full screen: at height 900 the backdrop is at
    // least 1600 wide.
    const float backdropWidth =
        std::max(kPopupReferenceAspect * height, static_cast<float>(metrics->fullLogicalWidth));
    m_backdrop = std::make_unique<CColouredQuad>(width * 0.5f, height * 0.5f, backdropWidth, height);
    m_backdrop->SetOwnedByTree(false);
    m_backdrop->SetColourRGBA(0, 0, 0, 0, CColouredQuad::kAllCorners);
}

void CPopupScreenBase::Uninit()
{
    CZorbsBaseScreen::Uninit();
    if (m_pTransitions != nullptr && m_slideTransition >= 0)
        m_pTransitions->DeleteTransition(m_slideTransition);
    // With the id back at -1, a later Uninit or ResetSlide leaves the deleted transition alone.
    m_slideTransition = -1;
    // A touch that began on the popup must not reach the screen below as a new press.
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    if (m_contentRoot)
        m_contentRoot->DeleteChildren();
    m_contentRoot.reset();
    m_backdrop.reset();
}

void CPopupScreenBase::Activate()
{
    CZorbsBaseScreen::Activate();
    SetPopupState(ePopup_Opening);
    m_stateTime = 0.0f;
}

void CPopupScreenBase::ResetSlide(float from, float to)
{
    if (m_pTransitions != nullptr && m_slideTransition >= 0)
        m_pTransitions->ResetTransition(m_slideTransition, eTransition_QuadIn, 0, true, from, to, kSlideSeconds);
}

void CPopupScreenBase::SetPopupState(int state)
{
    switch (state)
    {
    case ePopup_Closing:
        // A repeated request would restart the slide and its timer and so put off the close.
        if (m_popupState == ePopup_Closing)
            return;
        ResetSlide(0.0f, 1.0f);
        break;
    case ePopup_Opening:
        ResetSlide(1.0f, 0.0f);
        break;
    // Sets the end value directly, so the popup gets into place even when there is no transition
    // to move it.
    case ePopup_Open:
        m_slide = 0.0f;
        break;
    case ePopup_Hidden:
        m_slide = 1.0f;
        break;
    default:
        break;
    }
    m_popupState = state;
    m_stateTime = 0.0f;
}

void CPopupScreenBase::Process(const GameTime &time)
{
    m_stateTime += static_cast<float>(time.elapsed);
    if (m_popupState == ePopup_Closing && m_stateTime > kSlideSeconds)
    {
        SetPopupState(ePopup_Hidden);
        MarkForClose(this);
    }
    else if (m_popupState == ePopup_Opening && m_stateTime > kOpeningSeconds)
        SetPopupState(ePopup_Open);

    // Read while running and in the step that ends the run (which carries the end value).
    if (m_pTransitions != nullptr && m_slideTransition >= 0 &&
        (m_pTransitions->IsActive(m_slideTransition) || m_pTransitions->IsEnding(m_slideTransition)))
        m_slide = m_pTransitions->GetValue(m_slideTransition);

    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // At m_slide 0.25 the default 100 gives alpha 75; at 1 it gives 0.
    if (m_backdrop)
        m_backdrop->SetAlpha(static_cast<uint8_t>(static_cast<int>(m_fullDimAlpha * (1.0f - m_slide))),
                             CColouredQuad::kAllCorners);
    if (m_contentRoot)
        m_contentRoot->SetPosition(width * 0.5f, height * 0.5f + m_slide * height);
}

void CPopupScreenBase::HandleInput(const GameTime &) {}

void CPopupScreenBase::Draw()
{
    if (m_backdropShown && m_backdrop)
        m_backdrop->Render(true);
    if (m_contentRoot)
        m_contentRoot->Render(true);
}
