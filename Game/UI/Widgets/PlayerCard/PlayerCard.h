#pragma once

#include "Events/Observer.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/Profile/PlayerStats.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class CAssetBag;
class CColouredQuad;
class CCompoundSprite;
class CFont;
class CGameSystemPointers;
class CSprite;
class CSpinner;
struct SCompoundSprite;
class CTextObject;

// The space kept free inside a card's panel.
struct SPlayerCardInsets
{
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// One player's card in the lobby: the panel, the avatar, the win record (a win rate or win and loss counts),
// the featured (or best) badge, the ready tick stamped in, the waiting spinners, the "Skip!" bubble, and the clan
// fetched once per clan id. Mirrored, every element is reflected. Main thread only.
class CTransitioningObject;

class CPlayerCard : public CBasePositionableObject, public CObserver<NGuild::CFetchGuildsResultEvent>
{
public:
    static constexpr float kTickStampSeconds = 0.25f;
    static constexpr std::int32_t kCardGameMode = 3;

    CPlayerCard(CGameSystemPointers *pointers, std::shared_ptr<CAssetBag> assets, boost::shared_ptr<CFont> font,
                std::string folder, std::string skinId, std::string clanId, const SPlayerStats &stats,
                const SPlayerCardInsets &insets, bool blue, bool percentage, std::int32_t gameMode, bool mirrored,
                bool animateAvatar);
    ~CPlayerCard() override;

    void Refresh(std::shared_ptr<CAssetBag> assets, bool blue, const SPlayerStats &stats, const std::string &skinId,
                 const std::string &clanId, std::int32_t gameMode);
    void UpdateStats(const SPlayerStats &stats, std::int32_t gameMode);
    void SetReady(bool ready);
    void HideReadyState();
    void SetWaiting(bool waiting);
    // The "Skip!" bubble: grows over the avatar, then shows the text; shrinks away when skipping ends.
    void SetSkipping(bool skipping);
    bool IsSkipping() const { return m_skipping; }
    // Shows the badge at the avatar's lower outer corner; an empty id shows none.
    void SetPlayerBadge(const SBadgeWinData &badge);
    // The keys reward: a ray burst with the key count that swells and settles; replaces an earlier one.
    void ShowKeys(std::int32_t keys);
    void HideKeys();

    void Process(const float &dt) override;

    // The win text (the rate in percentage mode) and the loss text (null in percentage mode).
    CTextObject *GetWinText() const { return m_winText; }
    CTextObject *GetLossText() const { return m_lossText; }
    CSprite *GetReadyTick() const { return m_tick; }
    CSpinner *GetSmallSpinner() const { return m_smallSpinner; }
    CBasePositionableObject *GetAvatar() const { return m_avatar; }
    CCompoundSprite *GetSpeechBubble() const { return m_speechBubble; }
    CTextObject *GetSkipText() const { return m_skipText; }
    // The badge's holder (its plate and display), or null while none is shown.
    CBasePositionableObject *GetBadgeHolder() const { return m_badgeHolder; }
    const SBadgeWinData &GetShownBadge() const { return m_badge; }
    // The keys burst, or null.
    CTransitioningObject *GetKeys() const { return m_keys; }
    // The symbol of the card's clan once fetched; empty layers before.
    const NGuild::SGuildSymbol &GetClanSymbol() const { return m_clanSymbol; }
    // The clan symbol's display over the avatar, or null before the clan is fetched.
    CBasePositionableObject *GetClanSymbolDisplay() const { return m_clanDisplay; }

private:
    void HandleEvent(NGuild::CFetchGuildsResultEvent *event, bool &stop) override;
    void BuildAvatar(const SPlayerStats &stats);
    void BuildRecord();
    void BuildSkipMarks();
    // The layout of the card's profile skin, or null when there is no skin, the skin list lacks it or its
    // layout is missing.
    SCompoundSprite *SkinPanel() const;
    void RemoveBadge();
    void ProcessSkipping();
    void WriteRecord();
    void FetchClan();
    void ShowClanSymbol(const NGuild::SGuildSymbol &symbol);
    void RemoveClanSymbol();
    void ApplyAvatarFlip();
    float Outward() const { return m_mirrored ? -1.0f : 1.0f; }

    CGameSystemPointers *m_pointers = nullptr;
    std::shared_ptr<CAssetBag> m_assets;
    boost::shared_ptr<CFont> m_font;
    std::string m_folder;
    std::string m_skinId;
    std::string m_clanId;
    NGuild::SGuildSymbol m_clanSymbol;
    CBasePositionableObject *m_clanDisplay = nullptr;
    CBasePositionableObject *m_root = nullptr;
    CBasePositionableObject *m_panel = nullptr;
    CBasePositionableObject *m_content = nullptr;
    CBasePositionableObject *m_avatar = nullptr;
    CSprite *m_winIcon = nullptr;
    CSprite *m_lossIcon = nullptr;
    CTextObject *m_winText = nullptr;
    CTextObject *m_lossText = nullptr;
    CSprite *m_tick = nullptr;
    CSpinner *m_smallSpinner = nullptr;
    CColouredQuad *m_dim = nullptr;
    CSpinner *m_largeSpinner = nullptr;
    CTransitioningObject *m_keys = nullptr;
    CCompoundSprite *m_speechBubble = nullptr;
    CTextObject *m_skipText = nullptr;
    CBasePositionableObject *m_badgeHolder = nullptr;
    SBadgeWinData m_badge;
    bool m_skipping = false;
    float m_contentWidth = 0.0f;
    float m_contentHeight = 0.0f;
    bool m_mirrored = false;
    bool m_animateAvatar = false;
    bool m_blue = false;
    bool m_percentage = false;
    std::int32_t m_gameMode = 0;
    std::uint64_t m_wins = 0;
    std::uint64_t m_losses = 0;
    float m_tickTimer = -1.0f;
};
