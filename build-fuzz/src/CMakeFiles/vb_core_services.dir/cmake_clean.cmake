file(REMOVE_RECURSE
  "CMakeFiles/vb_core_services.dir/artwork.cpp.o"
  "CMakeFiles/vb_core_services.dir/artwork.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/bridge_records.cpp.o"
  "CMakeFiles/vb_core_services.dir/bridge_records.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/desktop_screenshots.cpp.o"
  "CMakeFiles/vb_core_services.dir/desktop_screenshots.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/dimensions.cpp.o"
  "CMakeFiles/vb_core_services.dir/dimensions.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/keystroke_actions.cpp.o"
  "CMakeFiles/vb_core_services.dir/keystroke_actions.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/mpris_backend.cpp.o"
  "CMakeFiles/vb_core_services.dir/mpris_backend.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/mpris_music.cpp.o"
  "CMakeFiles/vb_core_services.dir/mpris_music.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/music.cpp.o"
  "CMakeFiles/vb_core_services.dir/music.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/music_backend.cpp.o"
  "CMakeFiles/vb_core_services.dir/music_backend.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/now_playing_poller.cpp.o"
  "CMakeFiles/vb_core_services.dir/now_playing_poller.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/now_playing_reports.cpp.o"
  "CMakeFiles/vb_core_services.dir/now_playing_reports.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/now_playing_script.cpp.o"
  "CMakeFiles/vb_core_services.dir/now_playing_script.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/preferences_file.cpp.o"
  "CMakeFiles/vb_core_services.dir/preferences_file.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/settings.cpp.o"
  "CMakeFiles/vb_core_services.dir/settings.cpp.o.d"
  "CMakeFiles/vb_core_services.dir/text.cpp.o"
  "CMakeFiles/vb_core_services.dir/text.cpp.o.d"
  "libvb_core_services.a"
  "libvb_core_services.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vb_core_services.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
