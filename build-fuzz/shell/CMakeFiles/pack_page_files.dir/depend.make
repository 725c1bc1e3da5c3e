# Empty dependencies file for pack_page_files.
# This may be replaced when dependencies are built.
