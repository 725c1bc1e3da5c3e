#pragma once
// One running instance per desktop session. The first start holds the application's
// identifier as a name on the session bus and serves org.freedesktop.Application's Activate
// at the path made from it; a later start finds the name held and asks the holder to come
// forward instead of running beside it.
#include <functional>
#include <memory>
#include <string>

#include "platform/result.hpp"

namespace platform {

// The name this process holds, with what serves Activate; both are given up when it is destroyed.
class InstanceName {
 public:
  virtual ~InstanceName() = default;
};

// What claim_instance_name found.
struct InstanceClaim {
  // Set when this process now holds the name.
  std::unique_ptr<InstanceName> held;
  // Otherwise another process held it and was asked to come forward: what the call gave.
  Result<void> activated;
};

// Requests `name` (an application identifier such as "com.vellumbar.dev") on the session bus's
// shared connection, without queueing behind its holder; when another process holds it, calls
// that one's Activate. `on_activate` runs in the main context each time a later start asks.
// Blocking, each call bounded by bus_call_timeout: for the start, before any window exists.
// Fails when there is no session bus or the bus refuses the request.
Result<InstanceClaim> claim_instance_name(const std::string& name, std::function<void()> on_activate);

// The object path an application serves under `name`: "/" and the name with its dots as
// slashes and its dashes as underscores ("com.vellumbar.dev" → "/com/vellumbar/dev").
std::string application_object_path(const std::string& name);

}  // namespace platform
