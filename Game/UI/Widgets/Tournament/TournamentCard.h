#pragma once

#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Loc/LocFormat.h"
#include "Math/MathematicTypes/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <string>

class CBasePositionableObject;
class CFont;
class CGameSystemPointers;
class CLoc;
class CNineSlice;
class CSpinner;
class CSprite;
class CTextObject;

// The tournament browser's grid: one cell's size and spacing, and the page sizes of its searches (the first
// and every further page), copied from the tournament settings' defaults at start.
struct STournamentCardLayout
{
    CVec2 cellSize {158.0f, 96.0f};
    CVec2 spacing {2.0f, 2.0f};
    std::int32_t firstPageSize = 30;
    std::int32_t furtherPageSize = 30;
};

// What a tournament card shows, as plain functions (the tables of its tests).
namespace TournamentCardText
{
// The title cut to fit: whole when fits(title), else "..." appended and, while it still does not fit and has at
// least 5 code points, its last 4 code points replaced by "..." (one code point lost a round). Cuts fall on
// UTF-8 code point boundaries.
std::string Shorten(const std::string &title, const std::function<bool(const std::string &)> &fits);
// The open-tournament stage line: "Group N - " (stage 0; "Group X - " for a negative group size), then the stage
// name with the 1-based position appended unless the stage is 2.
std::string StageLine(std::int32_t stage, std::int32_t index, std::int32_t groupSize, const std::string &stageName);
// Seconds until startAt at nowMs; 0 when startAt is 0 or not later than now (the start line shows no time).
std::uint64_t SecondsToStart(std::uint64_t startAt, std::uint64_t nowMs);
// "Expires in: <time left>" before createdAt + expiryMs, "Expired" from then on; loc may be null.
std::string ExpiryText(std::uint64_t createdAt, std::uint64_t expiryMs, std::uint64_t nowMs, const CLoc *loc);
// The left icon's sprite of a game type (eGameType); the assault icon for any other, known reports false.
std::string ModeIcon(std::int32_t gameMode, bool &known);
} // namespace TournamentCardText

// One card of the tournament browser: the creator (or the open's number), the game mode and rule-set icons,
// players, round limit, games per match, the time to the start (joining) and on My Tournaments cards the time
// left before it expires. Without a record it is a placeholder that shows only a spinner; it takes its record
// once, with or without the panel's grow-in. A card of an open tournament whose season is known takes the
// season sheet's panel and recess when the program has that sheet. Outside texts are only ever shown as text.
// Main thread only.
class CTournamentCardListItem : public CUIListItem
{
public:
    static constexpr const char *kSheet = "lobby_screen";
    static constexpr const char *kRuleSheet = "rule_icons";
    static constexpr float kMarginX = 8.0f;
    static constexpr float kMarginY = 10.0f;
    // The title keeps this much of the card's width free (half on each side).
    static constexpr float kTitleInset = 86.0f;
    static constexpr float kGrowSeconds = 0.5f;
    static constexpr const char *kStageKeyFormat = "LOC_QXOPEN_STAGE_%d";
    using tClock = std::function<std::uint64_t()>;

    CTournamentCardListItem(const STournamentCardLayout &layout, CGameSystemPointers *bundle, bool spectating,
                            bool myTournaments);
    ~CTournamentCardListItem() override;

    void SetTournamentData(const Tournament::tSharedTourPublicData &record, bool animate, float delay);
    // The gold look (a card with a rule set) or the notes look.
    void SetStyle(bool gold);
    void Process(const float &dt) override;
    void UpdateExpiry();

    bool HasData() const { return m_record != nullptr; }
    const Tournament::tSharedTourPublicData &GetData() const { return m_record; }
    bool IsGold() const { return m_gold; }
    bool IsThemed() const { return !m_themeSheet.empty(); }
    CSpinner *GetSpinner() const { return m_spinner; }
    CBasePositionableObject *GetPanel() const { return m_panel; }
    CNineSlice *GetPanelFrame() const { return m_panelFrame; }
    CNineSlice *GetRecessFrame() const { return m_recessFrame; }
    CSprite *GetLeftIcon() const { return m_leftIcon; }
    CSprite *GetRightIcon() const { return m_rightIcon; }
    CSprite *GetTournamentIcon() const { return m_tournamentIcon; }
    CSprite *GetRestrictedIcon() const { return m_restrictedIcon; }
    CTextObject *GetTitle() const { return m_title; }
    CTextObject *GetExpiryText() const { return m_expiryText; }
    // 0 stage, 1 players, 2 round limit, 3 games, 4 start.
    CTextObject *GetLine(int line) const { return line >= 0 && line < 5 ? m_lines[line] : nullptr; }
    CBasePositionableObject *GetInfoGroup() const { return m_infoGroup; }

    // Test seam: the server time the cards read (null: the web API's).
    static void SetClock(tClock clock);
    static std::uint64_t Now();

private:
    CTextObject *MakeText(const boost::shared_ptr<CFont> &font, const std::string &text, float scale,
                          CBasePositionableObject *parent);
    void ReplacePanelFrame(CNineSlice *frame);
    void ReplaceRecessFrame(CNineSlice *frame);
    std::string FindThemeSheet(std::int32_t &openNumber) const;
    void ApplyTheme(const std::string &sheet, std::int32_t openNumber);
    void FillRegular();
    void FillLines();
    std::string Format(int id, const LocFormat::SArgument &arg) const;
    void StackLines();

    CGameSystemPointers *m_bundle;
    const CLoc *m_loc = nullptr;
    CVec2 m_size;
    bool m_spectating;
    bool m_myTournaments;
    Tournament::tSharedTourPublicData m_record;
    bool m_gold = false;
    std::string m_themeSheet;
    boost::shared_ptr<CFont> m_fontA;
    boost::shared_ptr<CFont> m_fontB;
    boost::shared_ptr<CFont> m_fontC;

    CSpinner *m_spinner = nullptr;
    CBasePositionableObject *m_panel = nullptr;
    CNineSlice *m_panelFrame = nullptr;
    CBasePositionableObject *m_recess = nullptr;
    CNineSlice *m_recessFrame = nullptr;
    CVec2 m_recessSize;
    CSprite *m_leftIcon = nullptr;
    CSprite *m_rightIcon = nullptr;
    CTextObject *m_title = nullptr;
    CTextObject *m_expiryText = nullptr;
    CBasePositionableObject *m_infoGroup = nullptr;
    CTextObject *m_lines[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    CSprite *m_tournamentIcon = nullptr;
    CSprite *m_restrictedIcon = nullptr;
    CSprite *m_openIcon = nullptr;

    // The grow-in: spinner fading out and panel scaling up after the delay.
    bool m_growing = false;
    float m_growTime = 0.0f;
    float m_growDelay = 0.0f;
};
