// A page's call as the bridge receives it: the text is decoded as the shell decodes it
// (lone surrogate escapes replaced, then the bounded JSON reader), the call's id
// recovered, and the call routed through the program's own command list, whose
// argument checks run before any routine. Every input must end in exactly one answer
// that is itself valid JSON and carries its id, and a refusal must say why: never a
// crash, a hang or a silent drop.
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string_view>

#include "shell/app.hpp"
#include "shell/bridge.hpp"
#include "shell/gtk/app_state.hpp"
#include "shell/gtk/tray_state.hpp"
#include "src/bridge_schema.gen.hpp"

namespace {

// The program's commands with routines that answer their checked arguments, so only
// the decoding and the checks are exercised.
const shell::BridgeTables& tables() {
  static const shell::CommandTable commands = [] {
    auto specs = shell::parse_command_specs(vellumbar::bridge_schema::command_list);
    if (!specs) std::abort();
    std::map<std::string, shell::Routine, std::less<>> routines;
    for (auto& spec : *specs) {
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
  auto message = shell::parse_call(text);
  shell::Json id = message ? shell::call_id(*message) : shell::Json(nullptr);
  // Commands answer from the table's workers: wait for the one answer.
  auto answers = std::make_shared<std::atomic<int>>(0);
  auto answered = std::make_shared<std::promise<std::string>>();
  auto reply = [id, answers, answered](shell::Result<shell::Json> result) {
    if (answers->fetch_add(1) == 0) answered->set_value(shell::answer_text(id, result));
  };
  auto answer_future = answered->get_future();
  if (!message) {
    reply(shell::fail(message.error()));
  } else {
    // The routines never reach the application, but a handle reads its state's lifetime
    // token when made: it is a real state's, made once and never destroyed.
    static auto* state = new shell::AppState;
    shell::route_call(tables(), state->app, "main", *message, reply);
  }
  if (answer_future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) std::abort();
  const std::string answer = answer_future.get();
  if (answers->load() != 1) std::abort();
  // The answer goes back into a page: it must read as JSON there, name its call, and a
  // refusal must carry a reason the page can show.
  const auto read = nlohmann::json::parse(answer, nullptr, false);
  if (read.is_discarded() || !read.is_object() || !read.contains("id")) std::abort();
  const auto ok = read.find("ok");
  if (ok == read.end() || !ok->is_boolean()) std::abort();
  if (!ok->get<bool>()) {
    const auto error = read.find("error");
    if (error == read.end() || !error->is_string() || error->get_ref<const std::string&>().empty()) std::abort();
  }
  return 0;
}
