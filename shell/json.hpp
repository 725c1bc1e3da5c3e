#pragma once
#include <nlohmann/json.hpp>

#include "platform/result.hpp"

namespace shell {

using Json = nlohmann::ordered_json;  // keeps key order, so records serialise in field order
using platform::Error;
using platform::ErrorKind;
using platform::Result;
using platform::fail;
using platform::not_supported;
using platform::timed_out;

}  // namespace shell
