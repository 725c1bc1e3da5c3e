#pragma once
// The program's static shell configuration: identity, the declared "main" window,
// the updater settings and the permission grants.
#include "shell/config.hpp"

namespace vellumbar {

shell::AppConfig app_config();

}  // namespace vellumbar
