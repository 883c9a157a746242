/*
 * Feeds hand-written server answers to the offer-list and completion readers, then checks that
 * unusable requests are answered without being sent. The list reader gives two results that are
 * checked apart: its return value says whether the whole list was acceptable, while the record
 * holds the offers that passed. A refused entry therefore makes the result false without
 * discarding its valid neighbours.
 */
#include "Game/App/OfferwallServiceProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct SOffersCase
{
    const char *name;
    const char *data;
    // Expected return value of ReadOffers. It can be false while ids is not empty, as when "../x"
    // is refused and "ok" beside it is kept.
    bool whole;
    std::vector<std::string> ids;
};

// Joins numbered copies of entry with commas: "o#" three times gives "o0,o1,o2". The entry must
// contain a '#', since replace throws when find returns npos; only the first one is replaced.
std::string Repeated(const std::string &entry, int times)
{
    std::string list;
    for (int i = 0; i < times; ++i)
    {
        std::string one = entry;
        one.replace(one.find('#'), 1, std::to_string(i));
        list += (list.empty() ? "" : ",") + one;
    }
    return list;
}
} // namespace

TEST(OfferwallServiceProvider, TheOfferListKeepsOnlyOffersWithinBounds)
{
    // One character over the limit, the shortest id that has to be refused.
    const std::string tooLongId(COfferwallServiceProvider::kMaxIdLength + 1, 'a');
    const std::string tooLongTitle(COfferwallServiceProvider::kMaxTitleLength + 1, 't');
    const std::string listed =
        R"({"offers":[{"id":"a","title":"First","medallions":25},{"id":"b-2","title":"Second","medallions":50}]})";
    const std::string badId = R"({"offers":[{"id":"../x","title":"T","medallions":5},{"id":"ok","title":"T","medallions":5}]})";
    const std::string longId = R"({"offers":[{"id":")" + tooLongId + R"(","title":"T","medallions":5}]})";
    const std::string longTitle = R"({"offers":[{"id":"x","title":")" + tooLongTitle + R"(","medallions":5}]})";
    const SOffersCase cases[] = {
        {"two offers", listed.c_str(), true, {"a", "b-2"}},
        {"an empty list", R"({"offers":[]})", true, {}},
        {"not an object", "[1,2]", false, {}},
        {"no list", R"({"offer":[]})", false, {}},
        {"not JSON", "{\"offers\":[", false, {}},
        {"an id with a path", badId.c_str(), false, {"ok"}},
        {"too long an id", longId.c_str(), false, {}},
        {"too long a title", longTitle.c_str(), false, {}},
        {"no reward", R"({"offers":[{"id":"x","title":"T","medallions":0}]})", false, {}},
        {"a negative reward", R"({"offers":[{"id":"x","title":"T","medallions":-5}]})", false, {}},
        {"too large a reward", R"({"offers":[{"id":"x","title":"T","medallions":100001}]})", false, {}},
        {"a reward of text", R"({"offers":[{"id":"x","title":"T","medallions":"5"}]})", false, {}},
        {"an empty title", R"({"offers":[{"id":"x","title":"","medallions":5}]})", false, {}},
        {"one id twice", R"({"offers":[{"id":"x","title":"A","medallions":5},{"id":"x","title":"B","medallions":9}]})",
         false, {"x"}},
    };
    for (const SOffersCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        COfferwallServiceProvider::SOfferList record;
        EXPECT_EQ(COfferwallServiceProvider::ReadOffers(record, c.data), c.whole);
        std::vector<std::string> ids;
        for (const SOffer &offer : record.offers)
            ids.push_back(offer.id);
        EXPECT_EQ(ids, c.ids);
    }

    COfferwallServiceProvider::SOfferList first;
    ASSERT_TRUE(COfferwallServiceProvider::ReadOffers(first, listed));
    EXPECT_EQ(first.offers[1].title, "Second");
    EXPECT_EQ(first.offers[1].medallions, 50);
    // A longer list is cut at the most the wall takes.
    COfferwallServiceProvider::SOfferList many;
    // The 25 ids run from o0 to o24. They have to differ, because a repeated id is dropped and
    // would shorten the list for another reason than its length. Cutting the list also counts as
    // not whole, hence the false result.
    EXPECT_FALSE(COfferwallServiceProvider::ReadOffers(
        many, R"({"offers":[)" + Repeated(R"({"id":"o#","title":"T","medallions":1})", 25) + "]}"));
    EXPECT_EQ(many.offers.size(), COfferwallServiceProvider::kMaxOffers);
}

TEST(OfferwallServiceProvider, ACompletionAnswerSaysWhetherItWasCredited)
{
    struct SCase
    {
        const char *data;
        bool read;
        // Stays false whenever the answer can't be read. The number 1 is not taken for true: the
        // value has to be a JSON boolean.
        bool credited;
    };
    const SCase cases[] = {
        {R"({"credited":true})", true, true},
        {R"({"credited":false})", true, false},
        {R"({"credited":1})", false, false},
        {R"({})", false, false},
        {"credited", false, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.data);
        COfferwallServiceProvider::SCompletion record;
        EXPECT_EQ(COfferwallServiceProvider::ReadCompletion(record, c.data), c.read);
        EXPECT_EQ(record.credited, c.credited);
    }
}

TEST(OfferwallServiceProvider, AnUnusableOfferOrWalletIsNotSent)
{
    COfferwallServiceProvider provider;
    int answers = 0;
    // The first entry spells out its pair type so that the list's element type can be deduced; the
    // braces after it convert to that type. The entries are an empty offer, an offer with a slash,
    // an empty holder and a holder with a space.
    for (const auto &[offer, holder] : {std::pair<std::string, std::string>("", "DEVICE"), {"a/b", "DEVICE"},
                                        {"offer", ""}, {"offer", "DEVICE ID"}})
    {
        provider.CompleteOffer(offer, holder, [&answers](bool ok, bool credited) {
            EXPECT_FALSE(ok);
            EXPECT_FALSE(credited);
            ++answers;
        });
    }
    // Nothing is pumped or waited for between the calls and this check, so each refusal has to
    // reach its callback before CompleteOffer returns.
    EXPECT_EQ(answers, 4);
    EXPECT_EQ(provider.GetOutstandingCount(), 0u);
}
