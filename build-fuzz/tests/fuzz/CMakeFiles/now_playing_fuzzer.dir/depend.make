# Empty dependencies file for now_playing_fuzzer.
# This may be replaced when dependencies are built.
