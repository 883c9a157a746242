/*
 * Builds a replay card's fixed tree once, then fills it from a replay record. SetReplay stores the
 * record, looks up a season theme, fills the card in the ordinary look and tries the theme at
 * once. If the season's sheet is not loaded yet, UpdateTheme has to be called again until it
 * returns true; it then swaps the frames and fills the card a second time, so Fill first clears
 * what an earlier run left. UpdateExpiry is driven separately with the caller's clock. The text
 * helpers at the end work from their arguments alone.
 */
#include "Game/UI/Widgets/Replays/ReplayCardListItem.h"

#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace
{
constexpr const char *kSmallFont = "verodizu_24";
constexpr const char *kTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kBandFont = "verodizu_24_black_stroke";
constexpr std::size_t kShownTowers = 3;
constexpr std::size_t kShownCards = 4;

// The left string is matched exactly, case included, and the right one is the title shown. A mode
// that is not listed gives an empty title, which Fill replaces with the placeholder.
const std::array<std::pair<const char *, const char *>, 6> kModeTitles = {{{"Assault", "Assault"},
                                                                           {"Defense", "Defense"},
                                                                           {"Arena", "Battle Arena"},
                                                                           {"CardBattle", "Card Vorn"},
                                                                           {"Training", "Training"},
                                                                           {"Sandbox", "Sandbox"}}};

// Shrinks (never enlarges) a sprite to fit the box, keeping its proportions.
void FitInside(CSprite &sprite, float width, float height)
{
    const CVec2 size = sprite.GetScaledSize();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return;
    // A sprite of 80 x 30 in a box of 40 x 30 gives min(1, 0.5, 1) = 0.5. SetScale replaces the
    // scale rather than multiplying it, so this suits newly made sprites, which is what the
    // callers pass.
    const float scale = std::min({1.0f, width / size.x, height / size.y});
    sprite.SetScale(scale, scale);
}
} // namespace

