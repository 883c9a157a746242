/*
 * Builds the widget tree of a tournament card, then fills it from a record and animates it. The
 * constructor lays out a spinner and a hidden panel; SetTournamentData shows the panel, picks the
 * plain, gold or season look, writes the lines and stacks them. Process then drives the grow-in
 * and refreshes the expiry text. The free functions hold the text and time arithmetic and touch no
 * widget, while the clock override and the season-sheet lookups are static state that the cards
 * share. Widgets are held as raw pointers whose owner is the child tree, so a frame must leave its
 * parent before it is deleted.
 */
#include "Game/UI/Widgets/Tournament/TournamentCard.h"

#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Math/Transitions/Transition.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <map>
#include <utility>

namespace TournamentCardDetail
{
constexpr const char *kFontA = "verodizu_30_yellow_grey_stroke";
constexpr const char *kFontB = "verodizu_24_black_stroke";
constexpr const char *kFontC = "verodizu_24";
constexpr float kRecessHeight = 25.0f;
constexpr float kLineStep = 11.0f;

// A function-local static is built on first use, so the clock exists whenever SetClock or Now is
// first called. It starts as an empty function, which Now takes as "no override".
CTournamentCardListItem::tClock &Clock()
{
    static CTournamentCardListItem::tClock clock;
    return clock;
}

// Where the code points of text begin.
std::vector<std::size_t> CodePointStarts(const std::string &text)
{
    // A UTF-8 continuation byte has the form 10xxxxxx, so masking with 0xC0 gives 0x80 and the
    // byte is skipped. "é" is stored as C3 A9 and yields one start, at C3.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    return starts;
}

// Whether a season sheet holds every themed piece the card takes from it, looked up once per sheet.
bool SheetHasThemePieces(CTextureManager *textures, const std::string &sheet)
{
    // The answer is kept for the rest of the run, a negative one included, so a card costs one map
    // lookup instead of fifteen sprite lookups once its sheet has been asked for.
    static std::map<std::string, bool> known;
    const auto found = known.find(sheet);
    if (found != known.end())
        return found->second;
    bool all = textures->HasTexture(sheet);
    for (const char *piece : {"panel_top", "panel_bottom", "panel_edge", "panel_mid", "panel_corner_01",
                              "panel_corner_02", "small_recess_top_left", "small_recess_top_mid",
                              "small_recess_top_right", "small_recess_mid_left", "small_recess_mid_right",
                              "small_recess_fill", "small_recess_bottom_left", "small_recess_bottom_mid",
                              "small_recess_bottom_right"})
        all = all && textures->HasSprite(sheet, piece);
    known[sheet] = all;
    return all;
}
} // namespace TournamentCardDetail


