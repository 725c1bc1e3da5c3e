# Empty dependencies file for preferences_fuzzer.
# This may be replaced when dependencies are built.
