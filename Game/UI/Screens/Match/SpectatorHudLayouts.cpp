/*
 * Builds the header and the backdrop of the spectator HUD for a phone and a tablet layout. Both
 * header methods pass their own table of offsets to one shared builder, which hangs the texts
 * below a container and hands the pointers back through the screen's fields. The two backdrop
 * methods measure the width left beside the board, pick frames by championship index and spread
 * the sprites over the root and the background layer. The tablet also keeps a mirrored copy of one
 * frame, which has to outlive the sprite that draws it.
 */
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/UI/Widgets/HudLayoutPieces.h"
#include "Game/UI/Screens/Match/SpectatorHudScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>

namespace
{
constexpr const char *kSpectatorLayoutHeaderFont = "verodizu_22_black_stroke";
const CRGBA kSpectatorLayoutHeaderFirstColour(255, 230, 120, 255);
const CRGBA kSpectatorLayoutHeaderSecondColour(235, 240, 255, 255);

// One layout's numbers for the shared header builder. The positions are relative to the header
// container, which sits at the middle of the screen's top edge.
struct SSpectatorLayoutHeaderValues
{
    const char *layout;
    // Added to the round label's scaled height before the sum is rounded, so the label's y follows
    // its font size.
    float roundOffset;
    CVec2 clock;
    float hourglassScale;
    CVec2 length;
    // Extra y for the round label, the clock and the length, in that order, applied only when the
    // lozenge is shown. On the tablet the clock then moves from 26 to 42 and the length from 44 to
    // 56.
    std::array<float, 3> lozengeDrop;
};

constexpr SSpectatorLayoutHeaderValues kSpectatorLayoutTabletHeader = {"vorn_tv_ingame_header_tablet.json", 4.0f, {-13.0f, 26.0f}, 0.8f,
                                         {0.0f, 44.0f}, {17.0f, 16.0f, 12.0f}};
constexpr SSpectatorLayoutHeaderValues kSpectatorLayoutPhoneHeader = {"vorn_tv_ingame_header.json", 2.0f, {-13.0f, 25.0f}, 1.0f,
                                        {0.0f, 40.0f}, {19.5f, 17.5f, 16.0f}};

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
float SpectatorLayoutRoundHalfUp(float value)
{
    return std::floor(value + 0.5f);
}

// The copy mirrored left-right or top-bottom: texture coordinates swapped across the frame, offsets negated.
std::unique_ptr<SSpriteInfo> SpectatorLayoutMirroredCopy(const SSpriteInfo &source, bool horizontal)
{
    auto copy = std::make_unique<SSpriteInfo>(source);
    // The copy has to show its own flipped coordinates, so it must not carry over the source's
    // replacement.
    copy->replacement = nullptr;
    // Reflects each value within the range the set itself spans: with values from 0.25 to 0.5,
    // 0.25 becomes 0.5 and 0.3 becomes 0.45. The frame thus keeps its place in the texture.
    const auto flip = [horizontal](std::vector<CVec2> &uvs) {
        // The first element seeds the range below, so an empty set has to leave here.
        if (uvs.empty())
            return;
        float low = horizontal ? uvs[0].x : uvs[0].y;
        float high = low;
        for (const CVec2 &uv : uvs)
        {
            low = std::min(low, horizontal ? uv.x : uv.y);
            high = std::max(high, horizontal ? uv.x : uv.y);
        }
        for (CVec2 &uv : uvs)
            (horizontal ? uv.x : uv.y) = low + high - (horizontal ? uv.x : uv.y);
    };
    // The corners and uvs are copied to vectors so that the same lambda serves them and vertexUVs.
    // Each set is flipped within its own range.
    std::vector<CVec2> corners(std::begin(copy->corners), std::end(copy->corners));
    std::vector<CVec2> uvs(std::begin(copy->uvs), std::end(copy->uvs));
    flip(corners);
    flip(uvs);
    flip(copy->vertexUVs);
    std::copy(corners.begin(), corners.end(), std::begin(copy->corners));
    std::copy(uvs.begin(), uvs.end(), std::begin(copy->uvs));
    if (horizontal)
        copy->trimOffsetX = -copy->trimOffsetX;
    else
        copy->trimOffsetY = -copy->trimOffsetY;
    return copy;
}

// A stage outside 0 to 2 gives an empty string, so the header's stage text is then blank.
std::string SSpectatorLayouttageName(std::int32_t stage)
{
    switch (stage)
    {
    case 0:
        return "QUALIFIER";
    case 1:
        return "SEMI FINAL";
    case 2:
        return "FINAL";
    default:
        return {};
    }
}
} // namespace

