// The records and events that cross the bridge are generated from src/bridge_schema.json, the table
// the core's serialisers are generated from too.
export type { Events, Music, MusicApp, Preferences } from "@generated/bridge.gen";