// Creates the nodes that last as long as the card; the parts that depend on the replay are left
// hidden, empty or with placeholder text until Fill runs. A null bundle or missing manager is
// tolerated: the card is then built without frames, fonts or pictures.
CReplayCardListItem::CReplayCardListItem(const CVec2 &size, CGameSystemPointers *bundle, bool showExpiry,
                                         bool showFrame)
    : CUIListItem(size.x, size.y), m_bundle(bundle), m_size(size), m_showExpiry(showExpiry), m_showFrame(showFrame)
{
    CTextureManager *textures = bundle != nullptr ? bundle->m_pTextureManager : nullptr;
    if (bundle != nullptr && bundle->m_pFontManager != nullptr)
    {
        m_small = bundle->m_pFontManager->GetFont(kSmallFont);
        m_title = bundle->m_pFontManager->GetFont(kTitleFont);
        m_band = bundle->m_pFontManager->GetFont(kBandFont);
    }
    const float w = size.x;
    const float h = size.y;
    // Top left corner of the preview. Coordinates are centred on the item, so its left edge is at
    // -w / 2 and its top at -h / 2.
    const CVec2 p(kMarginX - w / 2.0f, kMarginY - h / 2.0f);

    if (textures != nullptr)
    {
        m_frame = CreateCornerFrame(textures, kSheet, "notes_", 0.0f, 0.0f, w, h);
        if (m_frame != nullptr)
        {
            // The frame is created even when it is not to be shown, and ReskinFrames gives its
            // replacement the same visibility.
            m_frame->SetShown(showFrame);
            AddChild(m_frame);
        }
    }
    m_preview = new CSprite(nullptr);
    m_preview->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_preview->SetPosition(p);
    m_preview->SetShown(false);
    AddChild(m_preview);

    // The band is taller with the expiry shown, to leave room for the second line of text at p.y +
    // 18.6.
    m_bandQuad = new CColouredQuad(p.x, p.y, kPreviewWidth, showExpiry ? 26.4f : 16.0f);
    m_bandQuad->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_bandQuad->SetColourRGBA(0, 0, 0, 128, CColouredQuad::kAllCorners);
    AddChild(m_bandQuad);
    m_modeText = MakeText(m_title, "<GAME MODE>", p.x + 54.0f, p.y + 5.0f, 0.65f);
    m_expiryText = MakeText(m_small, "Expires in:", p.x + 54.0f, p.y + 18.6f, 0.75f);
    m_expiryText->SetShown(showExpiry);
    m_tournamentIcon = new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr(kSheet, "tournament_icon") : nullptr);
    m_tournamentIcon->SetPosition(12.0f, 8.0f);
    // Scales the icon to a height of 18 whatever its source size: one 36 high gets 0.5. A sprite
    // without a picture may have no height, and the check avoids dividing by it.
    const float iconHeight = m_tournamentIcon->GetScaledHeight();
    if (iconHeight > 0.0f)
        m_tournamentIcon->SetScale(18.0f / iconHeight, 18.0f / iconHeight);
    m_tournamentIcon->SetShown(false);
    m_bandQuad->AddChild(m_tournamentIcon);

    // The two anchors mark the bottom corners of the preview. They stay in the tree while Fill
    // deletes and rebuilds their children, so nothing else should be parked under them.
    m_rulesAnchor = new CBasePositionableObject();
    m_rulesAnchor->SetPosition(p.x, p.y + kPreviewHeight);
    AddChild(m_rulesAnchor);
    m_roomAnchor = new CBasePositionableObject();
    m_roomAnchor->SetPosition(p.x + kPreviewWidth, p.y + kPreviewHeight);
    AddChild(m_roomAnchor);

    // What is left of the width beside the preview after both margins and a gap of 4. The centre
    // below puts the recess's right edge exactly kMarginX inside the card's. Both values are kept
    // because ReskinFrames builds the replacement from them.
    m_recessWidth = w - kPreviewWidth - 2.0f * kMarginX - 4.0f;
    const CVec2 recessCentre(w / 2.0f - (kMarginX + m_recessWidth / 2.0f), kMarginY + 40.0f - h / 2.0f);
    m_recessCentre = recessCentre;
    CBasePositionableObject *recessParent = nullptr;
    if (textures != nullptr)
        m_recess = CreateNineSliceFrame(textures, kSheet, "recess_blue", recessCentre.x, recessCentre.y, m_recessWidth,
                                        kPreviewHeight);
    if (m_recess != nullptr)
        AddChild(m_recess);
    // The rows hang from the recess's centre, whatever the frame's own origin.
    recessParent = new CBasePositionableObject();
    recessParent->SetPosition(recessCentre);
    AddChild(recessParent);
    CTextObject *versus = MakeText(m_title, "vs", 0.0f, -6.0f, 0.6f);
    // MakeText always parents to the card, so the text is detached before it moves to another
    // node.
    RemoveChild(versus);
    recessParent->AddChild(versus);
    const float rowY[2] = {-15.0f, 25.0f};
    for (int k = 0; k < 2; ++k)
    {
        m_rows[k] = new CBasePositionableObject();
        m_rows[k]->SetY(rowY[k]);
        recessParent->AddChild(m_rows[k]);
    }

    m_infoRow = new CBasePositionableObject();
    m_infoRow->SetShown(showFrame);
    AddChild(m_infoRow);
    const float infoY = h / 2.0f - 7.0f;
    // Makes one bottom-aligned text of the info row and moves it from the card to m_infoRow, so
    // that hiding the row hides all of its texts together.
    const auto infoText = [&](float x, SPRITE_ALIGNMENT horizontal) {
        CTextObject *text = MakeText(m_small, std::string(), x, infoY, 0.7f);
        RemoveChild(text);
        text->SetAlignment(horizontal, SPRITE_ALIGNMENT_BOTTOM);
        m_infoRow->AddChild(text);
        return text;
    };
    m_viewsText = infoText(kMarginX - w / 2.0f, SPRITE_ALIGNMENT_LEFT);
    m_lengthText = infoText(0.0f, SPRITE_ALIGNMENT_CENTRE);
    m_likesText = infoText(w / 2.0f - kMarginX, SPRITE_ALIGNMENT_RIGHT);
    m_likeIcon = new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr(kSheet, "like_icon") : nullptr);
    m_likeIcon->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    // A provisional place: Fill moves the icon to the left of the like count once that text has a
    // width.
    m_likeIcon->SetPosition(w / 2.0f - kMarginX, infoY - 6.0f);
    m_infoRow->AddChild(m_likeIcon);
}