namespace TournamentCardText
{
std::string Shorten(const std::string &title, const std::function<bool(const std::string &)> &fits)
{
    // Without a measuring function nothing can be compared, so the title comes back whole.
    if (!fits || fits(title))
        return title;
    std::string text = title + "...";
    while (!fits(text))
    {
        // With room for 7 characters "ABCDEFGH" is tried as "ABCDEFGH...", "ABCDEFG...",
        // "ABCDEF..." and "ABCDE..." before "ABCD..." fits. The starts are recomputed each round
        // because the text has changed.
        const std::vector<std::size_t> starts = TournamentCardDetail::CodePointStarts(text);
        // Four code points are one character and the dots. Stopping here ends the loop even when
        // nothing fits, so the result can still be too wide, and it keeps the index below from
        // running under zero.
        if (starts.size() < 5)
            break;
        text = text.substr(0, starts[starts.size() - 4]) + "...";
    }
    return text;
}

std::string StageLine(std::int32_t stage, std::int32_t index, std::int32_t groupSize, const std::string &stageName)
{
    std::string prefix;
    std::int32_t position = index;
    if (stage == 0)
    {
        if (groupSize < 0)
            prefix = "Group X - ";
        else
        {
            // Index 9 in groups of 4 gives group 2, shown as "Group 3 - ", and position 9 - 8 = 1,
            // shown as 2. A size of 0 would divide by zero, so it counts as a single group and the
            // index stays as it is.
            const std::int32_t group = groupSize == 0 ? 0 : index / groupSize;
            prefix = "Group " + std::to_string(group + 1) + " - ";
            position = index - group * groupSize;
        }
    }
    std::string name = stageName;
    if (stage != 2)
        name += " " + std::to_string(position + 1);
    return prefix + name;
}

std::uint64_t SecondsToStart(std::uint64_t startAt, std::uint64_t nowMs)
{
    // The comparison comes before the subtraction because the values are unsigned and a past start
    // would wrap to a huge number. Fractions are dropped: 1999 ms gives 1, and less than a second
    // gives 0, the same as no start time.
    return startAt != 0 && startAt > nowMs ? (startAt - nowMs) / 1000 : 0;
}

std::string ExpiryText(std::uint64_t createdAt, std::uint64_t expiryMs, std::uint64_t nowMs, const CLoc *loc)
{
    // The end moment itself already counts as expired, so the subtraction below always has a
    // positive result.
    const std::uint64_t end = createdAt + expiryMs;
    if (nowMs >= end)
        return "Expired";
    // The clamp comes before the cast so that a very long time stays a positive int. With 90500 ms
    // left this is 90, shown as "90s" when there is no loc.
    const int seconds = static_cast<int>(std::min<std::uint64_t>((end - nowMs) / 1000, 0x7FFFFFFF));
    return "Expires in: " + (loc != nullptr ? loc->FormatDurationUnit(seconds, true) : std::to_string(seconds) + "s");
}

// An unknown mode still returns a usable sprite name, so the caller can draw something and use the
// flag just for reporting.
std::string ModeIcon(std::int32_t gameMode, bool &known)
{
    known = true;
    switch (gameMode)
    {
    case eGameType_Assault:
        return "assault_icon";
    case eGameType_Defense:
        return "defensive_icon";
    case eGameType_CardBattle:
        return "icon_card_vorn";
    default:
        known = false;
        return "assault_icon";
    }
}
} // namespace TournamentCardText

// Replaces the time source for all cards at once; passing an empty function goes back to the
// server time.
void CTournamentCardListItem::SetClock(tClock clock) { TournamentCardDetail::Clock() = std::move(clock); }

// The override wins if one is set. A missing manager or a time that is not positive becomes 0,
// since casting a negative value to unsigned would give a time so late that cards would read as
// expired.
std::uint64_t CTournamentCardListItem::Now()
{
    if (TournamentCardDetail::Clock())
        return TournamentCardDetail::Clock()();
    const std::int64_t now = QXManager::Instance() != nullptr ? QXManager::Instance()->GetServerTime() : 0;
    return now > 0 ? static_cast<std::uint64_t>(now) : 0;
}

