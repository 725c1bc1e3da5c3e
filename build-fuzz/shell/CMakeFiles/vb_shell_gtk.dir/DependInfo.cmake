
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/coreharden/shell/gtk/app.cpp" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/app.cpp.o" "gcc" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/app.cpp.o.d"
  "/work/wt/coreharden/shell/gtk/bridge.cpp" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/bridge.cpp.o" "gcc" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/bridge.cpp.o.d"
  "/work/wt/coreharden/shell/gtk/core_plugins.cpp" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/core_plugins.cpp.o" "gcc" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/core_plugins.cpp.o.d"
  "/work/wt/coreharden/shell/gtk/main_thread.cpp" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/main_thread.cpp.o" "gcc" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/main_thread.cpp.o.d"
  "/work/wt/coreharden/shell/gtk/plugins/dialog.cpp" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/plugins/dialog.cpp.o" "gcc" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/plugins/dialog.cpp.o.d"
  "/work/wt/coreharden/shell/gtk/plugins/notification.cpp" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/plugins/notification.cpp.o" "gcc" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/plugins/notification.cpp.o.d"
  "/work/wt/coreharden/shell/gtk/plugins/updater.cpp" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/plugins/updater.cpp.o" "gcc" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/plugins/updater.cpp.o.d"
  "/work/wt/coreharden/shell/gtk/tray.cpp" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/tray.cpp.o" "gcc" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/tray.cpp.o.d"
  "/work/wt/coreharden/shell/gtk/web_window.cpp" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/web_window.cpp.o" "gcc" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/web_window.cpp.o.d"
  "/work/wt/coreharden/shell/gtk/window.cpp" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/window.cpp.o" "gcc" "shell/CMakeFiles/vb_shell_gtk.dir/gtk/window.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/coreharden/build-fuzz/shell/CMakeFiles/vb_shell.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/frontend/CMakeFiles/vb_page_files.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/platform/json/CMakeFiles/vb_json.dir/DependInfo.cmake"
  "/work/wt/coreharden/build-fuzz/platform/CMakeFiles/vb_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
