#pragma once
// The tray icon's native parts.
#include <gtk/gtk.h>

#include <string>

#include "shell/tray.hpp"

typedef struct _AppIndicator AppIndicator;

namespace shell {

struct Tray {
  AppIndicator* indicator = nullptr;
  GtkWidget* menu = nullptr;
  std::string icon_path;  // private runtime copy of the icon, which the indicator reads by name
  TrayOptions options;
};

}  // namespace shell