CReplayCardListItem::~CReplayCardListItem() { DeleteChildren(); }

// Makes a centred text as a child of the card; the returned pointer is for access, not ownership.
// A null font is simply not set, as when the font manager is missing.
CTextObject *CReplayCardListItem::MakeText(const boost::shared_ptr<CFont> &font, const std::string &text, float x,
                                           float y, float scale)
{
    auto *object = new CTextObject();
    if (font)
        object->SetFont(font);
    object->SetText(text);
    object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    object->SetPosition(x, y);
    object->SetScale(scale, scale);
    AddChild(object);
    return object;
}

// A second replay is logged but still applied. A null one is stored and nothing is redrawn, so the
// card keeps its earlier contents while UpdateTheme and UpdateExpiry stop acting on it.
void CReplayCardListItem::SetReplay(const Replays::tSharedReplay &replay)
{
    if (m_replay)
        QX_PRINT("trying to setup card that has already been setup, we don't support this!");
    m_replay = replay;
    if (!m_replay)
        return;
    // Copied before FindTheme overwrites it. The themed state survives only when the new replay
    // leads to the same sheet; otherwise Fill draws the ordinary look and UpdateTheme decides
    // afresh.
    const std::string before = m_themeSheet;
    FindTheme();
    m_themed = m_themed && m_themeSheet == before;
    // Filling before the theme check gives a complete card even if the sheet is still loading; if
    // it is ready, UpdateTheme fills the card once more.
    Fill();
    UpdateTheme();
}

// Goes from the replay's open id to its stage, then to the season and its sheet name. A failure at
// any step leaves the sheet name empty and the number 0, which UpdateTheme takes as having no
// theme. Needs m_replay to be set.
void CReplayCardListItem::FindTheme()
{
    m_themeSheet.clear();
    m_openNumber = 0;
    const TournamentSeason::CTournamentSeasonData *seasons =
        m_bundle != nullptr ? m_bundle->m_pTournamentSeasonData : nullptr;
    const std::string &openID = m_replay->metadata.open_id;
    if (seasons == nullptr || openID.empty())
        return;
    const TournamentSeason::SSeasonStage open = seasons->GetSeasonStage(openID);
    if (open.id.empty())
        return;
    const TournamentSeason::SSeason season = seasons->GetSeasonForStage(open);
    if (!season.IsValid())
        return;
    // The season data only keeps theme names of letters, digits, '_' and '-': a safe sheet name.
    m_themeSheet = season.GetThemeUIName();
    // The index counts from 0 and the title from 1, so index 0 is shown as open 1.
    m_openNumber = open.index + 1;
}

// Returns whether the card is themed. Calling it repeatedly is cheap: a themed card, or one with
// nothing to theme, returns at the first check, and a waiting card only asks the texture manager
// about its sheet.
bool CReplayCardListItem::UpdateTheme()
{
    if (m_themed || !m_replay || m_themeSheet.empty())
        return m_themed;
    CTextureManager *textures = m_bundle != nullptr ? m_bundle->m_pTextureManager : nullptr;
    // Until the season's sheet is loaded the card keeps the ordinary look, never a missing picture.
    if (textures == nullptr || !textures->HasTexture(m_themeSheet) || !textures->IsTextureLoaded(m_themeSheet))
        return false;
    // Set before Fill, which reads the flag to choose between the themed and the ordinary
    // contents.
    m_themed = true;
    ReskinFrames();
    Fill();
    return true;
}

