# Empty dependencies file for vb_e2e_shell_host.
# This may be replaced when dependencies are built.
