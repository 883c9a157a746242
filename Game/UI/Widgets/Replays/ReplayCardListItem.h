#pragma once

#include "Game/Online/Spectate/Replay.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Math/MathematicTypes/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class CBasePositionableObject;
class CColouredQuad;
class CFont;
class CGameSystemPointers;
class CLoc;
class CNineSlice;
class CSprite;
class CTextObject;
class CTowerFactory;

// One match of the lists of matches: a card with the map's preview, the game mode, the tournament mark, the
// rule-set and room icons, both players' names with their loadout's towers (the hand's cards for a card-mode
// loadout), the views or "[LIVE]", the length and the likes, and on request the time left before the replay
// expires. A match of an open tournament whose season is known takes the season's look (its theme sheet's
// frame, recess, icon and a stage band) once that sheet is loaded, and the ordinary look until then. It has no
// buttons: its list and owner take the taps. Names from documents are only ever shown as text. Main thread only.
class CReplayCardListItem : public CUIListItem
{
public:
    static constexpr float kPreviewWidth = 108.0f;
    static constexpr float kPreviewHeight = 80.0f;
    static constexpr float kMarginX = 8.0f;
    static constexpr float kMarginY = 10.0f;
    static constexpr const char *kSheet = "lobby_screen";
    static constexpr const char *kThumbSheet = "map_preview_thumbs";
    static constexpr const char *kTowerSheet = "shop_towers";
    static constexpr const char *kRuleSheet = "rule_icons";
    static constexpr const char *kStageKeyFormat = "LOC_QXOPEN_STAGE_%d";

    CReplayCardListItem(const CVec2 &size, CGameSystemPointers *bundle, bool showExpiry, bool showFrame);
    ~CReplayCardListItem() override;

    // Fills the card; once per card (a second call reports and refills).
    void SetReplay(const Replays::tSharedReplay &replay);
    void SetReplayFromFields(const std::string &matchID, const std::string &state, const std::string &map,
                             const std::string &rulesIcon, const std::string &gameMode, const std::string &tournamentID,
                             const std::string &hostName, const std::string &guestName,
                             const std::vector<std::string> &hostLoadout, const std::vector<std::string> &guestLoadout,
                             const std::vector<std::uint32_t> &hostHand, const std::vector<std::uint32_t> &guestHand);
    // Refreshes the expiry text at the server time nowMs (the owner calls it while the card is shown).
    void UpdateExpiry(std::uint64_t nowMs);
    // Takes the season's look once its sheet has loaded (the owner calls it while the card is shown); true when
    // the card is themed.
    bool UpdateTheme();

    // The season sheet the card's match asks for; empty for a match of no known open-tournament season.
    const std::string &GetThemeSheet() const { return m_themeSheet; }
    bool IsThemed() const { return m_themed; }
    // The stage band's text; null unless themed.
    CTextObject *GetStageText() const { return m_stageText; }
    // The sprite names the themed parts were drawn from (tests): the title icon's, the tower recesses' sheet.
    const std::string &GetTitleIconSheet() const { return m_titleIconSheet; }
    const std::string &GetTowerRecessSheet() const { return m_towerRecessSheet; }

    const Replays::tSharedReplay &GetReplay() const { return m_replay; }
    CTextObject *GetModeText() const { return m_modeText; }
    CTextObject *GetViewsText() const { return m_viewsText; }
    CTextObject *GetLengthText() const { return m_lengthText; }
    CTextObject *GetLikesText() const { return m_likesText; }
    CTextObject *GetExpiryText() const { return m_expiryText; }
    CSprite *GetTournamentIcon() const { return m_tournamentIcon; }
    CBasePositionableObject *GetInfoRow() const { return m_infoRow; }
    CNineSlice *GetFrame() const { return m_frame; }
    // The player rows' holders (host, guest): the towers' recesses, or for a card-mode loadout the hand's cards
    // (CBattleCardDisplayItem), as children.
    CBasePositionableObject *GetTowerHolder(int player) const { return m_towerHolders[player == 0 ? 0 : 1]; }
    // The rule and room icons' sprite names; empty when none was added.
    const std::string &GetRulesIconName() const { return m_rulesIconName; }
    const std::string &GetRoomIconName() const { return m_roomIconName; }

