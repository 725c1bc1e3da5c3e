file(REMOVE_RECURSE
  "libvb_shell_gtk.a"
)