// Swaps the outer frame and the recess independently, each only if its replacement can be made, so
// a sheet with only some of the pieces gives a mixed look rather than a gap. Relies on UpdateTheme
// having checked the bundle and the texture manager.
void CReplayCardListItem::ReskinFrames()
{
    CTextureManager *textures = m_bundle->m_pTextureManager;
    if (m_frame != nullptr)
        if (CNineSlice *frame = CreateSheetCornerFrame(textures, m_themeSheet, "panel_", 0.0f, 0.0f, m_size.x, m_size.y))
        {
            frame->SetShown(m_showFrame);
            // The new frame goes in next to the old one before that is removed, so it takes over
            // the same place among the children; removing first would lose the reference point.
            // The old frame is deleted only after it has left the tree.
            AddChildBefore(frame, m_frame);
            RemoveChild(m_frame);
            delete m_frame;
            m_frame = frame;
        }
    const std::string recessPrefix = "small_recess";
    // All nine pieces have to be present. The corner lookups further down are dereferenced without
    // a check and depend on this.
    bool recessPieces = m_recess != nullptr;
    for (const char *piece : {"_top_left", "_top_mid", "_top_right", "_mid_left", "_mid_right", "_fill", "_bottom_left",
                              "_bottom_mid", "_bottom_right"})
        recessPieces = recessPieces && textures->HasSprite(m_themeSheet, recessPrefix + piece);
    if (!recessPieces)
        return;
    CNineSlice *recess = CreateNineSliceFrame(textures, m_themeSheet, recessPrefix, m_recessCentre.x, m_recessCentre.y,
                                              m_recessWidth, kPreviewHeight);
    SSpriteInfo *first = textures->GetSpriteInfoPtr(m_themeSheet, recessPrefix + "_top_left");
    SSpriteInfo *last = textures->GetSpriteInfoPtr(m_themeSheet, recessPrefix + "_bottom_right");
    // The fill is inset by the size of the top left piece on one side and the bottom right piece
    // on the other.
    recess->SetFillInsets(CVec2(first->width, first->height), CVec2(last->width, last->height));
    AddChildBefore(recess, m_recess);
    RemoveChild(m_recess);
    delete m_recess;
    m_recess = recess;
}

