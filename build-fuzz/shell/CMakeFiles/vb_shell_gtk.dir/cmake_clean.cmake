file(REMOVE_RECURSE
  "CMakeFiles/vb_shell_gtk.dir/gtk/app.cpp.o"
  "CMakeFiles/vb_shell_gtk.dir/gtk/app.cpp.o.d"
  "CMakeFiles/vb_shell_gtk.dir/gtk/bridge.cpp.o"
  "CMakeFiles/vb_shell_gtk.dir/gtk/bridge.cpp.o.d"
  "CMakeFiles/vb_shell_gtk.dir/gtk/core_plugins.cpp.o"
  "CMakeFiles/vb_shell_gtk.dir/gtk/core_plugins.cpp.o.d"
  "CMakeFiles/vb_shell_gtk.dir/gtk/main_thread.cpp.o"
  "CMakeFiles/vb_shell_gtk.dir/gtk/main_thread.cpp.o.d"
  "CMakeFiles/vb_shell_gtk.dir/gtk/plugins/dialog.cpp.o"
  "CMakeFiles/vb_shell_gtk.dir/gtk/plugins/dialog.cpp.o.d"
  "CMakeFiles/vb_shell_gtk.dir/gtk/plugins/notification.cpp.o"
  "CMakeFiles/vb_shell_gtk.dir/gtk/plugins/notification.cpp.o.d"
  "CMakeFiles/vb_shell_gtk.dir/gtk/plugins/updater.cpp.o"
  "CMakeFiles/vb_shell_gtk.dir/gtk/plugins/updater.cpp.o.d"
  "CMakeFiles/vb_shell_gtk.dir/gtk/tray.cpp.o"
  "CMakeFiles/vb_shell_gtk.dir/gtk/tray.cpp.o.d"
  "CMakeFiles/vb_shell_gtk.dir/gtk/web_window.cpp.o"
  "CMakeFiles/vb_shell_gtk.dir/gtk/web_window.cpp.o.d"
  "CMakeFiles/vb_shell_gtk.dir/gtk/window.cpp.o"
  "CMakeFiles/vb_shell_gtk.dir/gtk/window.cpp.o.d"
  "libvb_shell_gtk.a"
  "libvb_shell_gtk.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vb_shell_gtk.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
