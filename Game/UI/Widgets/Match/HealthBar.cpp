/*
 * Draws a side's remaining lives as a bar with a number. The constructor hangs the fill, the
 * highlight and the count under one frame sprite, with the fill quad inside a scaled bar whose x
 * scale is the share of lives left. Process reads the lives from the side's profile, hands the bar
 * a new target scale and mixes the fill's colour from the remaining flash time. An escape event
 * only sets that flash time; the colour follows on the next Process.
 */
#include "Game/UI/Widgets/Match/HealthBar.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/Lightning.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr CRGBA kBarGreen(0, 221, 0, 255);
constexpr CRGBA kBarRed(233, 0, 0, 255);
constexpr CRGBA kLivesColour(137, 233, 12, 255);

SSpriteInfo *BarSprite(CGameSystemPointers *side, const char *name)
{
    // A missing side or texture manager gives a null sprite info, which the callers pass straight
    // on.
    return side != nullptr && side->m_pTextureManager != nullptr ? side->m_pTextureManager->GetSpriteInfoPtr("in_game_hud", name)
                                                                 : nullptr;
}
} // namespace

CScaledBar::~CScaledBar()
{
    DeleteChildren();
}

void CScaledBar::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    const float scale = GetScale().x;
    if (scale == m_targetScale)
        return;
    // Growth stops at the target, and the same test makes a drop immediate. At rate 0.5 and dt
    // 0.1, scale 0.4 with target 0.8 becomes 0.45; with target 0.2 the grown 0.45 is already past
    // it, so the scale is set to 0.2.
    const float grown = scale + m_growthRate * dt;
    SetScaleX(grown > m_targetScale ? m_targetScale : grown);
}

CHealthBar::CHealthBar(CGameSystemPointers *side, std::int32_t layout, float fillWidth, float maximumLives)
    : m_side(side), m_maximumLives(maximumLives)
{
    auto *frame = new CSprite(BarSprite(side, "energy_bar_bg"));
    AddChild(frame);
    const CVec2 frameSize = frame->GetScaledSize();
    SetSize(frameSize.x, frameSize.y);
    const float edge = frame->GetScale().x * frame->GetHalfWidth();

    m_fillBar = new CScaledBar(0.5f);
    // Target and scale both start at 0, so the bar fills up from empty at 0.5 per second: a full
    // one takes two seconds.
    m_fillBar->m_targetScale = 0.0f;
    m_fillBar->SetScaleX(0.0f);
    // The bar's origin sits on the frame's outer edge and the quad is aligned to that same side,
    // so scaling x moves only the inner end of the fill.
    m_fillBar->SetX(layout == 1 ? -edge : edge);
    frame->AddChild(m_fillBar);

    m_fillQuad = new CColouredQuad(0.0f, 0.0f, fillWidth, frame->GetScaledHeight() - 4.0f);
    // The layout number is cast directly to the alignment, so its values must stay in step with
    // the enum.
    m_fillQuad->SetAlignment(static_cast<SPRITE_ALIGNMENT>(layout), SPRITE_ALIGNMENT_CENTRE);
    m_fillQuad->SetColour(kBarGreen, 4);
    m_fillBar->AddChild(m_fillQuad);

    frame->AddChild(new CSprite(BarSprite(side, "energy_bar_highlight")));

    const CGameProfile *profile = side != nullptr ? side->m_pGameProfile : nullptr;
    const boost::shared_ptr<CFont> font =
        NHudText::Font(side != nullptr ? side->m_pFontManager : nullptr, "verodizu_22_black_stroke");
    m_livesText = new CTextObject(font, NHudText::Number(profile != nullptr ? profile->m_lives : 0));
    m_livesText->SetAlignment(static_cast<SPRITE_ALIGNMENT>(layout), SPRITE_ALIGNMENT_CENTRE);
    // The count sits 7 units inside the edge, rounded to a whole position.
    m_livesText->SetPosition(std::round(layout == 1 ? 7.0f - edge : edge - 7.0f), 0.0f);
    m_livesText->SetColour(kLivesColour);
    frame->AddChild(m_livesText);

    CObserver<CZorbEscapedEvent>::Subscribe(side != nullptr ? side->m_pEventManager : nullptr);
}

