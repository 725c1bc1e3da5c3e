# Empty compiler generated dependencies file for preferences_saver.
# This may be replaced when dependencies are built.
