#pragma once

#include "Game/UI/Screens/Menu/MenuDeckScreen.h"

#include <memory>
#include <string>
#include <vector>

class CBaseFileIO;
class CColouredQuad;

// The game's achievements as a deck of cards over a black backdrop: each card shows the icon (a lock until the
// achievement is complete), the name, the description (the completed one once complete) and a progress bar
// with the percentage. The list and its order come from "Assets/JSON/achievements.json"; the progress from the
// profile. It fades and slides in, and leaves by its Back button or the back key once shown; then it closes
// itself. Main thread only.
class CAchievementScreen : public CMenuDeckScreen
{
public:
    static constexpr const char *kName = "AchievementScreen";
    static constexpr const char *kListFile = "Assets/JSON/achievements.json";
    static constexpr float kCardStep = 200.0f;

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
    void Process(const GameTime &time) override;
    void Draw() override;

    // The known achievements of the list, in its order; reading stops at the first bad element (logged) and
    // keeps what came before it; unknown ids are left out.
    static std::vector<SEntry> ReadList(CBaseFileIO *fileIO);
    static SLook LookOf(float progress);

    const std::vector<SEntry> &GetEntries() const { return m_entries; }
    const std::vector<SCard> &GetCards() const { return m_cards; }

private:
    CBasePositionableObject *MakeFace(const SEntry &entry, float progress);

    std::unique_ptr<CColouredQuad> m_backdrop;
    std::vector<SEntry> m_entries;
    std::vector<SCard> m_cards;
};
