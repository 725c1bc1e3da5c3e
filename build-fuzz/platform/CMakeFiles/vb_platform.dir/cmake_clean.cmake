file(REMOVE_RECURSE
  "CMakeFiles/vb_platform.dir/linux/accessibility.cpp.o"
  "CMakeFiles/vb_platform.dir/linux/accessibility.cpp.o.d"
  "CMakeFiles/vb_platform.dir/linux/app_data.cpp.o"
  "CMakeFiles/vb_platform.dir/linux/app_data.cpp.o.d"
  "CMakeFiles/vb_platform.dir/linux/bus_thread.cpp.o"
  "CMakeFiles/vb_platform.dir/linux/bus_thread.cpp.o.d"
  "CMakeFiles/vb_platform.dir/linux/keystrokes.cpp.o"
  "CMakeFiles/vb_platform.dir/linux/keystrokes.cpp.o.d"
  "CMakeFiles/vb_platform.dir/linux/mpris_players.cpp.o"
  "CMakeFiles/vb_platform.dir/linux/mpris_players.cpp.o.d"
  "CMakeFiles/vb_platform.dir/linux/pointer.cpp.o"
  "CMakeFiles/vb_platform.dir/linux/pointer.cpp.o.d"
  "CMakeFiles/vb_platform.dir/linux/portal_appearance.cpp.o"
  "CMakeFiles/vb_platform.dir/linux/portal_appearance.cpp.o.d"
  "CMakeFiles/vb_platform.dir/linux/portal_screenshot.cpp.o"
  "CMakeFiles/vb_platform.dir/linux/portal_screenshot.cpp.o.d"
  "CMakeFiles/vb_platform.dir/linux/processes.cpp.o"
  "CMakeFiles/vb_platform.dir/linux/processes.cpp.o.d"
  "CMakeFiles/vb_platform.dir/linux/system_handler.cpp.o"
  "CMakeFiles/vb_platform.dir/linux/system_handler.cpp.o.d"
  "CMakeFiles/vb_platform.dir/linux/window_behaviour.cpp.o"
  "CMakeFiles/vb_platform.dir/linux/window_behaviour.cpp.o.d"
  "CMakeFiles/vb_platform.dir/log.cpp.o"
  "CMakeFiles/vb_platform.dir/log.cpp.o.d"
  "libvb_platform.a"
  "libvb_platform.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vb_platform.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
