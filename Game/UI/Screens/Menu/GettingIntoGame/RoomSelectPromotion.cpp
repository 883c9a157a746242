/*
 * Picks what the room select screen advertises from plain values and lists. The functions do not
 * depend on each other and record nothing, so remembering what was shown is left to the caller.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomSelectPromotion.h"

#include <algorithm>

namespace NRoomSelect
{
bool ShouldShowCardPromotion(const SCardPromotionInputs &inputs)
{
    if (inputs.spotlightCard.empty())
        return false;
    // The first test guards the unsigned subtraction: with now at 100 and the last popup at 200 it
    // would wrap to a huge number and pass as a day.
    const bool dayPassed =
        inputs.nowMs >= inputs.lastPopupMs && inputs.nowMs - inputs.lastPopupMs >= kCardPromotionIntervalMs;
    if (!dayPassed && inputs.spotlightCard == inputs.lastPopupCard)
        return false;
    if (!inputs.meetsSpotlight)
        return true;
    return !inputs.nextCard.empty() && !inputs.meetsNext;
}

std::vector<std::string> NewCardsToAnnounce(const std::vector<std::string> &cardOrder,
                                            const std::vector<std::string> &newCards,
                                            const std::vector<std::string> &announced)
{
    std::vector<std::string> cards;
    const auto holds = [](const std::vector<std::string> &list, const std::string &card) {
        return std::find(list.begin(), list.end(), card) != list.end();
    };
    // The last test keeps a card listed twice in cardOrder from being announced twice.
    for (const std::string &card : cardOrder)
        if (holds(newCards, card) && !holds(announced, card) && !holds(cards, card))
            cards.push_back(card);
    return cards;
}

std::string CrossPromoRoomOfTags(const std::vector<std::string> &tags)
{
    // The first matching tag ends the search: "arena_gold" gives "gold", and a bare "arena_" gives
    // an empty string.
    for (const std::string &tag : tags)
        if (tag.find("arena_") != std::string::npos)
            return tag.size() > 6 ? tag.substr(6) : std::string();
    return std::string();
}
} // namespace NRoomSelect
