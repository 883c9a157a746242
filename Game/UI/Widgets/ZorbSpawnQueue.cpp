/*
 * Turns one side's wave queue into a column of widgets, driven by the queue-changed event. The
 * constructor looks up the frames and subscribes to the watched side's events; the handler then
 * picks a rebuild according to the game rules. Plain mode throws its buttons away and makes new
 * ones, while card mode keeps the items whose wave is still queued and adds or drops the rest. The
 * child list owns the widgets, and m_cardItems only points at some of them, so the two must change
 * together. Between events a card item reads its wave directly to refresh its count.
 */
#include "Game/UI/Widgets/ZorbSpawnQueue.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/ZorbButton.h"
#include "Game/Match/Waves/ZorbWave.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"

#include <algorithm>
#include <string>

namespace
{
constexpr const char *kQueueSheet = "in_game_hud";
constexpr const char *kQueueCardFolder = "Assets/JSON/UILayout/Battle Cards/";

boost::shared_ptr<CFont> QueueFont(const CGameSystemPointers *own, const char *name)
{
    return NHudText::Font(own != nullptr ? own->m_pFontManager : nullptr, name);
}

const SBattleCardZorbSection *ZorbSectionOf(const SBattleCardInfo *card)
{
    // An empty section and one of another type both give null here, so callers have a single case
    // to test.
    return card != nullptr ? dynamic_cast<const SBattleCardZorbSection *>(card->sections[1].get()) : nullptr;
}
} // namespace

ZorbSpawnQueue::CardSpawnItem::~CardSpawnItem()
{
    DeleteChildren();
}

void ZorbSpawnQueue::CardSpawnItem::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    // Reads through the queue's own wave, so an item must be gone before its wave is freed; the
    // rebuild on a queue change is what drops it.
    if (m_wave != nullptr && m_countText != nullptr)
        m_countText->SetText(NHudText::Number(m_wave->GetRemainingCount()));
}

ZorbSpawnQueue::ZorbSpawnQueue(CGameSystemPointers *own, CGame *watched) : m_own(own)
{
    // Without a texture manager both frames stay null and are passed on that way to the queue
    // buttons.
    if (own != nullptr && own->m_pTextureManager != nullptr)
    {
        m_normalFrame = own->m_pTextureManager->GetSpriteInfoPtr(kQueueSheet, "tower_thumbs_box");
        m_frontFrame = own->m_pTextureManager->GetSpriteInfoPtr(kQueueSheet, "tower_thumbs_box_red");
    }
    CGameSystemPointers *side = watched != nullptr ? watched->GetSide() : nullptr;
    CObserver<CZorbWaveQueueChanged>::Subscribe(side != nullptr ? side->m_pEventManager : nullptr);
}

ZorbSpawnQueue::~ZorbSpawnQueue()
{
    // The pointers go first because DeleteChildren frees the items they point at.
    m_cardItems.clear();
    DeleteChildren();
}

void ZorbSpawnQueue::HandleEvent(CZorbWaveQueueChanged *event, bool &)
{
    if (event == nullptr || event->m_pQueue == nullptr)
        return;
    // A missing bundle or missing game rules falls back to the plain strip.
    const bool cards = m_own != nullptr && m_own->m_pGameRules != nullptr && m_own->m_pGameRules->m_values.useCards;
    if (cards)
        RebuildCards(*event->m_pQueue);
    else
        RebuildPlain(*event->m_pQueue);
}

void ZorbSpawnQueue::RebuildPlain(const std::vector<CZorbWave *> &queue)
{
    struct SQueued
    {
        std::uint32_t id;
        SWaveInfo info;
    };
    // The waves are copied out first, with null entries dropped, so index 0 below is the first
    // real wave and gets the red frame.
    std::vector<SQueued> records;
    for (const CZorbWave *wave : queue)
        if (wave != nullptr)
            records.push_back({wave->GetId(), wave->GetInfo()});
    // A wave keeps the count it first showed, although the queue counts it down while it spawns.
    for (CBasePositionableObject &child : GetChildren())
        if (const auto *button = dynamic_cast<const CZorbQueueButton *>(&child))
            for (SQueued &record : records)
                if (record.id == button->m_waveId)
                    record.info.count = button->m_wave.count;
    // Only now may the old buttons go: the loop above read their first shown counts. A wave first
    // shown with 10 Zorbs and now down to 4 is rebuilt with 10.
    m_cardItems.clear();
    DeleteChildren();
    // With seven waves queued, five buttons are made at y 0, 38, 76, 114 and 152; the other two
    // wait for a later rebuild.
    const std::size_t shown = std::min(records.size(), kPlainLimit);
    const boost::shared_ptr<CFont> font = QueueFont(m_own, "verodizu_22_black_stroke");
    for (std::size_t i = 0; i < shown; ++i)
    {
        auto *button = new CZorbQueueButton(m_own != nullptr ? m_own->m_pInput : nullptr, CZorbQueueButton::kName,
                                            records[i].id, records[i].info, i == 0 ? m_frontFrame : m_normalFrame,
                                            m_own != nullptr ? m_own->m_pTextureManager : nullptr,
                                            m_own != nullptr ? m_own->m_pZorbFactory : nullptr, font);
        button->SetPosition(0.0f, kPlainStep * static_cast<float>(i));
        AddChild(button);
    }
}

