// Generates both sides of everything that crosses the bridge from the one table, src/bridge_schema.json:
// the commands (names, arguments, reply kinds, where they run), the records (Music, Preferences) and
// their enumerations, the events' payloads, the "hw.model: " label and the display density table,
// and (for the core alone: the page only sees the model it answers) the model of each Apple-silicon
// board a Linux device tree names.
// A new command, record, field or event is one entry there.
//   gen-bridge.mjs [schema.json] [--ts FILE.ts] [--cpp FOLDER]
// --ts writes the page's types and data (default: the page build's gen/bridge.gen.ts when no
// output is named); --cpp writes the core's bridge_schema.gen.hpp (the command list and the
// data) and bridge_records.gen.cpp (the records' JSON functions and the checks that the C++
// records are the schema's).
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { frontendDir, generatedDir } from "./page-build-dir.mjs";

const options = { ts: null, cpp: null };
let source = resolve(frontendDir, "../src/bridge_schema.json");
for (let i = 2; i < process.argv.length; i++) {
  const arg = process.argv[i];
  if (arg === "--ts" || arg === "--cpp") options[arg.slice(2)] = resolve(process.argv[++i] ?? "");
  else source = resolve(arg);
}
if (!options.ts && !options.cpp) options.ts = resolve(generatedDir, "bridge.gen.ts");

function fail(message) {
  console.error(`gen-bridge: ${message} (in ${source})`);
  process.exit(1);
}

let schema;
try {
  schema = JSON.parse(readFileSync(source, "utf8"));
} catch (error) {
  fail(`cannot read the schema: ${error.message}`);
}

const isObject = (value) => typeof value === "object" && value !== null && !Array.isArray(value);
const snake = /^[a-z][a-z0-9_]*$/;
const pascal = /^[A-Z][A-Za-z0-9]*$/;
const upper = /^[A-Z][A-Z0-9_]*$/;
const known = new Set(["commands", "records", "enums", "events", "model_label", "pixel_density", "device_tree_boards"]);
if (!isObject(schema)) fail("the schema is not a JSON object");
for (const key of Object.keys(schema)) if (!known.has(key)) fail(`unknown section "${key}"`);

// Enumerations: text values, written as they stand.
const enums = schema.enums ?? {};
if (!isObject(enums)) fail(`"enums" is not an object`);
for (const [name, values] of Object.entries(enums)) {
  if (!pascal.test(name)) fail(`enumeration name "${name}" is not PascalCase`);
  if (!Array.isArray(values) || values.length === 0) fail(`enumeration "${name}" has no values`);
  for (const value of values) if (typeof value !== "string" || !upper.test(value)) fail(`value ${JSON.stringify(value)} of "${name}" is not UPPER_CASE text`);
  if (new Set(values).size !== values.length) fail(`enumeration "${name}" repeats a value`);
}

const scalarTypes = { string: "string", boolean: "boolean", number: "number" };
const fieldType = (kind, where) => {
  if (Object.hasOwn(scalarTypes, kind)) return scalarTypes[kind];
  if (Object.hasOwn(enums, kind)) return kind;
  fail(`${where} has the unknown kind ${JSON.stringify(kind)}`);
};
// A record field whose kind ends in "?" ("boolean?") may be left out: one backend knows it, another
// does not. It is then absent from the wire form, never null, and std::optional in C++.
const optionalField = (kind) => typeof kind === "string" && kind.endsWith("?");
const baseKind = (kind) => (optionalField(kind) ? kind.slice(0, -1) : kind);

const records = schema.records ?? {};
if (!isObject(records)) fail(`"records" is not an object`);
for (const [name, fields] of Object.entries(records)) {
  if (!pascal.test(name)) fail(`record name "${name}" is not PascalCase`);
  if (Object.hasOwn(enums, name)) fail(`"${name}" is both a record and an enumeration`);
  if (!isObject(fields) || Object.keys(fields).length === 0) fail(`record "${name}" has no fields`);
  for (const [field, kind] of Object.entries(fields)) {
    if (!snake.test(field)) fail(`field "${field}" of "${name}" is not lower snake case`);
    fieldType(baseKind(kind), `field "${field}" of "${name}"`);
  }
}