// Both layouts' header: the container from the layout file, the round label, the clock with its hourglass, the
// length and, for an open-tournament match, its lozenge with the open's name and stage.
static void SpectatorLayoutBuildHeader(CSpectatorHudScreen &hud, const SSpectatorLayoutHeaderValues &values, CTextureManager *textures,
                        CBasePositionableObject *&container, CTextObject *&round, CTextObject *&clock,
                        CTextObject *&length, const std::function<CTextObject *(const std::string &)> &makeText)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    SCompoundSprite *definition =
        textures != nullptr ? textures->LoadCompound(CSpectatorHudScreen::kLayoutFolder, values.layout) : nullptr;
    CBasePositionableObject *header = nullptr;
    // Without a texture manager or a loadable layout file, a plain object takes the same position,
    // so the texts below always have a parent.
    if (definition != nullptr)
        header = new CCompoundSprite(CVec2(static_cast<float>(metrics->logicalWidth / 2), 0.0f), definition, nullptr);
    else
    {
        header = new CBasePositionableObject();
        header->SetPosition(static_cast<float>(metrics->logicalWidth / 2), 0.0f);
    }
    hud.GetRoot()->AddChild(header);
    // The four references are the screen's own fields. They are all set before the first early
    // return, so a match without a lozenge still leaves them filled.
    container = header;
    round = makeText("Round 1");
    header->AddChild(round);
    // The next line reads the label's height, so the vertices are brought up to date first.
    round->RefreshVertices();
    round->SetPosition(0.0f, SpectatorLayoutRoundHalfUp(round->GetHeight() * round->GetScale().y + values.roundOffset));
    round->SetColour(kSpectatorLayoutHeaderFirstColour);
    clock = makeText("01:14");
    clock->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    clock->SetPosition(values.clock.x, values.clock.y);
    clock->SetColour(kSpectatorLayoutHeaderSecondColour);
    header->AddChild(clock);
    if (textures != nullptr)
    {
        auto *hourglass = new CSprite(textures->GetSpriteInfoPtr(CSpectatorHudScreen::kSheet, "hourglass_icon"));
        hourglass->SetScale(values.hourglassScale, values.hourglassScale);
        // The icon is a child of the clock text and sits to the left of its origin. It therefore
        // follows the clock when the lozenge pushes that down.
        hourglass->SetPosition(-1.0f - hourglass->GetWidth() * hourglass->GetScale().x, 0.0f);
        clock->AddChild(hourglass);
    }
    length = makeText("[01:14]");
    length->SetPosition(values.length.x, values.length.y);
    header->AddChild(length);
    const SGameScreenPacket *packet = hud.GetPacket();
    // Leaving here, or below for want of a lozenge frame, keeps the header at its undropped
    // positions.
    if (packet == nullptr || !packet->tournament.open.IsValid())
        return;
    SSpriteInfo *lozenge = NHud::GetOpenLozenge(textures, hud.GetChampionshipIndex(), true);
    if (lozenge == nullptr)
        return;
    auto *part = new CSprite(lozenge);
    part->SetPosition(0.0f, 11.0f);
    header->AddChild(part);
    std::string openName = packet->tournament.open.openDisplayName;
    // The lambda takes an unsigned char because std::toupper is undefined for negative values,
    // which a plain char may hold for non-ASCII bytes.
    std::transform(openName.begin(), openName.end(), openName.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    CTextObject *name = makeText(openName);
    name->SetPosition(0.0f, 6.5f);
    name->SetScale(0.8f, 0.75f);
    header->AddChild(name);
    CTextObject *stage = makeText(SSpectatorLayouttageName(packet->tournament.open.stage));
    stage->SetPosition(0.0f, 15.5f);
    stage->SetScale(0.8f, 0.75f);
    header->AddChild(stage);
    // The drops are added to the positions set above, so this must run once per header. On the
    // phone the length ends at 40 + 16 = 56.
    round->SetY(round->GetPosition().y + values.lozengeDrop[0]);
    clock->SetY(clock->GetPosition().y + values.lozengeDrop[1]);
    length->SetY(length->GetPosition().y + values.lozengeDrop[2]);
}

