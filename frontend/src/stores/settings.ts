import { useEffect } from "preact/hooks";
import { useSnapshot } from "valtio/react";
import { invoke } from "../bridge/client";
import { settings, storageKeys, type MusicApp } from "./stores";

/** Reloads the preferred player from the core; a failure leaves the store as it was. */
export async function loadSettings(): Promise<void> {
  try {
    const preferences = await invoke("get_preferences");
    settings.musicApp = String(preferences.music_app).toUpperCase();
  } catch (error) {
    console.warn("get_preferences failed:", error);
  }
}

/** The user chose a player: this window's store, then the other windows, then the core. */
export async function setMusicApp(app: MusicApp): Promise<void> {
  settings.musicApp = app;
  try {
    localStorage.setItem(storageKeys.musicApp, app);
  } catch (error) {
    console.error(`Cannot write "${storageKeys.musicApp}" to local storage:`, error);
  }
  try {
    await invoke("set_music_app", { app });
  } catch (error) {
    console.warn("set_music_app failed:", error);
  }
}

/** The preferred player for a view; reloads it from the core when the view is first shown. */
export function useSettings(): { musicApp: string; setMusicApp: typeof setMusicApp } {
  const snap = useSnapshot(settings);
  useEffect(() => {
    void loadSettings();
  }, []);
  return { musicApp: snap.musicApp, setMusicApp };
}
