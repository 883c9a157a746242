#include "platform/desktop/UIDriver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Every launch case starts as a fresh install: the saved data and cache an earlier case of the process left in
// the driver's scratch folder are gone before it begins (a case that restarts the game keeps its own).
class CFreshSavedDataListener : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        const std::filesystem::path scratch(CUIDriver::GetScratchFolder());
        std::error_code error;
        std::filesystem::remove_all(scratch / "data", error);
        std::filesystem::remove_all(scratch / "cache", error);
        std::filesystem::create_directories(scratch / "cache", error);
    }
};

const bool kFreshSavedDataListenerAdded = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new CFreshSavedDataListener());
    return true;
}();
} // namespace
