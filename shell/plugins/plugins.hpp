#pragma once
// The shell's plugins, each with its default settings. Each declares its own page
// operations and default permission set in its own file.
#include <memory>
#include <vector>

#include "shell/plugin.hpp"

namespace shell::plugins {

// The shell's own plugins, registered before any other: "app" (name, version,
// identifier), "event" (listen, unlisten, emit, emit_to), "window" (queries and
// changes of the calling window), and the core permission sets without page
// operations here (webview, path, image, resources, menu, tray). Backend: shell/gtk.
std::vector<std::unique_ptr<Plugin>> core_plugins();

// Update checks from the configured release manifest (see UpdaterConfig). Backend.
std::unique_ptr<Plugin> updater();
// "shell": opens http(s), mailto and tel addresses with the system's default handler,
// both for the page's "open" operation and for clicks on links with target "_blank".
std::unique_ptr<Plugin> shell_open();
// Desktop notifications, for the page's Notification interface and its own
// operations. Backend.
std::unique_ptr<Plugin> notification();
// Ending and restarting the process.
std::unique_ptr<Plugin> process();
// Marks every descriptor above standard error close-on-exec, so a restart's exec hands
// none of the old image's on. Used by "process" before it re-executes the program.
void mark_descriptors_close_on_exec();
// Message, question and file dialogs. Backend.
std::unique_ptr<Plugin> dialog();

}  // namespace shell::plugins
