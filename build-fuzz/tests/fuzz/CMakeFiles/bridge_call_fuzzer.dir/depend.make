# Empty dependencies file for bridge_call_fuzzer.
# This may be replaced when dependencies are built.