// Works without a bundle, or without its texture or font manager: sprites then get a null info and
// texts keep their default font. The fonts are fetched before the first MakeText call that uses
// them. Positions are relative to the card's centre, hence the halves of width and height below.
CTournamentCardListItem::CTournamentCardListItem(const STournamentCardLayout &layout, CGameSystemPointers *bundle,
                                                 bool spectating, bool myTournaments)
    : CUIListItem(layout.cellSize.x, layout.cellSize.y), m_bundle(bundle), m_size(layout.cellSize),
      m_spectating(spectating), m_myTournaments(myTournaments)
{
    m_minimumExtent = CVec2(m_size.x + 20.0f, m_size.y + 20.0f);
    CTextureManager *textures = bundle != nullptr ? bundle->m_pTextureManager : nullptr;
    m_loc = bundle != nullptr ? bundle->m_pLoc : nullptr;
    if (bundle != nullptr && bundle->m_pFontManager != nullptr)
    {
        m_fontA = bundle->m_pFontManager->GetFont(TournamentCardDetail::kFontA);
        m_fontB = bundle->m_pFontManager->GetFont(TournamentCardDetail::kFontB);
        m_fontC = bundle->m_pFontManager->GetFont(TournamentCardDetail::kFontC);
    }
    const auto sprite = [textures](const char *sheet, const char *name) {
        return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    const float w = m_size.x;
    const float h = m_size.y;

    // The spinner hangs on the card and not on the panel, so it shows while the panel is hidden
    // and isn't scaled with it during the grow-in.
    m_spinner = new CSpinner(sprite(kSheet, "loading_wheel"));
    AddChild(m_spinner);

    m_panel = new CBasePositionableObject();
    m_panel->SetShown(false);
    AddChild(m_panel);

    // Must be set before SetStyle below, which sizes the recess frame from it. A 158 wide cell
    // gives 158 - 16 = 142.
    m_recessSize = CVec2(w - 2.0f * kMarginX, TournamentCardDetail::kRecessHeight);
    m_recess = new CBasePositionableObject();
    // For a 158 x 96 cell x is 79 - (8 + 71) = 0, so the recess is centred, and y is 10 + 12.5 -
    // 48 = -25.5, which leaves kMarginY above it.
    m_recess->SetPosition(w / 2.0f - (kMarginX + m_recessSize.x / 2.0f), kMarginY + TournamentCardDetail::kRecessHeight / 2.0f - h / 2.0f);
    m_panel->AddChild(m_recess);
    // Called before the icons and title are added, so that the recess frame becomes the first
    // child and later children come after it.
    SetStyle(false);

    const float half = m_recessSize.x / 2.0f;
    m_leftIcon = new CSprite(sprite(kSheet, "assault_icon"));
    m_leftIcon->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_leftIcon->SetPosition(4.0f - half, 0.0f);
    m_leftIcon->SetScale(0.65f, 0.65f);
    m_recess->AddChild(m_leftIcon);
    m_rightIcon = new CSprite(sprite(kSheet, "assault_icon"));
    m_rightIcon->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_rightIcon->SetPosition(half - 4.0f, 0.0f);
    m_rightIcon->SetScale(0.65f, 0.65f);
    m_recess->AddChild(m_rightIcon);

    m_title = MakeText(m_fontA, "owner!", 0.7f, m_recess);
    m_title->SetY(-4.0f);
    // The title moves up to make room for the expiry row. On other cards m_expiryText stays null,
    // and that is what turns UpdateExpiry off for them.
    if (myTournaments)
    {
        m_title->SetY(-9.0f);
        auto *expiry = new CBasePositionableObject();
        expiry->SetPosition(35.0f - half, 6.0f);
        m_recess->AddChild(expiry);
        auto *watch = new CSprite(sprite(kSheet, "lobby_stopwatch"));
        watch->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        // A sprite without a picture may have no height, so the division is guarded. Otherwise the
        // stopwatch ends up 10 units tall whatever its source size.
        if (watch->GetScaledHeight() > 0.0f)
            watch->SetScale(10.0f / watch->GetScaledHeight(), 10.0f / watch->GetScaledHeight());
        expiry->AddChild(watch);
        m_expiryText = MakeText(m_fontC, "Expires in:", 0.6f, expiry);
        m_expiryText->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        m_expiryText->SetX(10.0f);
    }

    // The lower edge of the recess, -25.5 + 12.5 = -13 for a 96 high cell. The info lines and both
    // icons below are placed from it.
    const float recessBottom = m_recess->GetPosition().y + TournamentCardDetail::kRecessHeight / 2.0f;
    m_infoGroup = new CBasePositionableObject();
    m_infoGroup->SetPosition(kMarginX - w / 2.0f + 38.0f, recessBottom + 11.0f);
    m_panel->AddChild(m_infoGroup);
    const char *placeholders[5] = {"", "Players: 0/0", "Round limit: 0", "Best of 3 Games", ""};
    for (int k = 0; k < 5; ++k)
    {
        m_lines[k] = MakeText(m_fontB, placeholders[k], 0.7f, m_infoGroup);
        m_lines[k]->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    }
    // Spectators get no start line. Hiding it here is enough, because StackLines passes over
    // hidden lines.
    m_lines[4]->SetShown(!spectating);

    m_tournamentIcon = new CSprite(sprite(kSheet, "tournament_icon"));
    m_tournamentIcon->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    if (m_tournamentIcon->GetScaledWidth() > 0.0f)
    {
        const float scale = 36.0f / m_tournamentIcon->GetScaledWidth();
        m_tournamentIcon->SetScale(scale, scale);
    }
    m_tournamentIcon->SetPosition(-half, recessBottom + 22.0f);
    m_panel->AddChild(m_tournamentIcon);
    m_restrictedIcon = new CSprite(sprite(kRuleSheet, "restricted_tower_icon"));
    m_restrictedIcon->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_restrictedIcon->SetPosition(half, recessBottom + 22.0f);
    m_restrictedIcon->SetShown(false);
    m_panel->AddChild(m_restrictedIcon);
}

// The widgets behind the raw member pointers belong to the child tree, so none of them is deleted
// one by one here.
CTournamentCardListItem::~CTournamentCardListItem() { DeleteChildren(); }

// The parent takes the new object into its children and must not be null; the returned pointer is
// just for later access. A null font leaves the text object's default.
CTextObject *CTournamentCardListItem::MakeText(const boost::shared_ptr<CFont> &font, const std::string &text,
                                               float scale, CBasePositionableObject *parent)
{
    auto *object = new CTextObject();
    if (font)
        object->SetFont(font);
    object->SetText(text);
    object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    object->SetScale(scale, scale);
    parent->AddChild(object);
    return object;
}

// Takes over a newly made frame. A null one, from a sheet that could not supply it, leaves the
// current frame in place. The new frame goes in before the old one, so it inherits that place in
// the child order and stays behind the recess and the texts.
void CTournamentCardListItem::ReplacePanelFrame(CNineSlice *frame)
{
    if (frame == nullptr)
        return;
    if (m_panelFrame != nullptr)
    {
        m_panel->AddChildBefore(frame, m_panelFrame);
        // Taken out of the panel before the delete, so the panel holds no pointer to a freed
        // frame.
        m_panel->RemoveChild(m_panelFrame);
        delete m_panelFrame;
    }
    else if (m_recess != nullptr)
        m_panel->AddChildBefore(frame, m_recess);
    else
        m_panel->AddChild(frame);
    m_panelFrame = frame;
}

// Works like ReplacePanelFrame, but with no earlier frame it simply appends. That puts the frame
// behind the icons and title only because the constructor calls SetStyle while the recess is still
// empty.
void CTournamentCardListItem::ReplaceRecessFrame(CNineSlice *frame)
{
    if (frame == nullptr)
        return;
    if (m_recessFrame != nullptr)
    {
        m_recess->AddChildBefore(frame, m_recessFrame);
        m_recess->RemoveChild(m_recessFrame);
        delete m_recessFrame;
    }
    else
        m_recess->AddChild(frame); // the first of the recess's children
    m_recessFrame = frame;
}

void CTournamentCardListItem::SetStyle(bool gold)
{
    // Recorded before the texture check, so IsGold reports the chosen look even when no frames can
    // be made.
    m_gold = gold;
    CTextureManager *textures = m_bundle != nullptr ? m_bundle->m_pTextureManager : nullptr;
    if (textures == nullptr)
        return;
    ReplacePanelFrame(CreateSheetCornerFrame(textures, kSheet, gold ? "gold_" : "notes_", 0.0f, 0.0f, m_size.x, m_size.y));
    ReplaceRecessFrame(CreateNineSliceFrame(textures, kSheet, gold ? "recess_gold" : "recess_blue", 0.0f, 0.0f,
                                            m_recessSize.x, m_recessSize.y));
}

// Needs m_record to be set. An empty result means the regular look, and openNumber is then 0. A
// non-empty one also guarantees that the bundle and its texture manager exist, which ApplyTheme
// relies on.
std::string CTournamentCardListItem::FindThemeSheet(std::int32_t &openNumber) const
{
    openNumber = 0;
    const TournamentSeason::CTournamentSeasonData *seasons =
        m_bundle != nullptr ? m_bundle->m_pTournamentSeasonData : nullptr;
    CTextureManager *textures = m_bundle != nullptr ? m_bundle->m_pTextureManager : nullptr;
    if (seasons == nullptr || textures == nullptr || m_record->open.openId.empty())
        return std::string();
    const TournamentSeason::SSeasonStage open = seasons->GetSeasonStage(m_record->open.openId);
    const TournamentSeason::SSeason season = seasons->GetSeasonForStage(open);
    // An open id the season data doesn't know gives a stage with an empty id, and the card then
    // falls back to the regular look.
    if (open.id.empty() || !season.IsValid())
        return std::string();
    // The season data keeps only theme names of letters, digits, '_' and '-'; a sheet the program lacks (or one
    // without every piece) leaves the regular look rather than missing pictures.
    const std::string sheet = season.GetThemeUIName();
    if (sheet.empty() || !TournamentCardDetail::SheetHasThemePieces(textures, sheet))
        return std::string();
    // The stage index counts from zero while the title counts from one, so index 0 becomes open
    // number 1.
    openNumber = open.index + 1;
    return sheet;
}

// Uses the texture manager without a check, so call it only with a sheet that FindThemeSheet
// returned. A frame that can't be made leaves the one SetStyle has just put there.
void CTournamentCardListItem::ApplyTheme(const std::string &sheet, std::int32_t openNumber)
{
    CTextureManager *textures = m_bundle->m_pTextureManager;
    ReplacePanelFrame(CreateSheetCornerFrame(textures, sheet, "panel_", 0.0f, 0.0f, m_size.x, m_size.y));
    if (CNineSlice *recess = CreateNineSliceFrame(textures, sheet, "small_recess", 0.0f, 0.0f, m_recessSize.x,
                                                  m_recessSize.y))
    {
        SSpriteInfo *first = textures->GetSpriteInfoPtr(sheet, "small_recess_top_left");
        SSpriteInfo *last = textures->GetSpriteInfoPtr(sheet, "small_recess_bottom_right");
        // The insets come from the sheet's own top-left and bottom-right corner pieces, so the
        // fill follows the size of that season's art.
        if (first != nullptr && last != nullptr)
            recess->SetFillInsets(CVec2(first->width, first->height), CVec2(last->width, last->height));
        ReplaceRecessFrame(recess);
    }
    // These are hidden and not removed: the tournament icon's position and scale are still read
    // below to place the open's icon.
    m_leftIcon->SetShown(false);
    m_rightIcon->SetShown(false);
    m_tournamentIcon->SetShown(false);
    if (textures->HasSprite(sheet, "qx_open_icon"))
    {
        m_openIcon = new CSprite(textures->GetSpriteInfoPtr(sheet, "qx_open_icon"));
        // The tournament icon is left-aligned, so its x is its left edge and half its width leads
        // to its centre: -71 + 36 / 2 = -53 on a 158 wide card.
        m_openIcon->SetPosition(m_tournamentIcon->GetPosition().x + m_tournamentIcon->GetScaledWidth() / 2.0f,
                                m_tournamentIcon->GetPosition().y);
        m_openIcon->SetScale(m_tournamentIcon->GetScale());
        if (textures->HasSprite(sheet, "qx_open_icon_theme"))
            m_openIcon->AddChild(new CSprite(textures->GetSpriteInfoPtr(sheet, "qx_open_icon_theme")));
        m_panel->AddChild(m_openIcon);
    }
    // The open's name as the hub, the open screens and the replay cards show it.
    m_title->SetText("TAVROCK OPEN " + std::to_string(openNumber));
}

void CTournamentCardListItem::FillRegular()
{
    CTextureManager *textures = m_bundle != nullptr ? m_bundle->m_pTextureManager : nullptr;
    bool known = true;
    // An unhandled mode is logged but still gets the assault icon, so the card is filled in any
    // case.
    const std::string mode = TournamentCardText::ModeIcon(m_record->gameMode, known);
    if (!known)
        QX_PRINT("Unhandled game mode: %d", static_cast<int>(m_record->gameMode));
    if (textures != nullptr)
        m_leftIcon->SetSpriteInfo(textures->GetSpriteInfoPtr(kSheet, mode), true);

    m_rightIcon->SetShown(!m_record->ruleSet.empty());
    if (!m_record->ruleSet.empty() && textures != nullptr && m_bundle->m_pRuleSetList != nullptr)
        if (const SRuleSetInfo *rules = m_bundle->m_pRuleSetList->GetInfo(m_record->ruleSet))
        {
            // The rule set's own icon comes first, then one named after its first rule. If neither
            // name leads to a sprite in the rule sheet, the right icon keeps the picture it was
            // made with.
            std::string icon = rules->displayIcon;
            if (icon.empty() && !rules->rules.empty())
                icon = "rulesIcon_" + rules->rules.front();
            if (!icon.empty() && textures->HasSprite(kRuleSheet, icon))
                m_rightIcon->SetSpriteInfo(textures->GetSpriteInfoPtr(kRuleSheet, icon), true);
        }
    m_restrictedIcon->SetShown(m_record->restrictedTowerMask != 0);

    // The creator's name is shown as text only, shortened to the card's width.
    const float limit = m_size.x - kTitleInset;
    CTextObject *title = m_title;
    // Each candidate is measured by putting it into the title itself, so font and scale count. The
    // vertices are refreshed first so that the width belongs to the new text. A 158 wide card
    // leaves 158 - 86 = 72.
    m_title->SetText(TournamentCardText::Shorten(m_record->creatorName, [title, limit](const std::string &text) {
        title->SetText(text);
        title->RefreshVertices();
        return title->GetScaledWidth() <= limit;
    }));
}

// The number serves both as the text's id and, as in "LOC_ID_204", as the key handed to the
// checked formatter. Without a loc the result is empty, and StackLines then gives that line no
// row.
std::string CTournamentCardListItem::Format(int id, const LocFormat::SArgument &arg) const
{
    if (m_loc == nullptr)
        return std::string();
    const std::string key = "LOC_ID_" + std::to_string(id);
    return m_loc->FormatChecked(key.c_str(), m_loc->GetText(static_cast<std::uint32_t>(id)), {arg});
}

void CTournamentCardListItem::FillLines()
{
    // Clamps before narrowing, because a 64-bit value above 2147483647 could turn negative as an
    // int.
    const auto count = [](std::uint64_t value) { return static_cast<int>(std::min<std::uint64_t>(value, 0x7FFFFFFF)); };
    m_lines[1]->SetText(Format(204, static_cast<int>(m_record->playerCount)));
    m_lines[2]->SetText(Format(206, count(m_record->roundLimit)));
    const std::uint64_t seconds = TournamentCardText::SecondsToStart(m_record->startAt, Now());
    const std::string left =
        seconds == 0 || m_loc == nullptr ? std::string() : m_loc->FormatDurationUnit(count(seconds), true);
    m_lines[4]->SetText(Format(207, left));
    m_lines[3]->SetText(Format(208, count(m_record->mapsPerGame)));
    // Moves the group up by half a line step for spectators and a full step otherwise, since the
    // start line adds a row. The shift is added to the current position, so running this again
    // would move the group further.
    m_infoGroup->SetY(m_infoGroup->GetPosition().y + (m_spectating ? -5.5f : -11.0f));
    // Cleared first, so that an unthemed card has an empty stage line and its players line moves
    // to the top.
    m_lines[0]->SetText(std::string());
    if (IsThemed())
    {
        const Tournament::STournamentOpenInfo &open = m_record->open;
        const std::string key = StringHelper::Format(kStageKeyFormat, static_cast<int>(open.stage));
        const std::string name = m_loc != nullptr ? m_loc->GetText(key) : std::string();
        m_lines[0]->SetText(TournamentCardText::StageLine(open.stage, open.index, open.groupSize, name));
    }
    // Must come after the texts are set, since it decides from them which lines take a row.
    StackLines();
}

void CTournamentCardListItem::StackLines()
{
    int k = 0;
    for (CTextObject *line : m_lines)
        if (line->IsShown() && !line->GetText().empty())
            line->SetY(TournamentCardDetail::kLineStep * static_cast<float>(k++));
}

// A null record is ignored and the card stays a placeholder. Meant to run once per card, because
// FillLines shifts the info group from where it stands and ApplyTheme can add an icon each time.
void CTournamentCardListItem::SetTournamentData(const Tournament::tSharedTourPublicData &record, bool animate,
                                                float delay)
{
    if (!record)
        return;
    m_panel->SetShown(true);
    m_growing = animate;
    if (animate)
    {
        m_growTime = 0.0f;
        m_growDelay = std::max(0.0f, delay);
        // Starts at zero size so the panel isn't seen at full size before Process takes its first
        // step. The spinner stays on and fades there.
        m_panel->SetScale(0.0f, 0.0f);
    }
    else
        m_spinner->SetShown(false);
    // Stored before the steps below, which read the record through the member. SetStyle runs for
    // themed cards too, so the regular frames are there if a themed one can't be made.
    m_record = record;
    SetStyle(!record->ruleSet.empty());
    std::int32_t openNumber = 0;
    m_themeSheet = FindThemeSheet(openNumber);
    if (IsThemed())
        ApplyTheme(m_themeSheet, openNumber);
    else
        FillRegular();
    FillLines();
    UpdateExpiry();
}

void CTournamentCardListItem::Process(const float &dt)
{
    CUIListItem::Process(dt);
    if (m_growing)
    {
        m_growTime += dt;
        // Stays at 0 until the delay is over, then runs to 0.5. With a delay of 0.2, a grow time
        // of 0.45 gives 0.25 and a half-faded spinner, and the animation ends at 0.7.
        const float t = std::clamp(m_growTime - m_growDelay, 0.0f, kGrowSeconds);
        const float scale = Easing::ElasticOut(t, 0.0f, 1.0f, kGrowSeconds);
        m_panel->SetScale(scale, scale);
        m_spinner->SetAlphaF(Easing::Linear(t, 1.0f, -1.0f, kGrowSeconds), CSprite::kAllCorners);
        if (t >= kGrowSeconds)
        {
            m_growing = false;
            // Sets the exact end values, so no rounding left over from the easing curve stays in
            // the panel's scale.
            m_panel->SetScale(1.0f, 1.0f);
            m_spinner->SetShown(false);
        }
    }
    UpdateExpiry();
}

// Process calls this on each step, but the text object is written only when the wording differs,
// which spares it needless rebuilding between changes.
void CTournamentCardListItem::UpdateExpiry()
{
    if (m_expiryText == nullptr || !m_record)
        return;
    const std::string text =
        TournamentCardText::ExpiryText(m_record->createdAt, Tournament::Settings::expiry, Now(), m_loc);
    if (text != m_expiryText->GetText())
        m_expiryText->SetText(text);
}
