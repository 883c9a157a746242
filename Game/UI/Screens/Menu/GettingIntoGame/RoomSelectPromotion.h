#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The room select screen's decisions about what it advertises: the card-of-the-week popup, the new-card
// popups after the slide-in and the room a cross-promotion banner belongs to. Main thread only.
namespace NRoomSelect
{
constexpr std::uint64_t kCardPromotionIntervalMs = 86400000;

// What the card promotion is decided from: the spotlight card shown now, the one scheduled next (empty when
// none or unknown) and what the profile remembers of the last popup.
struct SCardPromotionInputs
{
    std::uint64_t nowMs = 0;
    std::uint64_t lastPopupMs = 0;
    std::string lastPopupCard;
    std::string spotlightCard;
    bool meetsSpotlight = false;
    std::string nextCard;
    bool meetsNext = false;
};

// Due a day after the last popup (a clock set back counts as not yet) or for another card; then shown unless
// the player already meets the spotlight card's requirements and, with a next card, those of the next too.
bool ShouldShowCardPromotion(const SCardPromotionInputs &inputs);

// The cards of cardOrder that are new and not yet announced, in cardOrder's order.
std::vector<std::string> NewCardsToAnnounce(const std::vector<std::string> &cardOrder,
                                            const std::vector<std::string> &newCards,
                                            const std::vector<std::string> &announced);

// The room a banner belongs to: the first tag that contains "arena_", without its first six characters;
// empty when no tag does.
std::string CrossPromoRoomOfTags(const std::vector<std::string> &tags);
} // namespace NRoomSelect
