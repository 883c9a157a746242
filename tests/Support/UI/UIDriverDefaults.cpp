#include "platform/desktop/UIDriver.h"

// The UI tests' drivers read the source tree's Assets, leave their pictures in the build's output folder and
// keep each process's saved data in a scratch folder of its own.
namespace
{
const bool kUIDriverTestDefaults = [] {
    CUIDriver::SDefaults defaults;
    defaults.assetFolder = std::string(QF_SOURCE_DIR) + "/Assets";
#ifdef QF_TEST_OUTPUT_DIR
    defaults.outputFolder = QF_TEST_OUTPUT_DIR;
#endif
    defaults.scratchData = true;
    CUIDriver::SetDefaults(defaults);
    return true;
}();
}
