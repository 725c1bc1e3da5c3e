# CMake generated Testfile for 
# Source directory: /work/wt/coreharden/tests/core
# Build directory: /work/wt/coreharden/build-fuzz/tests/core
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/coreharden/build-fuzz/tests/core/core_tests[1]_include.cmake")
include("/work/wt/coreharden/build-fuzz/tests/core/core_shell_tests[1]_include.cmake")
add_test([=[e2e_core_commands]=] "/work/wt/coreharden/tests/in_own_process_list.sh" "/usr/bin/node" "--experimental-websocket" "--test" "/work/wt/coreharden/tests/e2e/core_commands.test.mjs")
set_tests_properties([=[e2e_core_commands]=] PROPERTIES  ENVIRONMENT "VELLUMBAR_BINARY=/work/wt/coreharden/build-fuzz/vellumbar" LABELS "core;e2e" RESOURCE_LOCK "vellumbar_player_processes" TIMEOUT "240" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/core/CMakeLists.txt;50;add_test;/work/wt/coreharden/tests/core/CMakeLists.txt;0;")
