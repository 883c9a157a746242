/*
 * Shows one player statistic at a time as a row of label, icon and number, and moves on to the
 * next enabled one every kCycleSeconds. SetStatMask builds the first; Process counts the time,
 * asks GetNextStat and rebuilds. A build always runs ClearRow, BuildStat, AnimateIn in that order.
 * The row's tree holds the parts, while the part lists only point at them and must be emptied with
 * it. Entry i of m_popTransitions drives entry i of m_animatedParts.
 */
#include "Game/UI/Widgets/StatCycleDisplay.h"

#include "Graphics/Font/ExplodedTextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/Transitions/Transitions.h"

#include <algorithm>
#include <array>
#include <string>

namespace
{
constexpr const char *kStatSheet = "lobby_screen";
constexpr CRGBA kMedallionColour(255, 185, 1, 255);
constexpr CRGBA kWinsColour(0, 221, 0, 255);
constexpr CRGBA kLossesColour(233, 0, 0, 255);
constexpr CRGBA kScoreColour(201, 235, 108, 255);
// The order here is the order of the cycle, and the first enabled entry is the one SetStatMask
// shows.
constexpr std::array<std::int32_t, 5> kStatBits = {1, 2, 4, 8, 16};

// The bit number of a statistic bit; 0 for anything else.
int BitNumber(std::int32_t bit)
{
    for (size_t i = 0; i < kStatBits.size(); ++i)
    {
        if (kStatBits[i] == bit)
            return static_cast<int>(i);
    }
    return 0;
}
} // namespace

CStatCycleDisplay::CStatCycleDisplay(CTransitions *transitions, const boost::shared_ptr<CFont> &font,
                                     CTextureManager *textures)
    : m_transitions(transitions), m_row(new CBasePositionableObject()), m_stats(std::string()), m_font(font),
      m_textures(textures)
{
    AddChild(m_row);
}

// The transitions live in the CTransitions object passed in, not in the child tree, so they would
// remain there if not deleted here.
CStatCycleDisplay::~CStatCycleDisplay() { DeletePopTransitions(); }

void CStatCycleDisplay::Render(bool withChildren)
{
    // The row still holds the old figures while a rebuild is pending, so it is not drawn until
    // Process has rebuilt it.
    if (!m_rebuildPending)
        CBasePositionableObject::Render(withChildren);
}

void CStatCycleDisplay::SetStatMask(std::int32_t mask)
{
    m_statMask = mask;
    ClearRow();
    // Stays 0 when the mask holds none of the known bits; the row is then empty and Process
    // returns early.
    m_currentStat = 0;
    for (std::int32_t bit : kStatBits)
    {
        if ((mask & bit) != 0)
        {
            BuildStat(bit);
            AnimateIn();
            break;
        }
    }
}

std::int32_t CStatCycleDisplay::GetNextStat(std::int32_t current) const
{
    const int from = BitNumber(current);
    const int count = static_cast<int>(kStatBits.size());
    // Looks at the other four bits in cyclic order, starting after the current one. With mask 25
    // (1, 8 and 16), 1 leads to 8, 8 to 16, and 16 wraps round to 1. If no other bit is set, the
    // current one is returned when enabled, else 0.
    for (int step = 1; step < count; ++step)
    {
        const std::int32_t bit = kStatBits[static_cast<size_t>((from + step) % count)];
        if ((m_statMask & bit) != 0)
            return bit;
    }
    return (m_statMask & current) != 0 ? current : 0;
}

