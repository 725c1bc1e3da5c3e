file(REMOVE_RECURSE
  "libvb_page_files.a"
)
