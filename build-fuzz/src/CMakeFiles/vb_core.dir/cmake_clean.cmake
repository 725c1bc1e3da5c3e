file(REMOVE_RECURSE
  "CMakeFiles/vb_core.dir/app.cpp.o"
  "CMakeFiles/vb_core.dir/app.cpp.o.d"
  "CMakeFiles/vb_core.dir/app_config.cpp.o"
  "CMakeFiles/vb_core.dir/app_config.cpp.o.d"
  "CMakeFiles/vb_core.dir/build_settings.cpp.o"
  "CMakeFiles/vb_core.dir/build_settings.cpp.o.d"
  "CMakeFiles/vb_core.dir/command_list.cpp.o"
  "CMakeFiles/vb_core.dir/command_list.cpp.o.d"
  "CMakeFiles/vb_core.dir/commands.cpp.o"
  "CMakeFiles/vb_core.dir/commands.cpp.o.d"
  "CMakeFiles/vb_core.dir/hover_tracker.cpp.o"
  "CMakeFiles/vb_core.dir/hover_tracker.cpp.o.d"
  "CMakeFiles/vb_core.dir/hover_zones.cpp.o"
  "CMakeFiles/vb_core.dir/hover_zones.cpp.o.d"
  "CMakeFiles/vb_core.dir/notch_expansion.cpp.o"
  "CMakeFiles/vb_core.dir/notch_expansion.cpp.o.d"
  "CMakeFiles/vb_core.dir/now_playing_task.cpp.o"
  "CMakeFiles/vb_core.dir/now_playing_task.cpp.o.d"
  "CMakeFiles/vb_core.dir/settings_window.cpp.o"
  "CMakeFiles/vb_core.dir/settings_window.cpp.o.d"
  "CMakeFiles/vb_core.dir/setup_hook.cpp.o"
  "CMakeFiles/vb_core.dir/setup_hook.cpp.o.d"
  "CMakeFiles/vb_core.dir/tray_menu.cpp.o"
  "CMakeFiles/vb_core.dir/tray_menu.cpp.o.d"
  "libvb_core.a"
  "libvb_core.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vb_core.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