const events = schema.events ?? {};
if (!isObject(events)) fail(`"events" is not an object`);
for (const [name, kind] of Object.entries(events)) {
  if (!snake.test(name)) fail(`event name "${name}" is not lower snake case`);
  if (!Object.hasOwn(records, kind)) fieldType(kind, `event "${name}"`);
}

// Commands: what the bridge's command table checks before a routine runs (the arguments), what
// the page's client types (arguments and reply) and where the core runs the routine.
const commands = schema.commands ?? {};
const argumentTypes = { string: "string", number: "number", boolean: "boolean" };
const replyType = (kind, where) => {
  if (kind === "string" || kind === "boolean" || kind === "null") return kind;
  if (Object.hasOwn(records, kind)) return kind;
  fail(`${where} has the unknown reply kind ${JSON.stringify(kind)}`);
};
if (!isObject(commands)) fail(`"commands" is not an object`);
for (const [name, entry] of Object.entries(commands)) {
  if (!snake.test(name)) fail(`command name "${name}" is not lower snake case`);
  if (!isObject(entry)) fail(`command "${name}" is not an object`);
  for (const key of Object.keys(entry)) {
    if (!["args", "reply", "runs", "queue", "merges"].includes(key)) fail(`command "${name}" has the unknown key "${key}"`);
  }
  if (!isObject(entry.args)) fail(`command "${name}" needs "args", an object (empty when it takes none)`);
  for (const [arg, kind] of Object.entries(entry.args)) {
    if (!snake.test(arg)) fail(`argument "${arg}" of "${name}" is not lower snake case`);
    if (!Object.hasOwn(argumentTypes, kind)) fail(`argument "${arg}" of "${name}" has the unknown kind ${JSON.stringify(kind)}`);
  }
  replyType(entry.reply, `command "${name}"`);
  if (entry.runs !== "in_order" && entry.runs !== "async") fail(`command "${name}" runs ${JSON.stringify(entry.runs)}, not "in_order" or "async"`);
  // An in-order command may run on a queue of its own (a slow party's commands), where waiting
  // calls of one merge group fold into one.
  for (const key of ["queue", "merges"]) {
    if (key in entry && !(typeof entry[key] === "string" && snake.test(entry[key]))) fail(`command "${name}": "${key}" is not a lower snake case name`);
  }
  if ("queue" in entry && entry.runs !== "in_order") fail(`command "${name}" runs on a queue of its own but not in order`);
  if ("merges" in entry && !("queue" in entry)) fail(`command "${name}" merges but has no queue of its own`);
}

