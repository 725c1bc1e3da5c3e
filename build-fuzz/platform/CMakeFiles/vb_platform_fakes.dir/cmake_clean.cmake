file(REMOVE_RECURSE
  "CMakeFiles/vb_platform_fakes.dir/fake/recording_keystrokes.cpp.o"
  "CMakeFiles/vb_platform_fakes.dir/fake/recording_keystrokes.cpp.o.d"
  "CMakeFiles/vb_platform_fakes.dir/fake/scripted_pointer.cpp.o"
  "CMakeFiles/vb_platform_fakes.dir/fake/scripted_pointer.cpp.o.d"
  "libvb_platform_fakes.a"
  "libvb_platform_fakes.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vb_platform_fakes.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
