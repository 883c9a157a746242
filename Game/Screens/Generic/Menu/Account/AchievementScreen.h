#pragma once

#include "Events/Observer.h"
#include "Game/Events/GameEvents.h"
#include "Game/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <memory>
#include <string>
#include <vector>

class CBaseFileIO;
class CColouredQuad;
class CDeck;
class CFlashingButton;

// The game's achievements as a deck of cards over a black backdrop: each card shows the icon (a lock until the
// achievement is complete), the name, the description (the completed one once complete) and a progress bar
// with the percentage. The list and its order come from "Assets/JSON/achievements.json"; the progress from the
// profile. It fades and slides in, and leaves by its Back button or the back key once shown; then it closes
// itself. Main thread only.
class CAchievementScreen : public CZorbsBaseScreen,
                           public CDynamicScrollerDelegate,
                           public CObserver<ScreenResizedEvent>
{
public:
    static constexpr const char *kName = "AchievementScreen";
    static constexpr const char *kListFile = "Assets/JSON/achievements.json";
    static constexpr const char *kBackButton = "Back";
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kCardStep = 200.0f;

    enum eState : int
    {
        eEntering = 0,
        eLeaving = 1,
        eShown = 2,
    };

    // One element of the list file.
    struct SEntry
    {
        std::string id;
        std::string name;
        std::string description;
        std::string descriptionComplete;
        std::string icon;
    };
    // How a card shows a progress in percent.
    struct SLook
    {
        bool complete = false;
        // The bar's fill, 0 .. 1.
        float fill = 0.0f;
        std::string percent;
    };

    // What a built card shows (objects in the card's tree).
    struct SCard
    {
        bool locked = true;
        class CSprite *icon = nullptr;
        class CTextObject *description = nullptr;
        class CSprite *fill = nullptr;
        class CTextObject *percent = nullptr;
    };

    explicit CAchievementScreen(CGameSystemPointers *bundle);
    ~CAchievementScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    // The known achievements of the list, in its order; reading stops at the first bad element (logged) and
    // keeps what came before it; unknown ids are left out.
    static std::vector<SEntry> ReadList(CBaseFileIO *fileIO);
    static SLook LookOf(float progress);

    int GetState() const { return m_state; }
    const std::vector<SEntry> &GetEntries() const { return m_entries; }
    const std::vector<SCard> &GetCards() const { return m_cards; }
    CDeck *GetDeck() const { return m_deck; }

private:
    CBasePositionableObject *MakeFace(const SEntry &entry, float progress);
    void TransitionOut();
    void PlaceBackButton();

    CBasePositionableObject m_root;
    CBasePositionableObject *m_content = nullptr;    // in m_root
    CBasePositionableObject *m_backHolder = nullptr; // in m_root
    CDeck *m_deck = nullptr;                          // in m_content
    CFlashingButton *m_back = nullptr;                // in m_backHolder
    CFlashingButton *m_pending = nullptr;
    std::unique_ptr<CColouredQuad> m_backdrop;
    std::vector<SEntry> m_entries;
    std::vector<SCard> m_cards;
    int m_state = eEntering;
    // 0 .. 1 of the slide; it runs toward m_target once started.
    float m_slide = 0.0f;
    float m_target = 1.0f;
    bool m_started = false;
};
