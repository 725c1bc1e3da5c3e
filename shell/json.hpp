#pragma once
#include <nlohmann/json.hpp>

#include "platform/result.hpp"

namespace shell {

using Json = nlohmann::ordered_json;  // keeps key order, so records serialise in field order
using platform::Result;
using platform::fail;

}  // namespace shell
