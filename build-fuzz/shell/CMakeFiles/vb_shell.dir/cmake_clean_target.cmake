file(REMOVE_RECURSE
  "libvb_shell.a"
)
