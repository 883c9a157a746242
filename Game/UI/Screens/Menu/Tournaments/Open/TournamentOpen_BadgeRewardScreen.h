#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Definitions/Data/BadgeWinData.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class CColouredButton;
class CColouredQuad;
class CCompoundSprite;
class CExplodedTextObject;
class CTransitionHelper;
class CTransitions;

// What "TournamentOpen_BadgeRewardScreen" opens with: the badge an open tournament awarded and its description.
class TournamentOpen_BadgeRewardScreenData : public IScreenData
{
public:
    SBadgeWinData badge;
    // The reveal's title; empty: "Badge Awarded".
    std::string description;
};

// The reveal's timing, free of any display object.
namespace NBadgeReveal
{
constexpr float kLetterStep = 0.05f;
constexpr float kLetterSeconds = 0.25f;
// "Tap to collect" follows the other two texts by this much.
constexpr float kCollectDelay = 0.5f;
// When letter index (from 0) of a text of that many letter objects starts: kLetterStep x |letters / 2 - index|,
// letters / 2 taken as a real number, so the middle letters come first.
float LetterDelay(std::size_t letters, std::size_t index);
} // namespace NBadgeReveal

// The badge an open tournament awarded, presented over everything below it: the badge with its glow and three
// texts whose letters pop in from the middle out. The badge is already in the profile: a tap once the reveal
// has ended, "X" or the back key only close the presentation; "Refresh" plays the reveal again. Main thread only.
class TournamentOpen_BadgeRewardScreen : public CZorbsBaseScreen
{
public:
    static constexpr const char *kName = "TournamentOpen_BadgeRewardScreen";
    static constexpr const char *kBrandText = "TAVROCK OPEN";
    static constexpr const char *kDefaultTitle = "Badge Awarded";
    static constexpr const char *kCollectText = "Tap to collect";
    static constexpr int kRevealGroup = 1;

    explicit TournamentOpen_BadgeRewardScreen(CGameSystemPointers *bundle);
    ~TournamentOpen_BadgeRewardScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool IsRevealing() const;
    CExplodedTextObject *GetBrandText() const { return m_brand; }
    CExplodedTextObject *GetTitleText() const { return m_title; }
    CExplodedTextObject *GetCollectText() const { return m_collect; }
    CBasePositionableObject *GetBadgeDisplay() const { return m_badgeDisplay; }
    bool IsClosing() const { return m_closing; }
    const SBadgeWinData &GetBadge() const { return m_badge; }
    // How often the reveal has started.
    int GetReveals() const { return m_reveals; }

private:
    void Dismiss();
    CExplodedTextObject *MakeText(const std::string &font, const std::string &text, float scale, float y);
    // The cells of one text's letters: their delay from base, each moving in from its start point.
    void AddLetters(CExplodedTextObject &text, float base, const CVec2 &from);
    CColouredButton *MakeButton(const std::string &name, const std::string &label, float width, float height);

    CColouredQuad *m_backdrop = nullptr;
    std::unique_ptr<CBasePositionableObject> m_root;
    std::unique_ptr<CTransitions> m_transitions;
    std::unique_ptr<CTransitionHelper> m_helper;
    SBadgeWinData m_badge;
    std::string m_titleText;
    std::function<void()> m_replay;
    CExplodedTextObject *m_brand = nullptr;
    CExplodedTextObject *m_title = nullptr;
    CExplodedTextObject *m_collect = nullptr;
    CCompoundSprite *m_glow = nullptr;
    CBasePositionableObject *m_badgeDisplay = nullptr;
    bool m_closing = false;
    int m_reveals = 0;
};