// Writes the whole replay into the card and can run more than once for the same replay. Needs
// m_replay to be set; without textures the pictures are left out and the texts are still written.
void CReplayCardListItem::Fill()
{
    CTextureManager *textures = m_bundle != nullptr ? m_bundle->m_pTextureManager : nullptr;
    const SMatchMetadata &metadata = m_replay->metadata;
    const bool finished = m_replay->state == "finished";

    // Preview: the map's thumbnail, else the generic one; names from documents only reach a sprite lookup.
    if (textures != nullptr)
    {
        const std::string thumb = metadata.map + "_thumb";
        SSpriteInfo *info = textures->HasSprite(kThumbSheet, thumb) ? textures->GetSpriteInfoPtr(kThumbSheet, thumb)
                                                                    : textures->GetSpriteInfoPtr(kThumbSheet, "cards_thumb");
        m_preview->SetSpriteInfo(info, true);
        // Back to scale 1 before measuring. Otherwise a second Fill would measure the picture
        // already fitted to the preview, compute a scale of about 1 and show it at its native
        // size.
        m_preview->SetScale(1.0f, 1.0f);
        const CVec2 size = m_preview->GetScaledSize();
        if (size.x > 0.0f && size.y > 0.0f)
            m_preview->SetScale(kPreviewWidth / size.x, kPreviewHeight / size.y);
        m_preview->SetShown(info != nullptr);
    }
    m_rulesAnchor->DeleteChildren();
    m_roomAnchor->DeleteChildren();
    // The stage text was a child of the rules anchor and has just been deleted with it, so the
    // pointer must not outlive it.
    m_stageText = nullptr;
    m_rulesIconName.clear();
    m_roomIconName.clear();
    if (m_titleIcon != nullptr)
    {
        // Removed individually rather than with DeleteChildren on the band, because the band also
        // holds m_tournamentIcon, which has to stay.
        m_bandQuad->RemoveChild(m_titleIcon);
        m_titleIcon->DeleteChildren();
        delete m_titleIcon;
        m_titleIcon = nullptr;
    }
    m_titleIconSheet.clear();
    // Chosen before the player rows are filled, since FillPlayer takes its tower recesses from
    // this sheet.
    m_towerRecessSheet = m_themed && textures != nullptr && textures->HasSprite(m_themeSheet, "selected_tower_recess")
                             ? m_themeSheet
                             : std::string(kSheet);

    if (m_themed)
    {
        FillThemedTitle();
        FillStageBand();
    }
    else
    {
        m_tournamentIcon->SetShown(!metadata.tournament_id.empty());
        const std::string title = GameModeTitle(metadata.match_game_mode_string);
        m_modeText->SetText(title.empty() ? "<GAME MODE>" : title);
    }

    // Only the ordinary look has a rules icon; in the themed look the same anchor carries the
    // stage band.
    if (!m_themed && textures != nullptr && !metadata.rules_icon.empty() &&
        textures->HasSprite(kRuleSheet, metadata.rules_icon))
    {
        auto *icon = new CSprite(textures->GetSpriteInfoPtr(kRuleSheet, metadata.rules_icon));
        icon->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        FitInside(*icon, 40.0f, 30.0f);
        const std::string &name = metadata.rules_icon;
        if (name == "rulesIcon_SpeedBattle" || name == "combo_vovurez_playwithfire" || name == "rulesIcon_Zorb_large")
            icon->SetX(-4.0f);
        m_rulesAnchor->AddChild(icon);
        m_rulesIconName = name;
    }
    if (!m_themed && textures != nullptr && !metadata.match_room_icon.empty())
    {
        const std::string room = RoomIconSprite(metadata.match_room_icon);
        // The icon name comes from the replay's data, so an unknown one is skipped and
        // m_roomIconName stays empty.
        if (textures->HasSprite(kRuleSheet, room))
        {
            auto *icon = new CSprite(textures->GetSpriteInfoPtr(kRuleSheet, room));
            icon->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
            icon->SetPosition(-1.0f, -1.0f);
            FitInside(*icon, 30.0f, 30.0f);
            m_roomAnchor->AddChild(icon);
            m_roomIconName = room;
        }
    }
    for (int k = 0; k < 2; ++k)
        FillPlayer(k, metadata.players[k], finished);

    if (finished)
    {
        m_viewsText->SetText("Views: " + GroupCount(metadata.views));
        m_viewsText->SetShown(true);
        m_lengthText->SetText(FormatLength(metadata.duration));
    }
    else
    {
        // The negative case is removed before the cast: -1 would otherwise turn into
        // 18446744073709551615 viewers.
        m_viewsText->SetText("Viewers: " + GroupCount(static_cast<std::uint64_t>(std::max(0, m_replay->viewers))));
        m_viewsText->SetShown(false);
        m_lengthText->SetText("[LIVE]");
    }
    m_likesText->SetText(GroupCount(metadata.likes));
    // Lays the new text out now, because the next line needs its width. The count is
    // right-aligned, so with its right edge at 100 and a width of 30 the icon's right edge goes to
    // 68.
    m_likesText->RefreshVertices();
    m_likeIcon->SetX(m_likesText->GetPosition().x - m_likesText->GetScaledWidth() - 2.0f);
}

// Called from Fill only when m_themed is set, which implies a bundle with a texture manager; hence
// no null checks here.
void CReplayCardListItem::FillThemedTitle()
{
    CTextureManager *textures = m_bundle->m_pTextureManager;
    m_modeText->SetText("TAVROCK OPEN " + std::to_string(m_openNumber));
    // The season's open icon with its theme overlay; a sheet without it falls back to the lobby's icon.
    if (!textures->HasSprite(m_themeSheet, "qx_open_icon"))
    {
        m_tournamentIcon->SetShown(true);
        m_titleIconSheet = kSheet;
        return;
    }
    m_tournamentIcon->SetShown(false);
    m_titleIcon = new CSprite(textures->GetSpriteInfoPtr(m_themeSheet, "qx_open_icon"));
    // Takes the place and the height of 18 of the ordinary icon it stands in for. The overlay is
    // added as a child, so it follows the icon's position and scale.
    m_titleIcon->SetPosition(m_tournamentIcon->GetPosition());
    const float height = m_titleIcon->GetScaledHeight();
    if (height > 0.0f)
        m_titleIcon->SetScale(18.0f / height, 18.0f / height);
    if (textures->HasSprite(m_themeSheet, "qx_open_icon_theme"))
        m_titleIcon->AddChild(new CSprite(textures->GetSpriteInfoPtr(m_themeSheet, "qx_open_icon_theme")));
    m_bandQuad->AddChild(m_titleIcon);
    m_titleIconSheet = m_themeSheet;
}

