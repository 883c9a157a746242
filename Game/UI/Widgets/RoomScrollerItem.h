#pragma once

#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"

#include <cstdint>
#include <string>

class CFlipCard;
class CFontManager;
class CInput;
class CSpriteChangeButton;
class CTextObject;
class CTextureManager;

// What a card looks like by its room: the club and challenge faces, golden entry buttons and gold icons; a room
// not enabled has greyed entry buttons; a watch-ad room two square buttons.
struct SRoomCardLook
{
    bool club = false;
    bool challenge = false;
    bool watchAd = false;
    bool enabled = true;
};

// One room card of the room-selection scroller. The screen that builds the card fills the fields below with
// parts of the card's tree (the item owns none of them) and uses the item to show the card expired, unlock
// it and enable or disable its buttons as the card scrolls and flips. Drawn only inside the scroller's view.
// Main thread only.
class CRoomScrollerItem : public CBaseScrollerItem
{
public:
    CRoomScrollerItem(const std::string &roomName, std::int32_t roomIndex);
    ~CRoomScrollerItem() override;

    // The matrix is kept up to date also while the item is out of view.
    void Render(bool withChildren) override;
    void Process(const float &dt) override;

    // Expired: buttons disabled, "EXPIRED" on the status banner, the card faded with its buttons opaque; with
    // the textures, its turn to the front becomes the grey one.
    void SetExpired(bool expired, CTextureManager *textures = nullptr);
    void SetUnlocked(bool unlocked);
    // A card showing its back disables everything; the second button also needs a reward ad.
    void UpdateButtons(bool disable, bool adAvailable, bool updateSprites);
    // Builds the card as a child of the item from the room card layouts of "Championship/" (the two turns of
    // the look's kind and its timer banner) and the sheet "championship", and fills the fields: on the front the
    // entry button "Room" + name, with a watch-ad entry the "_WATCHAD" button beside it, the info button
    // "Help" + name, the players text and the hidden timer banner with the status text; on the back the rules
    // text, the back's root, which the screen gives the room's rules display, and the close button "Help" +
    // name + "_Close". Null, with nothing built, when a turn layout is missing; a second call returns the first card.
    CFlipCard *LoadCard(CTextureManager *textures, CFontManager *fonts, CInput *input, const SRoomCardLook &look);
    CFlipCard *LoadCard(CTextureManager *textures, CFontManager *fonts, CInput *input, bool watchAd)
    {
        SRoomCardLook look;
        look.watchAd = watchAd;
        return LoadCard(textures, fonts, input, look);
    }
    // Turns the card to its other side (nothing while it turns); the buttons follow the side shown.
    void FlipCard(bool adAvailable);
    CFlipCard *GetCard() const { return m_card; }
    CTextObject *GetRulesText() const { return m_rulesText; }

    // The alpha of every sprite and text of the subtree, depth first.
    static void SetAlphaRecursive(CBasePositionableObject *object, float alpha);

    const std::string &GetRoomName() const { return m_roomName; }
    std::int32_t GetRoomIndex() const { return m_roomIndex; }
    bool IsUnlocked() const { return m_unlocked; }

    CTextObject *m_playersText = nullptr;
    CSpriteChangeButton *m_entryButton = nullptr;
    CSpriteChangeButton *m_secondButton = nullptr;
    CSpriteChangeButton *m_thirdButton = nullptr;
    // The back's close button: the info button's name + "_Close".
    CSpriteChangeButton *m_closeButton = nullptr;
    CTextObject *m_statusText = nullptr;
    CTextObject *m_lockText = nullptr;
    CBasePositionableObject *m_cardRoot = nullptr;
    CBasePositionableObject *m_backRoot = nullptr;
    bool m_frontShowing = true;
    // The limited-time room's window closed while the card was shown.
    bool m_expired = false;

private:
    std::string m_roomName;
    std::int32_t m_roomIndex;
    bool m_unlocked = true;
    CFlipCard *m_card = nullptr;
    CTextObject *m_rulesText = nullptr;
};
