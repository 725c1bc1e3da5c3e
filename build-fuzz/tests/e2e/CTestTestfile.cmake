# CMake generated Testfile for 
# Source directory: /work/wt/coreharden/tests/e2e
# Build directory: /work/wt/coreharden/build-fuzz/tests/e2e
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[e2e_shell]=] "/usr/bin/node" "--experimental-websocket" "--test" "/work/wt/coreharden/tests/e2e/shell.test.mjs")
set_tests_properties([=[e2e_shell]=] PROPERTIES  ENVIRONMENT "VELLUMBAR_BINARY=/work/wt/coreharden/build-fuzz/vellumbar" TIMEOUT "240" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/e2e/CMakeLists.txt;7;add_test;/work/wt/coreharden/tests/e2e/CMakeLists.txt;0;")
add_test([=[e2e_shell_host]=] "/usr/bin/node" "--experimental-websocket" "--test" "/work/wt/coreharden/tests/e2e/shell_host.test.mjs")
set_tests_properties([=[e2e_shell_host]=] PROPERTIES  ENVIRONMENT "SHELL_HOST_BINARY=/work/wt/coreharden/build-fuzz/tests/e2e/vb_e2e_shell_host" TIMEOUT "240" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/e2e/CMakeLists.txt;12;add_test;/work/wt/coreharden/tests/e2e/CMakeLists.txt;0;")
add_test([=[e2e_startup_failure]=] "/usr/bin/node" "--test" "/work/wt/coreharden/tests/e2e/startup_failure.test.mjs")
set_tests_properties([=[e2e_startup_failure]=] PROPERTIES  ENVIRONMENT "VELLUMBAR_BINARY=/work/wt/coreharden/build-fuzz/vellumbar" TIMEOUT "60" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/e2e/CMakeLists.txt;17;add_test;/work/wt/coreharden/tests/e2e/CMakeLists.txt;0;")
add_test([=[e2e_mpris]=] "/usr/bin/node" "--experimental-websocket" "--test" "/work/wt/coreharden/tests/e2e/mpris.test.mjs")
set_tests_properties([=[e2e_mpris]=] PROPERTIES  ENVIRONMENT "VELLUMBAR_BINARY=/work/wt/coreharden/build-fuzz/vellumbar" TIMEOUT "240" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/e2e/CMakeLists.txt;23;add_test;/work/wt/coreharden/tests/e2e/CMakeLists.txt;0;")
add_test([=[e2e_portal]=] "/usr/bin/node" "--experimental-websocket" "--test" "/work/wt/coreharden/tests/e2e/portal.test.mjs")
set_tests_properties([=[e2e_portal]=] PROPERTIES  ENVIRONMENT "VELLUMBAR_BINARY=/work/wt/coreharden/build-fuzz/vellumbar" TIMEOUT "240" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/e2e/CMakeLists.txt;29;add_test;/work/wt/coreharden/tests/e2e/CMakeLists.txt;0;")