    // ---- What the card shows, as plain functions ----
    // "M:SS" of a length in milliseconds.
    static std::string FormatLength(std::uint64_t durationMs);
    // Decimal with "," between groups of three digits.
    static std::string GroupCount(std::uint64_t count);
    // The display name of a game mode's name; empty for a name that is no game mode.
    static std::string GameModeTitle(const std::string &mode);
    // The sprite a room icon name is looked up as: unchanged when it holds "rules_", else "rules_" + lower case.
    static std::string RoomIconSprite(const std::string &roomIcon);
    // The loadout without the board-only towers ("TestTower", "RoadSpikes"), in order.
    static std::vector<std::string> KeptLoadout(const std::vector<std::string> &loadout);
    // The x of a row's icon holder for n kept names (at most three shown, 23 apart, centred on n).
    static float TowerHolderX(std::size_t keptNames) { return keptNames == 0 ? 0.0f : -11.5f * static_cast<float>(keptNames - 1); }
    // The x of a row's card holder for a hand of n cards (at most four shown, 20 apart, centred on n).
    static float HandHolderX(std::size_t cards) { return cards == 0 ? 0.0f : -10.0f * static_cast<float>(cards - 1); }
    // The open-tournament band text: stage S, index I, group size G, position (0-based); stageName is the
    // localised stage name for the smaller of S and 2.
    static std::string StageBandText(std::int32_t stage, std::int32_t index, std::int32_t groupSize,
                                     std::int32_t position, const std::string &stageName);
    // The expiry text at nowMs for a replay created at createdAt that lives maxAgeMs; loc may be null.
    static std::string ExpiryText(std::uint64_t createdAt, std::uint64_t maxAgeMs, std::uint64_t nowMs, const CLoc *loc);

private:
    CTextObject *MakeText(const boost::shared_ptr<CFont> &font, const std::string &text, float x, float y, float scale);
    void FillPlayer(int player, const SPlayerMetadata &metadata, bool finished);
    // Everything SetReplay shows, in the ordinary or the season's look; may run again.
    void Fill();
    void FillThemedTitle();
    void FillStageBand();
    // The season sheet of the replay's open, and that open's number (1 for the season's first).
    void FindTheme();
    // Swaps the frame and the recess for the season sheet's pieces (each only when the sheet has them all).
    void ReskinFrames();

    CGameSystemPointers *m_bundle;
    CVec2 m_size;
    bool m_showExpiry;
    bool m_showFrame;
    boost::shared_ptr<CFont> m_small;
    boost::shared_ptr<CFont> m_title;
    boost::shared_ptr<CFont> m_band;
    Replays::tSharedReplay m_replay;

    CNineSlice *m_frame = nullptr;
    CSprite *m_preview = nullptr;
    CColouredQuad *m_bandQuad = nullptr;
    CTextObject *m_modeText = nullptr;
    CTextObject *m_expiryText = nullptr;
    CSprite *m_tournamentIcon = nullptr;
    CBasePositionableObject *m_rulesAnchor = nullptr;
    CBasePositionableObject *m_roomAnchor = nullptr;
    CNineSlice *m_recess = nullptr;
    float m_recessWidth = 0.0f;
    CBasePositionableObject *m_rows[2] = {nullptr, nullptr};
    CBasePositionableObject *m_towerHolders[2] = {nullptr, nullptr};
    CBasePositionableObject *m_infoRow = nullptr;
    CTextObject *m_viewsText = nullptr;
    CTextObject *m_lengthText = nullptr;
    CTextObject *m_likesText = nullptr;
    CSprite *m_likeIcon = nullptr;
    std::string m_rulesIconName;
    std::string m_roomIconName;
    CVec2 m_recessCentre;
    std::string m_themeSheet;
    std::int32_t m_openNumber = 0;
    bool m_themed = false;
    CSprite *m_titleIcon = nullptr;
    CTextObject *m_stageText = nullptr;
    std::string m_titleIconSheet;
    std::string m_towerRecessSheet = kSheet;
};