void CStatCycleDisplay::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    if (m_currentStat == 0)
        return;
    const bool pending = m_rebuildPending;
    m_timer += dt;
    // A pending change and an elapsed cycle in the same frame lead to one rebuild, with the newly
    // chosen statistic.
    bool rebuild = pending;
    if (m_timer >= kCycleSeconds)
    {
        // Reset, not reduced: a long frame changes the statistic once.
        m_timer = 0.0f;
        const std::int32_t next = GetNextStat(m_currentStat);
        // A lone statistic follows itself; skipping the rebuild keeps it from popping in again
        // each cycle.
        if (next != m_currentStat)
        {
            m_currentStat = next;
            rebuild = true;
        }
    }
    if (rebuild)
        Rebuild();
    if (m_transitions == nullptr)
        return;
    // Parts waiting for their turn stay at scale 0; a finished pop holds its end value, 1.
    for (size_t i = 0; i < m_popTransitions.size() && i < m_animatedParts.size(); ++i)
    {
        const float scale = m_transitions->GetValue(m_popTransitions[i]);
        m_animatedParts[i]->SetScale(scale, scale);
    }
}

void CStatCycleDisplay::Rebuild()
{
    ClearRow();
    BuildStat(m_currentStat);
    AnimateIn();
    m_rebuildPending = false;
}

void CStatCycleDisplay::ClearRow()
{
    // This deletes the parts that the lists below and m_lastPart point at, so all of them are
    // reset before anything new is placed.
    m_row->DeleteChildren();
    m_animatedParts.clear();
    m_sprites.clear();
    m_texts.clear();
    m_lastPart = nullptr;
}

// Lays parts from left to right by their centres. At scale 1 a first part 20 wide sits at 10, and
// a second 30 wide at 20 + kPartGap + 15. Scale enters the sum, so placing has to be finished
// before AnimateIn sets the parts to scale 0.
void CStatCycleDisplay::Place(CBasePositionableObject *part)
{
    const float half = part->GetHalfWidth() * part->GetScale().x;
    if (m_lastPart == nullptr)
        part->SetX(half);
    else
        part->SetX(m_lastPart->GetPosition().x + m_lastPart->GetHalfWidth() * m_lastPart->GetScale().x + kPartGap +
                   half);
    m_row->AddChild(part);
    m_lastPart = part;
}

void CStatCycleDisplay::BuildStat(std::int32_t bit)
{
    m_currentStat = bit;
    if (bit == 0)
        return;
    struct SPiece
    {
        const char *label;
        const char *icon;
        SPlayerStats::tCount number;
        CRGBA colour;
    };
    std::vector<SPiece> pieces;
    switch (bit)
    {
    case eStatCycleBit_MedallionsCurrent:
        pieces = {{"C:", "medallion_icon_small", m_stats.MedallionsCurrent, kMedallionColour}};
        break;
    case eStatCycleBit_MedallionWinsTotal:
        pieces = {{"T:", "medallion_icon_small", m_stats.MedallionWinsTotal, kMedallionColour}};
        break;
    case eStatCycleBit_MedallionWinsWeekly:
        pieces = {{"W:", "medallion_icon_small", m_stats.MedallionWinsWeekly, kMedallionColour}};
        break;
    case eStatCycleBit_WinsAndLosses:
        pieces = {{nullptr, "wins_icon", m_stats.Wins, kWinsColour},
                  {nullptr, "losses_icon", m_stats.Losses, kLossesColour}};
        break;
    case eStatCycleBit_BattleScore:
        pieces = {{nullptr, "points_icon", m_stats.Battlescore, kScoreColour}};
        break;
    // An unknown bit leaves the row empty and the size as it was.
    default:
        return;
    }
    float height = 0.0f;
    for (const SPiece &piece : pieces)
    {
        if (piece.label != nullptr)
        {
            auto *label = new CTextObject(m_font, piece.label);
            // Refreshed before Place, which reads the text's width.
            label->RefreshVertices();
            Place(label);
            m_animatedParts.push_back(label);
            m_texts.push_back(label);
        }
        SSpriteInfo *frame = m_textures != nullptr ? m_textures->GetSpriteInfoPtr(kStatSheet, piece.icon) : nullptr;
        auto *icon = new CSprite(frame);
        Place(icon);
        m_animatedParts.push_back(icon);
        m_sprites.push_back(icon);
        auto *number = new CExplodedTextObject(m_font, std::to_string(piece.number));
        number->SetColour(piece.colour);
        number->RefreshVertices();
        Place(number);
        // The letters are animated one by one, not the number as a whole: a battle score of 1250
        // gives five parts, the icon and four digits.
        for (CTextObject *letter : number->GetCharacters())
        {
            m_animatedParts.push_back(letter);
            m_texts.push_back(letter);
        }
        height = number->GetScaledHeight();
    }
    // The row starts at 0, so the right edge of the last part is the total width.
    const float width = m_lastPart != nullptr ? m_lastPart->GetPosition().x +
                                                    m_lastPart->GetHalfWidth() * m_lastPart->GetScale().x
                                              : 0.0f;
    SetSize(width, height);
    const SPRITE_ALIGNMENT horizontal = GetHorizontalAlignment();
    const SPRITE_ALIGNMENT vertical = GetVerticalAlignment();
    // For a width of 100 the row shifts by 0 when aligned left, by -100 when aligned right, and by
    // -50 otherwise.
    const float x = horizontal == SPRITE_ALIGNMENT_LEFT    ? 0.0f
                    : horizontal == SPRITE_ALIGNMENT_RIGHT ? -width
                                                           : -width / 2.0f;
    // Parts are centred on the row's own Y, so top alignment moves the row by half its height and
    // centring needs no shift.
    const float y = vertical == SPRITE_ALIGNMENT_TOP ? height / 2.0f
                    : vertical == SPRITE_ALIGNMENT_BOTTOM ? -height / 2.0f
                                                          : 0.0f;
    m_row->SetPosition(x, y);
}

