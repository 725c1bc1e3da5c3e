# CMAKE generated file: DO NOT EDIT!
# Timestamp file for compiler generated dependencies management for notch_window_behaviour_tests.