void ZorbSpawnQueue::RebuildCards(const std::vector<CZorbWave *> &queue)
{
    if (queue.empty())
    {
        m_cardItems.clear();
        DeleteChildren();
        return;
    }
    // Matches by id and not by pointer, because an item whose wave has left the queue may hold a
    // pointer that must not be followed any more.
    auto queued = [&queue](std::uint32_t id) {
        return std::any_of(queue.begin(), queue.end(), [id](const CZorbWave *wave) { return wave != nullptr && wave->GetId() == id; });
    };
    for (auto it = m_cardItems.begin(); it != m_cardItems.end();)
    {
        if (queued((*it)->m_waveId))
        {
            ++it;
            continue;
        }
        (*it)->DeleteChildren();
        delete *it;
        // erase returns the following item, so the iterator is not advanced again on this path.
        it = m_cardItems.erase(it);
    }
    const boost::shared_ptr<CFont> font = QueueFont(m_own, "verodizu_20_black_stroke");
    for (const CZorbWave *wave : queue)
    {
        // Counts the items kept from before as well as the new ones, so a new card gets a place
        // only while fewer than ten are shown.
        if (m_cardItems.size() >= kCardLimit)
            break;
        if (wave == nullptr)
            continue;
        auto existing = std::find_if(m_cardItems.begin(), m_cardItems.end(),
                                     [wave](const CardSpawnItem *item) { return item->m_waveId == wave->GetId(); });
        // A wave already on the strip keeps its item and only has its pointer refreshed; building
        // it anew would replay the pop-in on every queue change.
        if (existing != m_cardItems.end())
        {
            (*existing)->m_wave = wave;
            continue;
        }
        const SBattleCardInfo *card = wave->GetBattleCard();
        // Waves that no battle card started get no item in this mode.
        if (card == nullptr)
            continue;
        const SBattleCardZorbSection *zorbs = ZorbSectionOf(card);
        // The card's full number is only the starting text; the item's Process replaces it with
        // the wave's remaining count.
        auto *count = new CTextObject(CVec2(0.0f, 0.0f), font, NHudText::Number(zorbs != nullptr ? zorbs->numZorbs : 0));
        auto *item = new CardSpawnItem(wave->GetId(), wave, count);
        AddChild(item);
        auto *pop = new CPoppingObject(m_own, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut, 0.2f);
        pop->SetDefaultDelay(0.1f);
        item->AddChild(pop);
        pop->PopIn();
        // The card's own mini frame over its Zorb section.
        SCompoundSprite *definition =
            m_own != nullptr && m_own->m_pTextureManager != nullptr
                ? m_own->m_pTextureManager->LoadCompound(kQueueCardFolder, CardLayoutName(*card), true)
                : nullptr;
        CBasePositionableObject *face = nullptr;
        if (definition != nullptr)
        {
            auto *frame = new CCompoundSprite(CVec2(0.0f, 0.0f), definition, nullptr);
            // The bounds are needed before the count is placed, since its corner is worked out
            // from the face's half size.
            frame->ComputeBounds(false);
            face = frame;
        }
        else
            face = new CBasePositionableObject();
        std::vector<CBasePositionableObject *> layers[CBattleCardDisplayItem::kLayerCount];
        CBasePositionableObject *section =
            m_own != nullptr ? CBattleCardDisplayItem::CreateSection(*m_own, zorbs, eBattleCardDisplay_Zorb,
                                                                     eBattleCardDisplaySize_Mini, eBattleCardPanel_Zorb,
                                                                     face, nullptr, layers, eBattleCardLock_Unlocked,
                                                                     false, true, true)
                             : nullptr;
        // Right and bottom alignment pin the text's corner just inside the face's. With a half
        // width of 20 and a scale of 1, the text ends at x 18.
        count->SetPosition(face->GetHalfWidth() * face->GetScale().x - 2.0f, face->GetHalfHeight() * face->GetScale().y - 4.0f);
        count->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
        // The count hangs under the face, which hangs under the pop object, so it appears with the
        // card and is freed with the item's children; m_countText does not own it.
        face->AddChild(count);
        if (section != nullptr)
            pop->AddChild(section);
        pop->AddChild(face);
        m_cardItems.push_back(item);
    }
    // The first item draws last, on top.
    for (auto it = m_cardItems.rbegin(); it != m_cardItems.rend(); ++it)
    {
        (*it)->SetParent(nullptr);
        // Adding in reverse puts items A, B, C into the child list as C, B, A, while m_cardItems
        // keeps its order for the positions below.
        AddChild(*it);
    }
    // Positions follow the index, so when the first item leaves, the one at y 30 moves up to 0.
    for (std::size_t j = 0; j < m_cardItems.size(); ++j)
        m_cardItems[j]->SetPosition(0.0f, kCardStep * static_cast<float>(j));
}

std::string ZorbSpawnQueue::CardLayoutName(const SBattleCardInfo &card)
{
    // A card named "X" gives "mini_full_card_X.json", or "mini_full_power_card_X.json" when it has
    // a power section.
    const bool power = card.sections[CBattleCardDataList::kSection_Power] != nullptr;
    return std::string(power ? "mini_full_power_card_" : "mini_full_card_") + card.name + ".json";
}

CVec2 ZorbSpawnQueue::GetLastItemPosition() const
{
    // m_cardItems is empty in plain mode too, so there the answer is the strip's own position, not
    // the last button's.
    const CBasePositionableObject *last = m_cardItems.empty() ? static_cast<const CBasePositionableObject *>(this)
                                                              : m_cardItems.back();
    const CVec3 at = last->GetAccumulatedPosition();
    return CVec2(at.x, at.y);
}
