import { vi } from "vitest";

/** A fresh page start: the modules load again, so the stores are created from local storage as it is now. */
export async function loadPage() {
  vi.resetModules();
  const stores = await import("../../src/stores/stores");
  const events = await import("../../src/stores/events");
  const settings = await import("../../src/stores/settings");
  const peek = await import("../../src/notch/peek");
  const valtio = await import("valtio/vanilla");
  return { ...stores, ...events, ...settings, ...peek, subscribe: valtio.subscribe };
}

export function storageChange(key: string | null, newValue: string | null): StorageEvent {
  return { key, newValue, storageArea: null } as unknown as StorageEvent;
}

/** The music store as it is before any track: what a page holds with nothing stored or playing. */
export const emptyMusicStore = {
  isPlaying: false,
  track_name: "",
  album_name: "",
  artist_name: "",
  artwork_url: "",
  track_number: 0,
  player_state: "",
};

/** A playing track's record as the core sends it in "music". */
export const playingTrack = (track_name: string) => ({
  track_name,
  album_name: "Vellum Sessions",
  artist_name: "The Folds",
  artwork_url: "",
  track_number: "1",
  player_state: "playing",
});
