// Feeds arbitrary text to the readers of battle cards, card modifiers, chat packs, prizes, weekly awards,
// profile skins, clan-symbol parts and labs: malformed definitions end with a log line, never with an
// exception, a bad read or a look-up outside a list.
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/BattleCardUnlocks.h"
#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Game/Definitions/Factories/GuildSymbolComponentDataList.h"
#include "Game/Definitions/Factories/LabFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/PrizeDataList.h"
#include "Game/Definitions/Factories/ProfileSkinDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Answers no for every card, so the deck checks in ReadCards run as for a player who has unlocked
// nothing.
class CNothingUnlocked : public IBattleCardUnlocks
{
public:
    bool IsCardUnlocked(const std::string &) override { return false; }
};

// Every record of a list is reachable by position, and a position past the end gives null.
template <class List>
void CheckPositions(List &list, std::size_t elements)
{
    // A reader may drop malformed records, so fewer than the array's elements is fine; more would
    // mean it made records up.
    if (list.GetCount() > elements)
        std::abort();
    // GetCount() is itself the first position past the end: with 3 records, position 3 must give
    // null.
    if (list.IsInitialised() && list.GetInfo(list.GetCount()) != nullptr)
        std::abort();
}

void ReadCards(const json_spirit::mArray &array)
{
    // The factories are built once per process and this function loads nothing into them; the card
    // list is new for each input.
    static CTowerFactory towers;
    static CZorbFactory zorbs;
    static CPowerFactory powers;
    CNothingUnlocked profile;
    CBattleCardDataList cards({&towers, &zorbs, &powers, &profile, nullptr});
    cards.RebuildCache(array, false);
    CheckPositions(cards, array.size());
    // Merging the same array makes each record meet its own duplicate. It comes after the position
    // check, which holds for one load only.
    cards.MergeCache(array);
    // Each deck number gets its own copy of the starting cards. The deck must hold exactly
    // kDeckSize cards afterwards, even when the array gave no usable card.
    for (std::uint32_t deckNumber = 0; deckNumber < 2; ++deckNumber)
    {
        std::vector<std::string> deck = cards.GetStartingCards();
        cards.ValidateDeck(profile, deck, deckNumber);
        if (deck.size() != CBattleCardDataList::kDeckSize)
            std::abort();
    }
    for (std::int32_t method = 0; method < 3; ++method)
        for (const SBattleCardInfo *card : cards.GetCardsForUnlockMethod(method))
            if (card->unlockMethod != method)
                std::abort();
}

void ReadChat(const json_spirit::mArray &array)
{
    CCannedChatDataList chat;
    chat.RebuildCache(array, false);
    CheckPositions(chat, array.size());
    // The bound is inclusive on purpose: the pack just past the last is asked for too, and pack 0
    // even when the list is empty. Null is accepted, but a message that is returned must carry the
    // indices it was asked by.
    for (std::uint32_t pack = 0; pack <= chat.GetCount(); ++pack)
        for (std::uint32_t message = 0; message < 4; ++message)
        {
            const SChatMessageInfo *info = chat.GetMessageInfo(pack, message);
            if (info != nullptr && (info->packIndex != pack || info->messageIndex != message))
                std::abort();
        }
}

// The extra arguments go to the list's constructor, for lists that need a value before they load.
template <class List, class... Args>
void ReadList(const json_spirit::mArray &array, Args... args)
{
    List list(args...);
    list.RebuildCache(array, false);
    CheckPositions(list, array.size());
}

void ReadLabs(const json_spirit::mArray &array)
{
    static CTowerFactory towers;
    CLabFactory labs;
    labs.SetTowerFactory(&towers);
    // The position serves as the lab's name, so no two share one. Elements that aren't objects are
    // skipped, as get_obj() would throw on them; an object must give a lab however poor its fields
    // are.
    for (std::size_t i = 0; i < array.size(); ++i)
        if (array[i].type() == json_spirit::obj_type)
            if (labs.GetInfo(array[i].get_obj(), std::to_string(i)) == nullptr)
                std::abort();
}
}

// The first byte picks the reader; the rest is a JSON array of definitions.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::array_type)
        return 0;
    const json_spirit::mArray &array = value.get_array();
    switch (data[0] % 7)
    {
    case 0:
        ReadCards(array);
        break;
    case 1:
        ReadChat(array);
        break;
    case 2:
        ReadList<CPrizeDataList>(array);
        break;
    case 3:
        // The selector byte also supplies this argument. 7 and 10 share no factor, so all of 0 to
        // 9 can occur: byte 3 gives 3, 10 gives 0, 17 gives 7.
        ReadList<CWeeklyAwardsDataList>(array, static_cast<std::int32_t>(data[0] % 10));
        break;
    case 4:
        ReadList<CProfileSkinDataList>(array);
        break;
    case 5:
        ReadList<CGuildSymbolComponentDataList>(array);
        break;
    default:
        ReadLabs(array);
        break;
    }
    return 0;
}
