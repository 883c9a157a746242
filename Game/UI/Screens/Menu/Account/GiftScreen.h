#pragma once

#include "Game/UI/Screens/PopupScreenBase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBasePositionableObject;
class CGameSystemPointers;
class CSpriteChangeButton;
struct SBattleCardInfo;
struct SGiftData;
namespace NLeaderboard
{
struct SLeaderboardRecord;
}

// Shows the first gift of the profile's gift queue (its title, its message, one illustration of the first kind
// it holds that resolves, "ACCEPT") and hands it out on the button or the device back button. Gift values come
// from the gift service and are checked before any grant. An empty queue closes the screen in its first frame.
class CGiftScreen : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "GiftScreen";
    static constexpr const char *kButtonName = "GiftOK";
    static constexpr const char *kTitleTextName = "title";
    static constexpr const char *kMessageTextName = "message";
    static constexpr const char *kIllustrationTextName = "illustration";
    static constexpr const char *kSourceText = "QX Gift";

    // Where the leaderboard submissions of a grant go. Empty: NLeaderboard::SubmitScore.
    using tScoreSubmitter = std::function<void(const NLeaderboard::SLeaderboardRecord &)>;

    // What a grant did.
    struct SAcceptResult
    {
        bool found = false;    // the queue held a gift
        bool valid = false;    // its id matched its contents
        bool consumed = false; // its kinds were granted
        bool saved = false;    // the profile was written after the gift left the queue
    };

    explicit CGiftScreen(CGameSystemPointers *bundle);
    ~CGiftScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // Grants the first queued gift once: checks its values, grants every kind it holds, reports "ConsumeGift",
    // erases it from the queue and saves the profile through the atomic save before anything leaves the device
    // (the leaderboard submissions go out only after that save, so a crash can lose one but never repeat one).
    static SAcceptResult AcceptGift(CGameSystemPointers *pointers, const tScoreSubmitter &submit = {});
    // The "Name" of every decal of the bundle's entry in the decals file, in order; none for a missing bundle.
    static std::vector<std::string> GetDecalBundleNames(CGameSystemPointers *pointers, const std::string &bundle);
    // 1, 2 or 3 when only the first, second or third section of the card is set, else 0.
    static std::int32_t GetCardDisplayType(const SBattleCardInfo &card);
    // The text the illustration of the kind shows for the gift; empty for a kind shown without text.
    static std::string GetKindText(const std::string &kind, const SGiftData &gift);
    // The kinds in the order the screen looks for the one to illustrate.
    static const std::vector<std::string> &GetIllustratedKinds();

    const std::string &GetIllustratedKind() const { return m_illustratedKind; }

private:
    // The illustration of the kind, or null when its condition fails (then the next kind is tried).
    CBasePositionableObject *MakeIllustration(const std::string &kind, const SGiftData &gift, std::string &text);
    CBasePositionableObject *MakeGiftIconDisplay(const std::string &compound, const std::string &folder,
                                                 const std::string &text);
    CBasePositionableObject *MakeGiftObjectDisplay(CBasePositionableObject *object, const std::string &text);
    void Accept();

    CSpriteChangeButton *m_button = nullptr;
    std::string m_illustratedKind;
    bool m_accepted = false;
    bool m_closeAtOnce = false;
};
