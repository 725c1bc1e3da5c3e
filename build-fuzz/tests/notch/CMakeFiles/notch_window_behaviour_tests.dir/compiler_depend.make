# Empty compiler generated dependencies file for notch_window_behaviour_tests.
# This may be replaced when dependencies are built.
