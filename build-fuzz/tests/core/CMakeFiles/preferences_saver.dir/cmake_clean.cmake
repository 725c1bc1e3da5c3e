file(REMOVE_RECURSE
  "CMakeFiles/preferences_saver.dir/preferences_saver.cpp.o"
  "CMakeFiles/preferences_saver.dir/preferences_saver.cpp.o.d"
  "preferences_saver"
  "preferences_saver.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/preferences_saver.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
