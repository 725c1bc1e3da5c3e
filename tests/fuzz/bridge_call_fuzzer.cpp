// A page's call as the bridge receives it: the text is read by the bounded JSON
// reader, the call's id recovered, and the call routed through the program's own
// command list, whose argument checks run before any routine. Every input must end
// in exactly one answer that is itself valid JSON, never in a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/json/bounded_json.hpp"
#include "shell/bridge.hpp"
#include "src/commands.hpp"

namespace {

// The program's commands with routines that answer their checked arguments, all on
// the calling thread, so only the decoding and the checks are exercised.
const shell::BridgeTables& tables() {
  static const shell::CommandTable commands = [] {
    auto specs = shell::parse_command_specs(vellumbar::command_list_json());
    if (!specs) std::abort();
    std::map<std::string, shell::Routine, std::less<>> routines;
    for (auto& spec : *specs) {
      spec.runs = shell::Runs::MainThread;
      routines[spec.name] = [](const shell::Json& args, const shell::CallContext&) -> shell::Result<shell::Json> {
        return args;
      };
    }
    auto table = shell::CommandTable::build(std::move(*specs), std::move(routines));
    if (!table) std::abort();
    return std::move(*table);
  }();
  static const shell::OperationTable operations;
  static const shell::Grants grants;
  static const shell::BridgeTables bridge{commands, operations, grants};
  return bridge;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto message = platform::json::parse(text);
  shell::Json id = nullptr;
  int answers = 0;
  std::string answer;
  auto reply = [&](shell::Result<shell::Json> result) {
    ++answers;
    answer = shell::answer_text(id, result);
  };
  if (!message) {
    reply(shell::fail(message.error()));
  } else {
    id = shell::call_id(*message);
    // The routines never reach the application: the handle stands for none.
    alignas(std::max_align_t) static unsigned char no_state[1];
    shell::App app(*reinterpret_cast<shell::AppState*>(no_state));
    shell::route_call(tables(), app, "main", *message, reply);
  }
  if (answers != 1) std::abort();
  // The answer goes back into a page: it must read as JSON there.
  if (!nlohmann::json::accept(answer)) std::abort();
  return 0;
}
