// Type-level checks of the bridge client against the types generated from src/bridge_schema.json.
// Only the type check compiles this file (scripts/typecheck.mjs, run by `npm run build` and
// `npm run typecheck`); nothing runs it. Each `@ts-expect-error` line must be a type error: should
// one type-check (an event name or payload no longer checked), its directive is unused, which is
// itself an error.
import { invoke, listen } from "../../src/bridge/client";
import type { Music, Preferences } from "../../src/bridge/records";

/** true when A and B are the same type, false otherwise (also for any against another type). */
type Same<A, B> = (<T>() => T extends A ? 1 : 2) extends <T>() => T extends B ? 1 : 2 ? true : false;

// Each event's payload is its generated type.
void listen("music", ({ payload }) => {
  const exact: Same<typeof payload, Music> = true;
  // @ts-expect-error a Music record has no such field
  void payload.volume;
  void exact;
});
void listen("notch_hovered", ({ payload }) => {
  const exact: Same<typeof payload, boolean> = true;
  void exact;
});

// @ts-expect-error an event the schema does not have
void listen("musik", () => {});
// @ts-expect-error the music event carries a Music record, not a boolean
void listen("music", (_record: { payload: boolean }) => {});
// @ts-expect-error the hover event carries a boolean, not a record
void listen("notch_hovered", (_record: { payload: Music }) => {});

// Commands: their names, arguments and replies.
const music: Same<Awaited<ReturnType<typeof invoke<"get_music_data">>>, Music> = true;
const preferences: Same<Awaited<ReturnType<typeof invoke<"get_preferences">>>, Preferences> = true;
void music;
void preferences;
// @ts-expect-error a command the schema does not have
void invoke("get_preference");
// @ts-expect-error set_music_app takes its argument
void invoke("set_music_app");
// @ts-expect-error an argument of another kind
void invoke("set_launch_at_login", { enabled: "yes" });