if (typeof schema.model_label !== "string" || schema.model_label === "") fail(`"model_label" is not a non-empty text`);
const density = schema.pixel_density;
const isDensity = (value) => Number.isInteger(value) && value > 0 && value < 10000;
if (!isObject(density) || !isObject(density.models)) fail(`"pixel_density" needs "default" and "models"`);
if (!isDensity(density.default)) fail(`the default pixel density ${JSON.stringify(density.default)} is not a whole number of pixels per inch`);
for (const [model, value] of Object.entries(density.models)) {
  if (model === "" || /["\\\s]/.test(model)) fail(`model name ${JSON.stringify(model)} is not a plain identifier`);
  if (!isDensity(value)) fail(`the pixel density ${JSON.stringify(value)} of "${model}" is not a whole number of pixels per inch`);
}
// A board stands for a model only through the density table: a board whose model the table lacks
// would be named but drawn at the default size.
const boards = schema.device_tree_boards;
if (!isObject(boards)) fail(`"device_tree_boards" is not an object of board names and model identifiers`);
for (const [board, model] of Object.entries(boards)) {
  if (!/^[a-z0-9][a-z0-9_-]*$/.test(board)) fail(`board name ${JSON.stringify(board)} is not a device tree's board without its vendor`);
  if (typeof model !== "string" || !Object.hasOwn(density.models, model)) fail(`the model ${JSON.stringify(model)} of board "${board}" is not in the density table`);
}

function writeIfChanged(path, text) {
  mkdirSync(dirname(path), { recursive: true });
  let current = "";
  try {
    current = readFileSync(path, "utf8");
  } catch {}
  if (current !== text) writeFileSync(path, text);
}

const header = "Generated by frontend/scripts/gen-bridge.mjs from src/bridge_schema.json. Do not edit.";

if (options.ts) {
  const lines = [`// ${header}`, ""];
  lines.push("/** Each command's arguments and reply, as the page's client calls it. */", "export interface Commands {");
  for (const [name, entry] of Object.entries(commands)) {
    const args = Object.entries(entry.args).map(([arg, kind]) => `${arg}: ${argumentTypes[kind]}`);
    const argsType = args.length ? `{ ${args.join("; ")} }` : "Record<string, never>";
    lines.push(`  ${name}: { args: ${argsType}; reply: ${replyType(entry.reply, name)} };`);
  }
  lines.push("}", "");
  for (const [name, values] of Object.entries(enums)) lines.push(`export type ${name} = ${values.map((v) => JSON.stringify(v)).join(" | ")};`, "");
  for (const [name, fields] of Object.entries(records)) {
    lines.push(`export interface ${name} {`);
    for (const [field, kind] of Object.entries(fields)) {
      lines.push(`  ${field}${optionalField(kind) ? "?" : ""}: ${fieldType(baseKind(kind), field)};`);
    }
    lines.push("}", "");
  }
  lines.push("/** Payloads of the events the core broadcasts. */", "export interface Events {");
  for (const [name, kind] of Object.entries(events)) lines.push(`  ${name}: ${Object.hasOwn(records, kind) ? kind : fieldType(kind, name)};`);
  lines.push("}", "");
  lines.push("/** Each record's fields in wire order with their kinds (an enumeration's kind is its name; \"?\" after a kind: may be absent). */");
  lines.push(`export const recordFields = ${JSON.stringify(records)} as const;`, "");
  lines.push("/** Each enumeration's values. */");
  lines.push(`export const enumValues = ${JSON.stringify(enums)} as const;`, "");
  lines.push("/** What `get_model_id` puts before the model identifier. */");
  lines.push(`export const MODEL_LABEL = ${JSON.stringify(schema.model_label)};`, "");
  lines.push("/** Pixels per inch of a display the table does not know. */");
  lines.push(`export const DEFAULT_PPI = ${density.default};`, "");
  lines.push("/** Pixels per inch of each MacBook display with a notch. */");
  lines.push(`export const ppi: Readonly<Record<string, number>> = ${JSON.stringify(density.models, null, 2)};`, "");
  writeIfChanged(options.ts, lines.join("\n"));
}

if (options.cpp) {
  const cppString = (text) => JSON.stringify(text); // plain ASCII identifiers and labels only
  const entries = Object.entries(density.models);
  const boardEntries = Object.entries(boards);
  // One command a line; names and kinds are checked identifiers, so nothing can end the raw text.
  const commandLines = Object.entries(commands).map(([name, entry]) => `  ${JSON.stringify(name)}: ${JSON.stringify(entry)}`);
  const commandListText = `{\n${commandLines.join(",\n")}\n}`;
  const hpp = [
    `// ${header}`,
    "#pragma once",
    "#include <array>",
    "#include <cstdint>",
    "#include <string_view>",
    "#include <utility>",
    "",
    "namespace vellumbar::bridge_schema {",
    "",
    "// The commands as the shell's command table reads them (shell::parse_command_specs): each",
    "// name with its arguments, its reply kind and where it runs.",
    `inline constexpr std::string_view command_list = R"command_list(${commandListText})command_list";`,
    "",
    `inline constexpr std::string_view model_label = ${cppString(schema.model_label)};`,
    `inline constexpr std::uint32_t default_pixel_density = ${density.default};`,
    `inline constexpr std::array<std::pair<std::string_view, std::uint32_t>, ${entries.length}> pixel_density{{`,
    ...entries.map(([model, value]) => `    {${cppString(model)}, ${value}},`),
    "}};",
    "",
    "// The model identifier of each board a Linux device tree names (\"j314s\" for \"apple,j314s\").",
    `inline constexpr std::array<std::pair<std::string_view, std::string_view>, ${boardEntries.length}> device_tree_boards{{`,
    ...boardEntries.map(([board, model]) => `    {${cppString(board)}, ${cppString(model)}},`),
    "}};",
    "",
    "}  // namespace vellumbar::bridge_schema",
    "",
  ];
  writeIfChanged(resolve(options.cpp, "bridge_schema.gen.hpp"), hpp.join("\n"));

  // The records' JSON forms, field by field in the table's order; a field the C++ record lacks or
  // names otherwise stops the build. An enumeration field is written as its text, through the
  // function named after it (MusicApp: music_app_text).
  const functionName = (name) => name.replace(/[A-Z]/g, (c, i) => (i ? "_" : "") + c.toLowerCase());
  const cppTypes = { string: "std::string", boolean: "bool", number: "double" };
  const cpp = [
    `// ${header}`,
    '#include "src/bridge_records.hpp"',
    "",
    "#include <optional>",
    "#include <string>",
    "#include <type_traits>",
    "",
    "namespace vellumbar {",
    "namespace {",
    "",
  ];
  // The C++ records and enumerations are written by hand beside their methods; these checks hold
  // them to the schema at compile time. A record field of another type, or a field missing, fails
  // a static_assert; a field added in C++ only makes the record decompose into more names than
  // the schema gives. An enumerator missing in C++ does not compile; one added in C++ only leaves
  // the switch without its case, made an error here whatever the build's warning settings.
  cpp.push(
    "// The hand-written records and enumerations hold exactly the schema's fields and values.",
    "#pragma GCC diagnostic push",
    '#pragma GCC diagnostic error "-Wswitch"',
    "",
  );
  for (const [name, fields] of Object.entries(records)) {
    const variable = functionName(name);
    for (const [field, kind] of Object.entries(fields)) {
      const base = baseKind(kind);
      const plain = Object.hasOwn(enums, base) ? base : cppTypes[base];
      const type = optionalField(kind) ? `std::optional<${plain}>` : plain;
      cpp.push(`static_assert(std::is_same_v<decltype(${name}::${field}), ${type}>, ${cppString(`${name}::${field} is not the schema's ${kind}`)});`);
    }
    const names = Object.keys(fields);
    cpp.push(
      `[[maybe_unused]] void ${variable}_has_only_the_schemas_${names.length}_fields(const ${name}& ${variable}) {`,
      `  [[maybe_unused]] const auto& [${names.join(", ")}] = ${variable};`,
      "}",
      "",
    );
  }
  for (const [name, values] of Object.entries(enums)) {
    cpp.push(`[[maybe_unused]] constexpr bool ${functionName(name)}_has_only_the_schemas_values(${name} value) {`, "  switch (value) {");
    for (const value of values) cpp.push(`    case ${name}::${value}:`);
    cpp.push("      return true;", "  }", "  return false;", "}", "");
  }
  cpp.push("#pragma GCC diagnostic pop", "", "}  // namespace", "");
  for (const [name, fields] of Object.entries(records)) {
    const variable = functionName(name);
    cpp.push(`Json ${variable}_json(const ${name}& ${variable}) {`, "  Json json = Json::object();");
    for (const [field, kind] of Object.entries(fields)) {
      const base = baseKind(kind);
      const held = optionalField(kind) ? `*${variable}.${field}` : `${variable}.${field}`;
      const value = Object.hasOwn(enums, base) ? `${functionName(base)}_text(${held})` : held;
      if (optionalField(kind)) cpp.push(`  if (${variable}.${field}) json[${cppString(field)}] = ${value};`);
      else cpp.push(`  json[${cppString(field)}] = ${value};`);
    }
    cpp.push("  return json;", "}", "");
  }
  // The inverse, strict as the bridge is: an object with exactly the record's keys, each of its kind.
  const checks = { string: "is_string", boolean: "is_boolean", number: "is_number" };
  for (const [name, fields] of Object.entries(records)) {
    const variable = functionName(name);
    const count = Object.keys(fields).length;
    const required = Object.values(fields).filter((kind) => !optionalField(kind)).length;
    const sizeCheck =
      required === count
        ? `  if (json.size() != ${count}) return platform::fail(${cppString(`${name}: not exactly ${count} fields`)});`
        : `  if (json.size() < ${required} || json.size() > ${count}) return platform::fail(${cppString(`${name}: not ${required} to ${count} fields`)});`;
    cpp.push(
      `platform::Result<${name}> ${variable}_from_json(const Json& json) {`,
      `  if (!json.is_object()) return platform::fail(${cppString(`${name}: not a JSON object`)});`,
      sizeCheck,
      `  ${name} ${variable};`,
      `  std::size_t fields_read = 0;`,
    );
    for (const [field, kind] of Object.entries(fields)) {
      const base = baseKind(kind);
      const optional = optionalField(kind);
      const isEnum = Object.hasOwn(enums, base);
      const wrong = cppString(`${name}: "${field}" is ${optional ? "" : "missing or "}not ${isEnum ? `one of ${enums[base].join(", ")}` : `a ${base}`}`);
      cpp.push(`  {`, `    const auto found = json.find(${cppString(field)});`);
      if (optional) cpp.push(`    if (found != json.end()) {`, `    ++fields_read;`);
      cpp.push(`    if (found == json.end() || !found->${isEnum ? "is_string" : checks[base]}()) return platform::fail(${wrong});`);
      if (!optional) cpp.push(`    ++fields_read;`);
      const target = optional ? `decltype(${variable}.${field})::value_type` : `decltype(${variable}.${field})`;
      if (isEnum) {
        cpp.push(
          `    const auto value = ${functionName(base)}_from_text(found->get<std::string>());`,
          `    if (!value) return platform::fail(${wrong});`,
          `    ${variable}.${field} = *value;`,
        );
      } else {
        cpp.push(`    ${variable}.${field} = found->get<${target}>();`);
      }
      if (optional) cpp.push(`    }`);
      cpp.push(`  }`);
    }
    // Every key was one of the record's: an unknown key in place of a field left out is refused too.
    cpp.push(`  if (fields_read != json.size()) return platform::fail(${cppString(`${name}: a field it does not have`)});`);
    cpp.push(`  return ${variable};`, "}", "");
  }
  // The reply check of debug builds reaches the records by the names the commands give as kinds.
  const recordNames = Object.keys(records);
  cpp.push(
    "bool is_record(std::string_view name) {",
    `  return ${recordNames.length ? recordNames.map((name) => `name == ${cppString(name)}`).join(" || ") : "false"};`,
    "}",
    "",
    "platform::Result<void> check_record(std::string_view name, const Json& json) {",
  );
  for (const name of recordNames) {
    cpp.push(
      `  if (name == ${cppString(name)}) {`,
      `    if (auto read = ${functionName(name)}_from_json(json); !read) return platform::fail(read.error());`,
      "    return {};",
      "  }",
    );
  }
  cpp.push('  return platform::fail("no record is named " + std::string(name));', "}", "");
  cpp.push("}  // namespace vellumbar", "");
  writeIfChanged(resolve(options.cpp, "bridge_records.gen.cpp"), cpp.join("\n"));
}
