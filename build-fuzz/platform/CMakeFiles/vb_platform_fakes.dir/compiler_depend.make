# Empty compiler generated dependencies file for vb_platform_fakes.
# This may be replaced when dependencies are built.
