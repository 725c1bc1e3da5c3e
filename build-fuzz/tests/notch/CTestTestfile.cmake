# CMake generated Testfile for 
# Source directory: /work/wt/coreharden/tests/notch
# Build directory: /work/wt/coreharden/build-fuzz/tests/notch
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/coreharden/build-fuzz/tests/notch/notch_unit_tests[1]_include.cmake")
add_test([=[notch.window_behaviour.window_manager]=] "/work/wt/coreharden/tests/notch/run_with_x.sh" "--wm" "openbox" "--" "/work/wt/coreharden/build-fuzz/tests/notch/notch_window_behaviour_tests")
set_tests_properties([=[notch.window_behaviour.window_manager]=] PROPERTIES  TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/notch/CMakeLists.txt;11;add_test;/work/wt/coreharden/tests/notch/CMakeLists.txt;0;")
add_test([=[notch.window_behaviour.bare_x]=] "/work/wt/coreharden/tests/notch/run_with_x.sh" "--wm" "none" "--" "/work/wt/coreharden/build-fuzz/tests/notch/notch_window_behaviour_tests")
set_tests_properties([=[notch.window_behaviour.bare_x]=] PROPERTIES  TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/notch/CMakeLists.txt;13;add_test;/work/wt/coreharden/tests/notch/CMakeLists.txt;0;")
add_test([=[notch.e2e.overlay]=] "/usr/bin/node" "--experimental-websocket" "--test" "/work/wt/coreharden/tests/e2e/notch/overlay.test.mjs")
set_tests_properties([=[notch.e2e.overlay]=] PROPERTIES  ENVIRONMENT "VELLUMBAR_BINARY=/work/wt/coreharden/build-fuzz/vellumbar" TIMEOUT "240" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/notch/CMakeLists.txt;21;add_test;/work/wt/coreharden/tests/notch/CMakeLists.txt;0;")
add_test([=[notch.e2e.first_run]=] "/usr/bin/node" "--experimental-websocket" "--test" "/work/wt/coreharden/tests/e2e/notch/first_run.test.mjs")
set_tests_properties([=[notch.e2e.first_run]=] PROPERTIES  ENVIRONMENT "VELLUMBAR_BINARY=/work/wt/coreharden/build-fuzz/vellumbar" TIMEOUT "240" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/notch/CMakeLists.txt;21;add_test;/work/wt/coreharden/tests/notch/CMakeLists.txt;0;")
add_test([=[notch.e2e.setup_close]=] "/usr/bin/node" "--experimental-websocket" "--test" "/work/wt/coreharden/tests/e2e/notch/setup_close.test.mjs")
set_tests_properties([=[notch.e2e.setup_close]=] PROPERTIES  ENVIRONMENT "VELLUMBAR_BINARY=/work/wt/coreharden/build-fuzz/vellumbar" TIMEOUT "240" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/notch/CMakeLists.txt;21;add_test;/work/wt/coreharden/tests/notch/CMakeLists.txt;0;")
add_test([=[notch.e2e.setup_wizard]=] "/usr/bin/node" "--experimental-websocket" "--test" "/work/wt/coreharden/tests/e2e/notch/setup_wizard.test.mjs")
set_tests_properties([=[notch.e2e.setup_wizard]=] PROPERTIES  ENVIRONMENT "VELLUMBAR_BINARY=/work/wt/coreharden/build-fuzz/vellumbar" TIMEOUT "240" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/notch/CMakeLists.txt;21;add_test;/work/wt/coreharden/tests/notch/CMakeLists.txt;0;")
add_test([=[notch.e2e.panel]=] "/usr/bin/node" "--experimental-websocket" "--test" "/work/wt/coreharden/tests/e2e/notch/panel.test.mjs")
set_tests_properties([=[notch.e2e.panel]=] PROPERTIES  ENVIRONMENT "VELLUMBAR_BINARY=/work/wt/coreharden/build-fuzz/vellumbar" TIMEOUT "240" _BACKTRACE_TRIPLES "/work/wt/coreharden/tests/notch/CMakeLists.txt;21;add_test;/work/wt/coreharden/tests/notch/CMakeLists.txt;0;")
