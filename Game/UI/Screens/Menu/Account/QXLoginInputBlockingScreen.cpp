/*
 * Runs a small timed sequence over two black quads that hang from one scaled root. Init places the
 * quads and starts listening for the login result; Process counts m_timer down and turns it into
 * the root's scale. LoginCompleted and CloseWithoutLogin only set m_closing and rewind m_timer, so
 * the same Process also plays the exit. Both the end of that exit and the time-out go through
 * Finish, after which m_finished keeps Process idle.
 */
#include "Game/UI/Screens/Menu/Account/QXLoginInputBlockingScreen.h"

#include "Game/Profile/Settings.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Input/Input.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>

namespace
{
constexpr float kBlockerReferenceAspect = 16.0f / 9.0f;
}

CQXLoginInputBlockingScreen::CQXLoginInputBlockingScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    // The root is a member, so the object tree must not delete it.
    m_root.SetOwnedByTree(false);
}

CQXLoginInputBlockingScreen::~CQXLoginInputBlockingScreen()
{
    CObserver<LoginCompleted>::Subscribe(nullptr);
    m_root.DeleteChildren();
}

void CQXLoginInputBlockingScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // Without a record the member defaults stay: centre 0, edge 0.5.
    if (const auto *shade = dynamic_cast<const CBlockingScreenData *>(data))
    {
        m_centreAlpha = std::clamp(shade->fCentreAlpha, 0.0f, 1.0f);
        m_edgeAlpha = std::clamp(shade->fEdgeAlpha, 0.0f, 1.0f);
    }
    CObserver<LoginCompleted>::Subscribe(m_pEventManager);

    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    m_root.SetPosition(width * 0.5f, height * 0.5f);
    m_root.SetScale(kStartScale, kStartScale);
    // At least 16:9 for the height: a height of 320 gives about 569, unless the full display is
    // wider.
    const float shadeWidth = std::max(kBlockerReferenceAspect * height, static_cast<float>(metrics->fullLogicalWidth));
    m_upper = new CColouredQuad(0.0f, -height * 0.5f, shadeWidth, height * 0.5f);
    m_upper->SetVerticalAlignment(SPRITE_ALIGNMENT_TOP);
    m_lower = new CColouredQuad(0.0f, height * 0.5f, shadeWidth, height * 0.5f);
    m_lower->SetVerticalAlignment(SPRITE_ALIGNMENT_BOTTOM);
    for (CColouredQuad *shade : {m_upper, m_lower})
    {
        shade->SetColourF(0.0f, 0.0f, 0.0f, m_centreAlpha, CColouredQuad::kAllCorners);
        m_root.AddChild(shade);
    }
    // Only the outer corners get the edge alpha; the inner ones keep the centre alpha, so each
    // quad fades towards the middle, where the two meet.
    m_upper->SetAlphaF(m_edgeAlpha, 0);
    m_upper->SetAlphaF(m_edgeAlpha, 1);
    m_lower->SetAlphaF(m_edgeAlpha, 3);
    m_lower->SetAlphaF(m_edgeAlpha, 2);
}

void CQXLoginInputBlockingScreen::Uninit()
{
    CObserver<LoginCompleted>::Subscribe(nullptr);
    m_root.DeleteChildren();
    m_upper = nullptr;
    m_lower = nullptr;
    CZorbsBaseScreen::Uninit();
}

void CQXLoginInputBlockingScreen::Process(const GameTime &time)
{
    if (m_finished)
        return;
    const float dt = static_cast<float>(time.elapsed);
    m_timer -= dt;
    if (!m_closing)
    {
        // Counted only while not closing, so a login result switches the time-out off. The
        // time-out ends the screen without the closing move.
        m_openFor += dt;
        const float limit = NProfile::SSettings::LoginBlockTimeout();
        if (m_openFor >= limit)
        {
            QX_PRINT("The login input block closes after %.1f s without a login result", static_cast<double>(limit));
            Finish();
            return;
        }
    }
    // x goes from 0 to 1 over the last half second of m_timer. Opening scales 3, 1.5, 1 at x = 0,
    // 0.5, 1; closing scales 1, 2.5, 3. With 2 s on the timer the clamp holds x at 0, so the
    // shades rest at scale 1 for 1.5 s first.
    const float x = (kOpeningSeconds - std::clamp(m_timer, 0.0f, kOpeningSeconds)) * 2.0f;
    const float scale = m_closing ? -2.0f * x * x + 4.0f * x + 1.0f : 2.0f * x * x - 4.0f * x + 3.0f;
    m_root.SetScale(scale, scale);
    if (m_closing && m_timer < 0.0f)
        Finish();
}

void CQXLoginInputBlockingScreen::Finish()
{
    m_finished = true;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    MarkForClose(this);
}

void CQXLoginInputBlockingScreen::Draw()
{
    m_root.Render(true);
}

void CQXLoginInputBlockingScreen::HandleEvent(LoginCompleted *, bool &)
{
    m_closing = true;
    m_timer = kClosingSeconds;
}

void CQXLoginInputBlockingScreen::CloseWithoutLogin()
{
    // A closing move already in its last half second runs on, as a rewind would make the shades
    // jump back. A longer wait, say 1.2 s left, is cut to 0.5 s.
    if (m_closing && m_timer <= kOpeningSeconds)
        return;
    m_closing = true;
    m_timer = kOpeningSeconds;
}

bool CQXLoginInputBlockingScreen::CloseOpenBlocker(CBaseScreen *parent)
{
    if (parent == nullptr)
        return false;
    // The cast gives null both for no such child and for a child of another type.
    auto *blocker = dynamic_cast<CQXLoginInputBlockingScreen *>(parent->FindChildScreen(kName));
    if (blocker == nullptr)
        return false;
    blocker->CloseWithoutLogin();
    return true;
}
