#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