// Puts a dark strip with the stage's name along the bottom of the preview. Both nodes go under the
// rules anchor, so the next Fill deletes them together.
void CReplayCardListItem::FillStageBand()
{
    const SMatchMetadata &metadata = m_replay->metadata;
    // Clamped so that the text key is only ever built for 0, 1 or 2; a stage of 7 uses the name of
    // stage 2. StageBandText below receives the unclamped value.
    const std::int32_t stage = std::clamp(metadata.open_stage, 0, 2);
    const CLoc *loc = m_bundle->m_pLoc;
    const std::string key = StringHelper::Format(kStageKeyFormat, static_cast<int>(stage));
    const std::string stageName = loc != nullptr ? loc->GetText(key) : std::string();
    auto *band = new CColouredQuad(0.0f, 0.0f, kPreviewWidth, 16.0f);
    // Bottom alignment makes the strip grow upwards from the preview's lower edge, from -16 to 0,
    // and the text at -8 sits in its middle.
    band->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    band->SetColourRGBA(0, 0, 0, 128, CColouredQuad::kAllCorners);
    m_rulesAnchor->AddChild(band);
    m_stageText = new CTextObject();
    if (m_band)
        m_stageText->SetFont(m_band);
    m_stageText->SetText(StageBandText(metadata.open_stage, metadata.stage_tournament_index, metadata.stage_group_size,
                                       metadata.tournament_position, stageName));
    m_stageText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_stageText->SetPosition(kPreviewWidth / 2.0f, -8.0f);
    m_stageText->SetScale(0.7f, 0.7f);
    // A long stage name would run past the preview: it is narrowed to the band, never enlarged.
    m_stageText->RefreshVertices();
    const float width = m_stageText->GetScaledWidth();
    const float limit = kPreviewWidth - 4.0f;
    // With a limit of 100 and a measured width of 140 the scale becomes 0.7 * 100 / 140 = 0.5. The
    // width already includes the 0.7, so the factor has to be applied on top of it.
    if (width > limit)
        m_stageText->SetScale(0.7f * limit / width, 0.7f * limit / width);
    m_rulesAnchor->AddChild(m_stageText);
}

