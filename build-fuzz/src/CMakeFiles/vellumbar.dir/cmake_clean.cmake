file(REMOVE_RECURSE
  "../vellumbar"
  "../vellumbar.pdb"
  "CMakeFiles/vellumbar.dir/main.cpp.o"
  "CMakeFiles/vellumbar.dir/main.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vellumbar.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
