#pragma once

#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/Social/Guilds/WarChestTier.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Buttons/ButtonDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBaseButton;
class CCompoundSprite;
class CExplodedPoppingObject;
class CLoc;
class CPoppingObject;
class CProgressBar;
class CTextObject;
class CTickerTextObject;
class CValueDisplay;
struct SPrizeInfo;

// The war chest tab's rules without its widgets.
namespace NGuildWarChest
{
// The name of a prize type no clan screen draws ("ClubAccess"); null for the drawn ones and unknown values.
const char *UnsupportedPrizeName(std::uint32_t type);
// The keys bar's fill from the reached tier to the next; full when no tier lies above.
float KeysFill(std::int64_t keys, const NGuild::SWarChestTier &reached, const NGuild::SWarChestTier &next);
// The chest shown first: the one after the reached level, within the tiers; -1 without tiers.
int InitialChest(std::int32_t reachedLevel, std::size_t tiers);
// The chest after a step of -1 or +1, within the tiers; -1 without tiers.
int StepChest(int index, int step, std::size_t tiers);
// Whether the left and right arrows show at that chest.
bool ShowsLeftArrow(int index, std::size_t tiers);
bool ShowsRightArrow(int index, std::size_t tiers);
// A prize multiplied by the hero bonus (in tenths), rounded up; 0 without a bonus.
std::int64_t HeroAmount(std::int64_t multiplierTenths, std::int64_t quantity);
// "%.1fx Hero Bonus!" with the multiplier in tenths.
std::string HeroHeader(const CLoc *loc, std::int64_t multiplierTenths);
// A clan symbol prize's scale: shields are drawn smaller.
float SymbolPrizeScale(const std::string &prizeID);
// The heroes' names in order, ", " between them; ids that are no member are skipped. The censor is applied to
// every name.
std::string HeroNames(const std::vector<std::string> &heroIDs, const std::map<std::string, NGuild::SGuildMemberInfo> &members,
                      const std::function<std::string(const std::string &)> &censor);
} // namespace NGuildWarChest

// The war chest tab of the clan popup: the keys bar from the reached tier to the next, one chest per tier of
// the clan settings (the reached one glowing, those above locked) paged with two arrows, the selected chest's
// rewards, the time left in the week and the heroes of the week. It reads the clan record once, in Init; a
// settings list without tiers shows an empty chest strip. Main thread only.
class CGuildWarChestScreen : public CZorbsBaseScreen, public CGuildInfoSubScreen
{
public:
    static constexpr const char *kName = "GuildWarChestScreen";

    explicit CGuildWarChestScreen(CGameSystemPointers *bundle);
    ~CGuildWarChestScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void Draw() override;
    void HandleInput(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    int GetTabMask() override { return 4; }
    void Leave() override;
    bool IsReadyToClose() override;
    int GetRequiredPermissions() override { return NGuild::EPermissions::MEMBER; }

    // One prize entry, its parts stacked downwards from y 0; the caller owns it.
    CBasePositionableObject *CreatePrizeDisplay(const SPrizeInfo *prize, bool plusAfter, bool heroHeader,
                                                std::int64_t heroMultiplier, bool caption);

    int GetSelectedChest() const { return m_selectedChest; }
    CProgressBar *GetKeysBar() const { return m_pKeysBar; }
    const std::vector<CPoppingObject *> &GetChestPoppers() const { return m_chestPoppers; }
    const std::vector<bool> &GetLockedChests() const { return m_locked; }
    const std::vector<bool> &GetGlowingChests() const { return m_glowing; }
    CPoppingObject *GetLeftArrow() const { return m_pLeftArrow; }
    CPoppingObject *GetRightArrow() const { return m_pRightArrow; }

private:
    void SelectChest(int index, bool delayed);
    CCompoundSprite *MakeCompound(const std::string &folder, const std::string &file) const;
    CPoppingObject *MakePopper() const;

    std::unique_ptr<CBasePositionableObject> m_root;
    CExplodedPoppingObject *m_pContentPopper = nullptr;
    CProgressBar *m_pKeysBar = nullptr;
    CBasePositionableObject *m_pChestStrip = nullptr;
    CCompoundSprite *m_pRewardsPanel = nullptr;
    CValueDisplay *m_pTimeLeft = nullptr;
    std::vector<CPoppingObject *> m_chestPoppers;
    std::vector<CPoppingObject *> m_rewardPoppers;
    std::vector<bool> m_locked;
    std::vector<bool> m_glowing;
    int m_selectedChest = -1;
    CBasePositionableObject *m_pHeroesArea = nullptr;
    CTextObject *m_pHeroesHeading = nullptr;
    CTickerTextObject *m_pHeroesNames = nullptr;
    float m_heroesWindow = 0.0f;
    float m_heroesSpeed = 30.0f;
    CPoppingObject *m_pLeftArrow = nullptr;
    CPoppingObject *m_pRightArrow = nullptr;
    std::vector<CBaseButton *> m_buttons;
    NGuild::SGuildInfo *m_pGuildInfo = nullptr;
};
