#include "platform/desktop/UIDriver.h"

#ifdef QF_LAYOUT_FAULTS_FAIL
#include <gtest/gtest.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The UI tests' drivers read the source tree's Assets, leave their pictures in the build's output folder and
// keep each process's saved data in a scratch folder of its own. QF_TEST_OUTPUT_DIR in the environment names
// another output folder, so copies run side by side do not overwrite each other's pictures. QF_TEST_DRAW_EVERY=n
// draws only every n-th frame and the frames of the pictures: frames then run faster against the application's
// other threads, which shows waits that count frames against them (every frame is drawn otherwise, as shipped).
namespace
{
const bool kUIDriverTestDefaults = [] {
    CUIDriver::SDefaults defaults;
    defaults.assetFolder = std::string(QF_SOURCE_DIR) + "/Assets";
#ifdef QF_TEST_OUTPUT_DIR
    defaults.outputFolder = QF_TEST_OUTPUT_DIR;
#endif
    if (const char *folder = std::getenv("QF_TEST_OUTPUT_DIR"); folder != nullptr && folder[0] != '\0')
        defaults.outputFolder = folder;
    defaults.scratchData = true;
    if (const char *every = std::getenv("QF_TEST_DRAW_EVERY"); every != nullptr && std::atoi(every) > 0)
        defaults.drawEveryNthFrame = std::atoi(every);
    // Every picture's text layout faults are printed beside the test's output; in the tests built with
    // QF_LAYOUT_FAULTS_FAIL each one also fails the test that saved the picture.
    defaults.onLayoutFaults = [](const std::string &path, const std::vector<std::string> &faults) {
        for (const std::string &fault : faults)
        {
            std::printf("text layout fault in %s: %s\n", path.c_str(), fault.c_str());
#ifdef QF_LAYOUT_FAULTS_FAIL
            ADD_FAILURE() << "text layout fault in " << path << ": " << fault;
#endif
        }
    };
    CUIDriver::SetDefaults(defaults);
    return true;
}();
}
