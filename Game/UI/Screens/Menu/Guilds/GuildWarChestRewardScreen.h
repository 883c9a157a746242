#pragma once

#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseButton;
class CBaseFileIO;
class CCompoundSprite;
class CEventManager;
class CExplodedPoppingObject;
class CGameSystemPointers;
class CPlayerProfileV1;
class CPrizeDataList;
class CSpriteChangeButton;
class CUIList;
struct SPrizeInfo;

// The war chest reward's rules without its widgets.
namespace NGuildWarChestReward
{
constexpr std::uint32_t kMedallions = 2;
constexpr std::uint32_t kEnergy = 4;
constexpr std::uint32_t kGuildSymbol = 64;
constexpr std::uint32_t kProfileSkin = 256;

// The hero bonus of one prize: the clan's bonus (in tenths) times its quantity, rounded up, when the prize's
// type is among the bonus types; else 0. Integers only, so 12 tenths on 100 is 120.
std::int64_t HeroBonus(const SPrizeInfo &prize, std::int64_t bonusTenths, std::uint64_t bonusTypes);
// What one prize adds to a count: its quantity (never below 0) and its bonus.
std::uint64_t GrantedAmount(const SPrizeInfo &prize, std::int64_t bonusTenths, std::uint64_t bonusTypes);

// The prizes of one type with their sum and bonus sum.
struct SGroup
{
    std::uint32_t type = 0;
    std::vector<const SPrizeInfo *> prizes;
    std::int64_t total = 0;
    std::int64_t bonus = 0;
};
// The tier's prize names the list holds, in order; names it lacks are left out.
std::vector<const SPrizeInfo *> Resolve(const std::vector<std::string> &names, CPrizeDataList *prizes);
// The prizes grouped by type, in ascending type order.
std::vector<SGroup> Group(const std::vector<const SPrizeInfo *> &prizes, std::int64_t bonusTenths,
                          std::uint64_t bonusTypes);
// How far apart and how large clan symbol prizes are drawn: larger for one or two.
struct SSymbolGrid
{
    float pitch = 50.0f;
    float scale = 0.7f;
};
SSymbolGrid SymbolGrid(std::size_t count);

struct SGrant
{
    // The reward was still due and is now in the profile.
    bool granted = false;
    // The profile holding it reached its file.
    bool saved = false;
    bool skinUnlocked = false;
    std::uint64_t medallions = 0;
    std::uint64_t energy = 0;
};
// Gives every prize to the profile and marks the chest collected, all in one save; a chest already collected
// gives nothing.
SGrant Grant(CPlayerProfileV1 &profile, CBaseFileIO *files, const std::vector<const SPrizeInfo *> &prizes,
             std::int64_t bonusTenths, std::uint64_t bonusTypes);
} // namespace NGuildWarChestReward

// The popup that hands a player the clan war chest's reward: a closed chest with "OPEN"; opened, the prizes by
// kind with the clan's hero bonus; "COLLECT" or the back key, in any state, grants them once, logs the award and
// closes. Main thread only.
class CGuildWarChestRewardScreen : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "GuildWarChestRewardScreen";
    static constexpr const char *kOpenButton = "Open";
    static constexpr const char *kCollectButton = "Collect";
    static constexpr const char *kShowSkinInfo = "ShowSkinInfo";
    static constexpr const char *kHideSkinInfo = "HideSkinInfo";
    static constexpr const char *kDescription = "WarChest_Prize";

    explicit CGuildWarChestRewardScreen(CGameSystemPointers *bundle);
    ~CGuildWarChestRewardScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    const NGuild::SWarChestInfo &GetWarChest() const { return m_warChest; }
    bool IsOpened() const { return m_opened; }
    bool IsCollected() const { return m_collected; }
    // The prize kinds shown, in order.
    const std::vector<std::uint32_t> &GetShownTypes() const { return m_shownTypes; }
    CExplodedPoppingObject *GetRewardsPopper() const { return m_rewardsPopper; }
    CExplodedPoppingObject *GetSkinInfoPopper() const { return m_skinInfoPopper; }
    // One item per kind shown, each holding the list of that kind's prizes.
    CUIList *GetPrizeList() const { return m_prizeList; }

private:
    void HandleButton(const std::string &name);
    void Collect();
    void Build();
    CBasePositionableObject *CreatePrizeDisplay(const SPrizeInfo &prize, float scale);
    CBasePositionableObject *CreateCategoryDisplay(const NGuildWarChestReward::SGroup &group);
    CCompoundSprite *Compound(const std::string &folder, const std::string &file) const;
    CExplodedPoppingObject *MakeGroup(bool shown, float delay);
    CSpriteChangeButton *MakeButton(const std::string &name, const std::string &label, float y);
    std::uint64_t BonusTypes() const;

    NGuild::SWarChestInfo m_warChest;
    std::vector<const SPrizeInfo *> m_prizes;
    std::vector<std::uint32_t> m_shownTypes;
    CExplodedPoppingObject *m_chestPopper = nullptr;
    CExplodedPoppingObject *m_rewardsPopper = nullptr;
    CExplodedPoppingObject *m_skinInfoPopper = nullptr;
    CUIList *m_prizeList = nullptr;
    CSpriteChangeButton *m_openButton = nullptr;
    CSpriteChangeButton *m_collectButton = nullptr;
    CCompoundSprite *m_chest = nullptr;
    CCompoundSprite *m_panel = nullptr;
    std::vector<CBaseButton *> m_buttons;
    int m_lastState = -1;
    bool m_opened = false;
    bool m_collected = false;
};
