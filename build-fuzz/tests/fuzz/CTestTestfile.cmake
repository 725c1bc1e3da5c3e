# CMake generated Testfile for 
# Source directory: /work/wt/coreharden/tests/fuzz
# Build directory: /work/wt/coreharden/build-fuzz/tests/fuzz
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[fuzz_bridge_call]=] "/work/wt/coreharden/tests/fuzz/run_fuzzer.sh" "/work/wt/coreharden/build-fuzz/tests/fuzz/bridge_call_fuzzer" "/work/wt/coreharden/tests/fuzz/corpus/bridge_call" "45")
set_tests_properties([=[fuzz_bridge_call]=] PROPERTIES  LABELS "fuzz" TIMEOUT "600" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/fuzz/CMakeLists.txt;19;add_test;/work/wt/coreharden/tests/fuzz/CMakeLists.txt;25;vb_fuzzer;/work/wt/coreharden/tests/fuzz/CMakeLists.txt;0;")
add_test([=[fuzz_preferences]=] "/work/wt/coreharden/tests/fuzz/run_fuzzer.sh" "/work/wt/coreharden/build-fuzz/tests/fuzz/preferences_fuzzer" "/work/wt/coreharden/tests/fuzz/corpus/preferences" "45")
set_tests_properties([=[fuzz_preferences]=] PROPERTIES  LABELS "fuzz" TIMEOUT "600" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/fuzz/CMakeLists.txt;19;add_test;/work/wt/coreharden/tests/fuzz/CMakeLists.txt;27;vb_fuzzer;/work/wt/coreharden/tests/fuzz/CMakeLists.txt;0;")
add_test([=[fuzz_now_playing]=] "/work/wt/coreharden/tests/fuzz/run_fuzzer.sh" "/work/wt/coreharden/build-fuzz/tests/fuzz/now_playing_fuzzer" "/work/wt/coreharden/tests/fuzz/corpus/now_playing" "45")
set_tests_properties([=[fuzz_now_playing]=] PROPERTIES  LABELS "fuzz" TIMEOUT "600" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/fuzz/CMakeLists.txt;19;add_test;/work/wt/coreharden/tests/fuzz/CMakeLists.txt;29;vb_fuzzer;/work/wt/coreharden/tests/fuzz/CMakeLists.txt;0;")
