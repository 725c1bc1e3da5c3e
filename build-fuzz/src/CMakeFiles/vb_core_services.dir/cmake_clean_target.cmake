file(REMOVE_RECURSE
  "libvb_core_services.a"
)