// Rebuilds one player's row from nothing: the name, then either towers or cards in a holder.
// Deleting the row's children also deletes the previous holder, so m_towerHolders is set again
// each time.
void CReplayCardListItem::FillPlayer(int player, const SPlayerMetadata &metadata, bool finished)
{
    CBasePositionableObject *row = m_rows[player];
    row->DeleteChildren();
    auto *holder = new CBasePositionableObject();
    row->AddChild(holder);
    m_towerHolders[player] = holder;
    auto *name = new CTextObject();
    if (m_title)
        name->SetFont(m_title);
    name->SetText(metadata.name);
    name->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    name->SetPosition(0.0f, -21.0f);
    name->SetScale(0.7f, 0.7f);
    const float limit = m_recessWidth - 20.0f;
    // The vertices are refreshed so that the width belongs to this name; a name wider than the
    // recess less 20 is then scaled down to fit.
    name->RefreshVertices();
    const float width = name->GetScaledWidth();
    if (width > limit && width > 0.0f && limit > 0.0f)
    {
        const float scale = 0.7f * limit / width;
        name->SetScale(scale, scale);
    }
    row->AddChild(name);

    CTextureManager *textures = m_bundle != nullptr ? m_bundle->m_pTextureManager : nullptr;
    CTowerFactory *towers = m_bundle != nullptr ? m_bundle->m_pTowerFactory : nullptr;
    const std::vector<std::string> kept = KeptLoadout(metadata.loadout);
    for (std::size_t i = 0; i < kShownTowers && i < kept.size(); ++i)
    {
        // The name from the document reaches the factory's own check of definition names.
        STowerInfo *info = towers != nullptr ? towers->GetInfo(kept[i] + ".tower") : nullptr;
        // An unknown tower is skipped but its slot is not reused, since positions come from i: if
        // the second of three is unknown, the others stay at 0 and 46.
        if (info == nullptr || textures == nullptr)
            continue;
        auto *recess = new CSprite(textures->GetSpriteInfoPtr(m_towerRecessSheet, "selected_tower_recess"));
        recess->SetPosition(23.0f * static_cast<float>(i), 0.0f);
        recess->SetScale(0.4f, 0.4f);
        holder->AddChild(recess);
        // Until the match is finished each tower shows the generic icon, so a live card gives the
        // number of towers but not which ones.
        const std::string icon = finished ? info->icon : std::string("icon_generic_tower");
        recess->AddChild(new CSprite(textures->GetSpriteInfoPtr(kTowerSheet, icon)));
    }
    // Decided by the filtered list and not by what was drawn: a loadout holding only RoadSpikes
    // counts as empty and falls through to the hand, while one of unknown towers does not.
    if (!kept.empty())
    {
        holder->SetX(TowerHolderX(kept.size()));
        return;
    }
    // A card-mode loadout: the hand's cards instead of towers.
    CBattleCardDataList *cards = m_bundle != nullptr ? m_bundle->m_pBattleCardList : nullptr;
    for (std::size_t i = 0; i < kShownCards && i < metadata.hand.size() && cards != nullptr; ++i)
    {
        // Cards are looked up by their number written as text, so 12 becomes "12". An unknown card
        // leaves its slot empty, as with towers.
        const SBattleCardInfo *card = cards->GetInfo(std::to_string(metadata.hand[i]), false);
        if (card == nullptr)
            continue;
        auto *display = new CBattleCardDisplayItem(m_bundle, card, CBattleCardDisplayItem::DisplayTypeOf(*card),
                                                   eBattleCardDisplaySize_Mini);
        display->SetPosition(20.0f * static_cast<float>(i), 0.0f);
        display->SetScale(0.55f, 0.55f);
        holder->AddChild(display);
    }
    holder->SetX(HandHolderX(metadata.hand.size()));
}

// Packs loose values into a new replay and sends it through SetReplay, so the same rules apply as
// for a real one. Entry 0 is the host and entry 1 the guest; fields without a parameter, such as
// the open id, views and duration, keep the defaults of a new CReplay.
void CReplayCardListItem::SetReplayFromFields(
    const std::string &matchID, const std::string &state, const std::string &map, const std::string &rulesIcon,
    const std::string &gameMode, const std::string &tournamentID, const std::string &hostName,
    const std::string &guestName, const std::vector<std::string> &hostLoadout,
    const std::vector<std::string> &guestLoadout, const std::vector<std::uint32_t> &hostHand,
    const std::vector<std::uint32_t> &guestHand)
{
    auto replay = std::make_shared<Replays::CReplay>();
    replay->matchID = matchID;
    replay->state = state;
    replay->metadata.map = map;
    replay->metadata.rules_icon = rulesIcon;
    replay->metadata.match_game_mode_string = gameMode;
    replay->metadata.tournament_id = tournamentID;
    replay->metadata.players[0].name = hostName;
    replay->metadata.players[1].name = guestName;
    replay->metadata.players[0].loadout = hostLoadout;
    replay->metadata.players[1].loadout = guestLoadout;
    replay->metadata.players[0].hand = hostHand;
    replay->metadata.players[1].hand = guestHand;
    SetReplay(replay);
}