CHealthBar::~CHealthBar()
{
    DeleteChildren();
}

void CHealthBar::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    const CGameProfile *profile = m_side != nullptr ? m_side->m_pGameProfile : nullptr;
    const std::int32_t lives = profile != nullptr ? profile->m_lives : 0;
    m_livesText->SetText(NHudText::Lives(lives));
    m_livesText->SetColour(kLivesColour);
    // A maximum of 0 or less gives an empty bar instead of a division by zero. Lives above the
    // maximum still give 1, and negative lives give 0.
    const float fill = m_maximumLives > 0.0f ? std::clamp(static_cast<float>(lives) / m_maximumLives, 0.0f, 1.0f) : 0.0f;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const bool tablet = metrics != nullptr && metrics->deviceClass == SScreenMetrics::kDeviceTablet;
    m_fillBar->m_targetScale = fill * (tablet ? 1.05f : 1.0f);
    // ProcessAll of this class runs Process alone, so the fill's subtree has to be stepped by hand
    // here. The target is set first so that a loss of lives shows in the same step.
    m_fillBar->ProcessAll(dt);
    m_flashTime = std::max(m_flashTime - dt, 0.0f);
    // f runs from 1 (red) to 0 (green). With 0.1 s of the 0.2 s left it is 0.5, and the red
    // channel is 233 * 0.5 / 255, about 0.46.
    const float f = m_flashTime / kFlashSeconds;
    auto channel = [f](std::uint8_t green, std::uint8_t red) {
        return (static_cast<float>(green) + (static_cast<float>(red) - static_cast<float>(green)) * f) / 255.0f;
    };
    m_fillQuad->SetColourF(channel(kBarGreen.r, kBarRed.r), channel(kBarGreen.g, kBarRed.g),
                           channel(kBarGreen.b, kBarRed.b), 1.0f, 4);
}

void CHealthBar::HandleEvent(CZorbEscapedEvent *, bool &)
{
    const CGameProfile *profile = m_side != nullptr ? m_side->m_pGameProfile : nullptr;
    // Escapes after the end of the match do not flash. Before it, another escape restarts the
    // flash at full length and does not add to it.
    if (profile != nullptr && profile->m_matchEnded)
        return;
    m_flashTime = kFlashSeconds;
}

void CHealthBar::AddLightning()
{
    SSpriteInfo *bolt = BarSprite(m_side, "energy_bar_lightning");
    const CVec3 at = m_fillBar->GetAccumulatedPosition();
    const float width = m_fillQuad->GetScaledWidth();
    const bool right = m_side != nullptr && m_side->m_pGameProfile != nullptr && m_side->m_pGameProfile->m_sideIndex == 1;
    // The end point is worked out once from the bar's present accumulated position and quad width,
    // so the bar must be in its place before this is called.
    const CVec2 end = right ? CVec2(at.x - width, at.y - 1.0f) : CVec2(at.x + width, at.y + 1.0f);
    struct SBolt
    {
        std::uint32_t segments;
        float jitter;
        float interval;
        float width;
    };
    for (const SBolt &shape : {SBolt {30, 0.5f, 0.2f, 5.0f}, SBolt {50, 1.0f, 0.15f, 4.0f}})
    {
        auto *lightning = new CLightning(bolt, shape.segments, shape.jitter, shape.interval, shape.width);
        lightning->SetPosition(0.0f, 1.0f);
        lightning->m_target = end;
        m_fillBar->AddChild(lightning);
        lightning->Rebuild();
        lightning->SetAlpha(0.5f);
    }
}
