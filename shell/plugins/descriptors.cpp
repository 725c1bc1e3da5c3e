// Descriptors handed across exec, apart from the process plugin so it can be tested alone.
#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <cstdlib>

#include "shell/plugins/plugins.hpp"

namespace shell::plugins {

void mark_descriptors_close_on_exec() {
  // Everything but standard input, output and error: the new image opens its own.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  // Kernels before 5.11: each open descriptor, as listed by the kernel.
  if (DIR* listing = opendir("/proc/self/fd")) {
    const int own = dirfd(listing);
    while (dirent* entry = readdir(listing)) {
      const int fd = std::atoi(entry->d_name);
      if (fd > 2 && fd != own) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
    closedir(listing);
  }
}

}  // namespace shell::plugins