// Does nothing on a card made without the expiry line or before a replay is set. The time is
// passed in, in the same unit as createdAt.
void CReplayCardListItem::UpdateExpiry(std::uint64_t nowMs)
{
    if (!m_showExpiry || !m_replay)
        return;
    // Called every frame: the text is laid out again only when it changes.
    const std::string text = ExpiryText(m_replay->createdAt, Replays::Settings::max_age_default_ms, nowMs,
                                        m_bundle != nullptr ? m_bundle->m_pLoc : nullptr);
    if (text != m_expiryText->GetText())
        m_expiryText->SetText(text);
}

// Cuts off part seconds and does not split off hours: 125000 gives "2:05", 59999 gives "0:59" and
// 3725000 gives "62:05".
std::string CReplayCardListItem::FormatLength(std::uint64_t durationMs)
{
    const std::uint64_t minutes = durationMs / 60000;
    const std::uint64_t seconds = durationMs / 1000 % 60;
    return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

std::string CReplayCardListItem::GroupCount(std::uint64_t count)
{
    return StringHelper::GroupDigits(std::to_string(count), ",");
}

std::string CReplayCardListItem::GameModeTitle(const std::string &mode)
{
    for (const auto &[name, title] : kModeTitles)
        if (mode == name)
            return title;
    return std::string();
}

// A name that contains "rules_" anywhere is returned as it is, with its case; any other is
// lowercased and prefixed, so "Gold" becomes "rules_gold".
std::string CReplayCardListItem::RoomIconSprite(const std::string &roomIcon)
{
    if (roomIcon.find("rules_") != std::string::npos)
        return roomIcon;
    std::string lower = roomIcon;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "rules_" + lower;
}

// Drops the two names that are not shown as towers and keeps the rest in order, duplicates
// included. The result also decides whether FillPlayer shows towers or cards.
std::vector<std::string> CReplayCardListItem::KeptLoadout(const std::vector<std::string> &loadout)
{
    std::vector<std::string> kept;
    for (const std::string &name : loadout)
        if (name != "TestTower" && name != "RoadSpikes")
            kept.push_back(name);
    return kept;
}

// Joins the band's text from counts that start at 0. Stage 0 with index 9, group size 4 and
// position 0 gives "Group 3 - Name 2 - Round 1"; stage 1 with index 2 gives "Name 3 - Round 1";
// from stage 2 on the name has no number.
std::string CReplayCardListItem::StageBandText(std::int32_t stage, std::int32_t index, std::int32_t groupSize,
                                               std::int32_t position, const std::string &stageName)
{
    std::string name = stageName;
    std::string prefix;
    std::int32_t n = index;
    if (stage == 0)
    {
        // A group size below 1 has no group number (and no remainder to take).
        if (groupSize < 1)
            prefix = "Group X - ";
        else
        {
            // The quotient is the group and the remainder the match inside it: 9 / 4 + 1 = 3, and
            // 9 % 4 = 1, which is shown as 2.
            prefix = "Group " + std::to_string(index / groupSize + 1) + " - ";
            n = index % groupSize;
        }
    }
    if (stage < 2)
        name += " " + std::to_string(n + 1);
    return prefix + name + " - Round " + std::to_string(position + 1);
}

// All times are in milliseconds. Created at 1000 with a maximum age of 60000, a replay expires at
// 61000; at 31500 there are 29500 left, shown as 29 whole seconds.
std::string CReplayCardListItem::ExpiryText(std::uint64_t createdAt, std::uint64_t maxAgeMs, std::uint64_t nowMs,
                                            const CLoc *loc)
{
    const std::uint64_t expires = createdAt + maxAgeMs;
    // Has to come before the subtraction, which is unsigned and would wrap to a huge remainder
    // once the time has passed.
    if (nowMs >= expires)
        return "Expired";
    const std::uint64_t seconds = (expires - nowMs) / 1000;
    // Capped at the largest 32-bit int, so that a very distant expiry does not turn negative or
    // arbitrary in the cast.
    const int whole = static_cast<int>(std::min<std::uint64_t>(seconds, 0x7fffffff));
    const std::string left = loc != nullptr ? loc->FormatDurationUnit(whole, false) : std::to_string(whole) + " s";
    return "Expires in: " + left;
}
