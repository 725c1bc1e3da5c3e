# Empty dependencies file for notch_unit_tests.
# This may be replaced when dependencies are built.
