file(REMOVE_RECURSE
  "libvb_platform_fakes.a"
)
