// The commands, records and events that cross the bridge are generated from src/bridge_schema.json,
// the table the core's command list and serialisers are generated from too.
export type { BatteryPeek, Commands, DisplayOptions, Events, Music, MusicApp, Preferences, ShowOn, VolumePeek } from "@generated/bridge.gen";
