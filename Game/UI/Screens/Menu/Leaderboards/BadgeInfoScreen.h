#pragma once

#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/MenuDeckScreen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTextObject;
class CWeeklyAwardsDataList;
struct SWeeklyAwardInfo;

// What the badge information screen shows: the awards of one leaderboard type.
struct SBadgeInfoScreenData : public IScreenData
{
    std::int32_t type = 2;
};

// What one leaderboard pays out: a deck of cards, one per award band of the type's weekly awards, each with the
// band's badge, its name, the ranks that win it and its medallions and tokens (world cards also tell the band's
// position). The bands come from the award text the profile keeps for the type, else the type's weekly-award
// list. It slides in, takes input only once shown, and leaves by Back or the back key: back to the screen that
// opened it, or toward the screen it was asked to close to. Main thread only.
class CBadgeInfoScreen : public CMenuDeckScreen, public CMainMenuSubScreen
{
public:
    static constexpr const char *kName = "BadgeInfoScreen";
    static constexpr float kCardStep = 210.0f;

    // What one card shows (objects in its tree; null when absent).
    struct SCard
    {
        bool badgeShown = false;
        CTextObject *name = nullptr;
        CTextObject *position = nullptr;
        CTextObject *ranks = nullptr;
    };

    explicit CBadgeInfoScreen(CGameSystemPointers *bundle);
    ~CBadgeInfoScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void Draw() override;
    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void GoBack() override;
    void TransitionOut() override;
    bool Resume(const std::string &screenName) override;

    // A badge id without its "_prestige" ending and what follows (ids shorter than 9 are kept whole).
    static std::string DisplayBase(const std::string &badge);

    std::int32_t GetType() const { return m_type; }
    bool HasOwnAwards() const { return m_ownAwards != nullptr; }
    const std::vector<SCard> &GetCards() const { return m_cards; }

private:
    const CWeeklyAwardsDataList *AwardsInUse() const;
    CBasePositionableObject *MakeCard(const SWeeklyAwardInfo &award, std::uint32_t index);
    std::string Localised(const std::string &key, const std::vector<std::int32_t> &numbers) const;

    std::int32_t m_type = 2;
    std::unique_ptr<CWeeklyAwardsDataList> m_ownAwards;
    std::vector<SCard> m_cards;
};
