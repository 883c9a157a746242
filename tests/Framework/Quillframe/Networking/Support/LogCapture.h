#pragma once

// Kept for the networking tests that still include this path; the capture lives in the shared test support.
#include "Support/LogCapture.h"
