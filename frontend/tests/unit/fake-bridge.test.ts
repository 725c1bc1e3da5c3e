// The shell's stand-in of `npm run dev` and the browser tests (src/dev/fakeBridge.ts, import-free, so
// not generated) held to the schema: it answers exactly the schema's commands, each through the real
// client with a reply of the command's declared kind. A command added to the schema and not to the
// stand-in, or one removed from the schema and left there, fails here.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { expect, test } from "vitest";
import { invoke } from "../../src/bridge/client";
import { installFakeBridge } from "../../src/dev/fakeBridge";
import { fitsReply } from "./wireKinds";

const schema = JSON.parse(readFileSync(resolve(__dirname, "../../../src/bridge_schema.json"), "utf8")) as {
  commands: Record<string, { args: Record<string, string>; reply: string }>;
};
const bridge = installFakeBridge();
// Arguments of each declared kind; the stand-in does not read them.
const sample: Record<string, unknown> = { string: "Music", number: 1, boolean: true };
const call = invoke as (cmd: string, args: object) => Promise<unknown>;

test("the stand-in answers the schema's commands and no others", () => {
  expect([...bridge.commands].sort()).toEqual(Object.keys(schema.commands).sort());
});

test.each(Object.entries(schema.commands))("%s answers a reply of its declared kind", async (name, entry) => {
  const args = Object.fromEntries(Object.entries(entry.args).map(([arg, kind]) => [arg, sample[kind]]));
  const reply = await call(name, args);
  expect(fitsReply(entry.reply, reply), `${name} answered ${JSON.stringify(reply)}, not a ${entry.reply}`).toBe(true);
});
