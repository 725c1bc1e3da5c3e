// "process": ending and restarting the program.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "shell/app.hpp"
#include "shell/plugins/plugins.hpp"

namespace shell::plugins {
namespace {

// The arguments the process was started with, for a restart.
std::vector<std::string> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> args;
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

void exit_program(const Json& args, const CallContext& context, Reply reply) {
  int code = 0;
  if (auto found = args.find("code"); found != args.end()) {
    if (!found->is_number_integer()) return reply(fail("plugin:process|exit: `code` must be an integer"));
    code = found->get<int>();
  }
  context.app.exit(code);
}

void restart_program(const Json&, const CallContext&, Reply reply) {
  auto args = own_arguments();
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  // Windows, threads and the web processes end with the old image; no descriptor of it
  // (sockets, event fds, pipes opened without O_CLOEXEC) is left to the new one.
  mark_descriptors_close_on_exec();
  execv("/proc/self/exe", argv.data());
  reply(fail(std::string("plugin:process|restart: cannot start the program again: ") + std::strerror(errno)));
}

class ProcessPlugin : public Plugin {
 public:
  std::string_view name() const override { return "process"; }
  std::vector<Operation> operations() const override {
    return {{"exit", true, exit_program}, {"restart", true, restart_program}};
  }
};

}  // namespace

std::unique_ptr<Plugin> process() { return std::make_unique<ProcessPlugin>(); }

}  // namespace shell::plugins
