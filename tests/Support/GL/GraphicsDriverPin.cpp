#include "GraphicsDriverPin.h"

#include <gtest/gtest.h>

namespace
{
// The driver pinned before any test (see PinGraphicsDriver).
class CGraphicsDriverPin : public ::testing::Environment
{
public:
    void SetUp() override { PinGraphicsDriver(); }
};

const ::testing::Environment *const kDriverPin = ::testing::AddGlobalTestEnvironment(new CGraphicsDriverPin);
}