void CSpectatorHudScreen_Phone::SetupHeader()
{
    SpectatorLayoutBuildHeader(*this, kSpectatorLayoutPhoneHeader, m_pTextureManager, m_headerContainer, m_roundLabel, m_clockLabel, m_lengthLabel,
                [this](const std::string &text) { return MakeText(text, kSpectatorLayoutHeaderFont); });
}

void CSpectatorHudScreen_Phone::SetupBackground(float y)
{
    if (m_pTextureManager == nullptr)
        return;
    const std::array<float, 4> &board = GetBoard();
    const float mid = (board[0] + board[1]) / 2.0f;
    const SScreenMetrics *metrics = GetScreenMetrics();
    // Width left over beside the board, cut to whole units: a screen 480 wide with the board from
    // 80 to 400 leaves 480 + 80 - 400 = 160.
    const auto free = static_cast<std::int32_t>(static_cast<float>(metrics->logicalWidth) + board[0] - board[1]);
    const std::int32_t index = GetChampionshipIndex();
    const bool custom = UsesCustomHud();
    SSpriteInfo *centre = NHud::GetHUDCenterStrip(m_pTextureManager, index, custom);
    if (centre != nullptr)
    {
        auto *strip = new CSprite(centre);
        strip->SetPosition(SpectatorLayoutRoundHalfUp(mid), SpectatorLayoutRoundHalfUp(y));
        GetRoot()->AddChild(strip);
    }
    const CGameRules *rules = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameRules : nullptr;
    SSpriteInfo *side = nullptr;
    // With cards, or on a phone that is not widescreen, the side frame is used whenever at least
    // one unit is free. Missing system pointers or rules count as playing without cards.
    if ((rules != nullptr && rules->m_values.useCards) || !IsWidescreenPhone())
    {
        if (free < 1)
            return;
        side = NHud::GetHUDSideBG(m_pTextureManager, index, custom);
    }
    else
    {
        // The centre strip doubles as the side piece unless twice its width falls short of the
        // free width. With 160 free, a width of 70 gives 140 and switches to the side frame, while
        // 90 gives 180 and keeps the strip. Without a strip there are no side pieces either.
        side = centre;
        if (centre != nullptr && 2.0f * centre->width < static_cast<float>(free))
            side = NHud::GetHUDSideBG(m_pTextureManager, index, custom);
    }
    if (side == nullptr)
        return;
    auto *left = new CSprite(side);
    // The right-aligned left piece and the left-aligned right piece meet the board at its two
    // edges and extend away from it.
    left->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    left->SetPosition(board[0], y);
    auto *right = new CSprite(side);
    right->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    right->SetPosition(board[1], y);
    GetBackgroundLayer()->AddChild(left);
    GetBackgroundLayer()->AddChild(right);
    // Runs last because it adjusts pieces that already have their frame, alignment and position.
    WidenSidePieces(left, right, board[0], board[1], board[2], board[3]);
}

CSpectatorHudScreen_Tablet::CSpectatorHudScreen_Tablet(CGameSystemPointers *bundle) : CSpectatorHudScreen(bundle) {}

// Members are destroyed after this body but before the base class, so leaving the children to the
// base would let a sprite hold a pointer to a frame already freed.
CSpectatorHudScreen_Tablet::~CSpectatorHudScreen_Tablet()
{
    // The parts that draw the mirrored copy go before it.
    GetRoot()->DeleteChildren();
}

void CSpectatorHudScreen_Tablet::SetupHeader()
{
    SpectatorLayoutBuildHeader(*this, kSpectatorLayoutTabletHeader, m_pTextureManager, m_headerContainer, m_roundLabel, m_clockLabel, m_lengthLabel,
                [this](const std::string &text) { return MakeText(text, kSpectatorLayoutHeaderFont); });
}

