file(REMOVE_RECURSE
  "CMakeFiles/bridge_call_fuzzer.dir/__/__/src/command_list.cpp.o"
  "CMakeFiles/bridge_call_fuzzer.dir/__/__/src/command_list.cpp.o.d"
  "CMakeFiles/bridge_call_fuzzer.dir/bridge_call_fuzzer.cpp.o"
  "CMakeFiles/bridge_call_fuzzer.dir/bridge_call_fuzzer.cpp.o.d"
  "bridge_call_fuzzer"
  "bridge_call_fuzzer.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bridge_call_fuzzer.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
