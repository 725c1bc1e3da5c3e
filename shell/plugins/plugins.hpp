#pragma once
// The shell's plugins, each with its default settings.
#include <memory>

#include "shell/plugin.hpp"

namespace shell::plugins {

// Update checks from the configured release manifest (see UpdaterConfig).
std::unique_ptr<Plugin> updater();
// "shell": opens http(s), mailto and tel addresses with the system's default handler,
// both for the page's "open" operation and for clicks on links with target "_blank".
std::unique_ptr<Plugin> shell_open();
// Desktop notifications, for the page's Notification interface and its own operations.
std::unique_ptr<Plugin> notification();
// Ending and restarting the process.
std::unique_ptr<Plugin> process();
// Message, question and file dialogs.
std::unique_ptr<Plugin> dialog();

}  // namespace shell::plugins