void CSpectatorHudScreen_Tablet::SetupBackground(float y)
{
    if (m_pTextureManager == nullptr)
        return;
    const std::array<float, 4> &board = GetBoard();
    const float mid = (board[0] + board[1]) / 2.0f;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float h = static_cast<float>(metrics->logicalHeight);
    const auto free = static_cast<std::int32_t>(static_cast<float>(metrics->logicalWidth) + board[0] - board[1]);
    const std::int32_t c = GetChampionshipIndex();
    const bool custom = UsesCustomHud();
    SSpriteInfo *centre = NHud::GetHUDCenterStrip(m_pTextureManager, c, custom);
    SSpriteInfo *lower = NHud::GetHUDLowerBG(m_pTextureManager, c, custom);
    // Both frames are needed from here on, so if either is missing nothing is added at all, not
    // even the strip.
    if (centre == nullptr || lower == nullptr)
        return;
    auto *strip = new CSprite(centre);
    strip->SetPosition(SpectatorLayoutRoundHalfUp(mid), SpectatorLayoutRoundHalfUp(y));
    GetBackgroundLayer()->AddChild(strip);
    // The same width test as on the phone, with the lower frame as the wider choice. The end of
    // the method depends on which one was taken.
    SSpriteInfo *sideSprite = 2.0f * centre->width < static_cast<float>(free) ? lower : centre;
    auto *left = new CSprite(sideSprite);
    // Each side piece is shifted one unit towards the board. With the board's left edge at 80, a
    // width of 30 and a scale of 1, x is 80 - 30 + 1 = 51.
    left->SetPosition(board[0] - left->GetWidth() * left->GetScale().x + 1.0f, y);
    auto *right = new CSprite(sideSprite);
    right->SetPosition(board[1] + right->GetWidth() * right->GetScale().x - 1.0f, y);
    GetRoot()->AddChild(left);
    GetRoot()->AddChild(right);
    sideParts = {left, right};
    // The mirror axis depends on the index because the pieces are turned by 90 degrees for an
    // index of 0 or more: a top-bottom flip then appears as left-right on screen. Assigning again
    // frees the previous copy, so a sprite still drawing that one has to be gone by then.
    m_mirroredLower = SpectatorLayoutMirroredCopy(*lower, c < 0);
    auto *b1 = new CSprite(lower);
    auto *b2 = new CSprite(m_mirroredLower.get());
    for (CSprite *part : {b1, b2})
    {
        part->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        GetBackgroundLayer()->AddChild(part);
    }
    b1->SetPosition(0.0f, h);
    b2->SetPosition(SpectatorLayoutRoundHalfUp(b1->GetWidth() * b1->GetScale().x), h);
    // Championship frames lie on their side along the bottom, which replaces the alignment set in
    // the loop above.
    if (c >= 0)
    {
        for (CSprite *part : {b1, b2})
        {
            part->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
            part->SetAngle(90.0f);
        }
        // After the quarter turn the frame's height runs along the screen's x axis, so it replaces
        // the width as the offset of the second piece.
        b2->SetX(SpectatorLayoutRoundHalfUp(b1->GetHeight() * b1->GetScale().y));
    }
    bottomParts = {b1, b2};
    // A centre strip used at the sides is already in place. Only the lower frame needs the new
    // positions below.
    if (sideSprite != lower)
        return;
    if (c < 0)
    {
        // Measured from the full logical height, not from the logical height used for the bottom
        // pieces: 568 would give 502.5.
        const float ground = static_cast<float>(metrics->fullLogicalHeight) - 65.5f;
        left->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        left->SetPosition(board[0], ground);
        // The left piece reuses the right piece's frame and alignment, mirrored by the negative
        // scale.
        left->SetScaleX(-1.0f);
        right->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        right->SetPosition(board[1], ground);
        return;
    }
    // The position has to be computed before the scale changes sign below. With the edge at 80, a
    // height of 40 and a scale of 1, x is 40; read after SetScaleY(-1) it would be 120.
    left->SetPosition(board[0] - left->GetHeight() * left->GetScale().y, 62.5f);
    left->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
    left->SetAngle(270.0f);
    left->SetScaleY(-1.0f);
    right->SetPosition(board[1] + right->GetHeight() * right->GetScale().y, 62.5f);
    right->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
    right->SetAngle(270.0f);
}