void CStatCycleDisplay::DeletePopTransitions()
{
    if (m_transitions != nullptr)
    {
        for (TRANS_ID id : m_popTransitions)
            m_transitions->DeleteTransition(id);
    }
    m_popTransitions.clear();
}

// Gives each part its own pop, one after another in random order. Old transitions go first, so
// that their ids do not pile up over the cycles.
void CStatCycleDisplay::AnimateIn()
{
    DeletePopTransitions();
    // Only the order of the pops changes, as Place has already fixed the positions. It must come
    // before the loop, which pairs transitions and parts by index.
    std::shuffle(m_animatedParts.begin(), m_animatedParts.end(), m_shuffle);
    // Without transitions the parts keep their scale and the row appears at once.
    if (m_transitions == nullptr)
        return;
    for (size_t i = 0; i < m_animatedParts.size(); ++i)
    {
        const TRANS_ID id = m_transitions->CreateTransition(0, true);
        // A flat stretch at 0 serves as the delay: part 0 starts at once, part 3 after three times
        // kPopStagger. The next two keys grow the part to kPopOvershoot and settle it at 1.
        m_transitions->AddKeyEx(id, 1, eTransition_Linear, 0.0f, 0.0f, kPopStagger * static_cast<float>(i));
        m_transitions->AddKeyEx(id, 1, eTransition_QuadInOut, 0.0f, kPopOvershoot, kPopLegSeconds);
        m_transitions->AddKeyEx(id, 1, eTransition_QuadInOut, kPopOvershoot, 1.0f, kPopLegSeconds);
        m_transitions->RestartTransition(id);
        m_transitions->StartIfPending(id);
        m_popTransitions.push_back(id);
        // After SetStatMask the first transition value is applied only in the next Process;
        // without this the row could be drawn at full size before then.
        m_animatedParts[i]->SetScale(0.0f, 0.0f);
    }
}

// Reaches the parts now in the row, the number through its letters. The value is not stored, so
// parts built later do not receive it.
void CStatCycleDisplay::SetAlpha(float alpha)
{
    for (CSprite *sprite : m_sprites)
        sprite->SetAlphaF(alpha, CSprite::kAllCorners);
    for (CTextObject *text : m_texts)
        text->SetAlpha(alpha);
}
