import { proxy } from "valtio/vanilla";
import type { Music, MusicApp } from "../bridge/records";
import { persistedStore } from "./persisted";

// Every page holds its own set of these, created when the script loads.

export type { MusicApp };
export type Tab = "TIMER" | "ACTIONS" | "MIRROR";
export type CatType = "YELLOW" | "WHITE";
export type CatSize = "SMALL" | "MEDIUM" | "LARGE";
export type SettingsPage = "MUSIC_APP" | "POMODORO" | "CAT" | "STARTUP" | "FEEDBACK";

/** The core's Music record as the page keeps it: the track number as a number. */
export interface MusicState extends Omit<Music, "track_number"> {
  isPlaying: boolean;
  track_number: number;
}

export interface MusicWidgetStyle {
  previous: boolean;
  next: boolean;
  playPause: boolean;
}

export interface PomodoroLengths {
  workTime: number;
  breakTime: number;
}

export interface Cat {
  // Another window or an old stored value may hold any text; only "YELLOW" picks the yellow cat.
  type: CatType | string;
  size: CatSize | string;
}

/** The live activities' switches: each one shows its peek in the collapsed notch. */
export interface LiveActivitySwitches {
  volume: boolean;
  battery: boolean;
}

/** What a live activity's peek shows; at most one at a time, the latest. */
export type ActivityPeek =
  | { kind: "volume"; level: number; muted: boolean }
  | { kind: "battery"; percentage: number; state: string };

/** The stored keys of the persisted stores. */
export const storageKeys = {
  music: "music",
  musicWidgetStyle: "musicWidgetStyle",
  pomodoro: "pomodoro",
  cat: "cat",
  musicApp: "music_app",
  liveActivities: "liveActivities",
} as const;

// Field order is the order written to storage.
export const defaults = {
  music: {
    isPlaying: false,
    track_name: "",
    album_name: "",
    artist_name: "",
    artwork_url: "",
    track_number: 0,
    player_state: "",
  } satisfies MusicState,
  musicWidgetStyle: { previous: true, next: true, playPause: true } satisfies MusicWidgetStyle,
  pomodoro: { workTime: 25 * 60 * 1000, breakTime: 5 * 60 * 1000 } satisfies PomodoroLengths,
  cat: { type: "YELLOW", size: "MEDIUM" } satisfies Cat,
  liveActivities: { volume: true, battery: true } satisfies LiveActivitySwitches,
};

export const notch = proxy({ isHovered: false, isFocused: false });

export const music = persistedStore<MusicState>(storageKeys.music, defaults.music);

export const musicWidgetStyle = persistedStore<MusicWidgetStyle>(
  storageKeys.musicWidgetStyle,
  defaults.musicWidgetStyle,
);

export const pomodoro = persistedStore<PomodoroLengths>(storageKeys.pomodoro, defaults.pomodoro);

export const cat = persistedStore<Cat>(storageKeys.cat, defaults.cat);

export const liveActivities = persistedStore<LiveActivitySwitches>(storageKeys.liveActivities, defaults.liveActivities);

export const deviceInfo = proxy({ modelId: "" });

export const active = proxy({ tab: "TIMER" as Tab });

export const notchState = proxy({ isShowingNotif: false, activity: null as ActivityPeek | null });

export const settings = proxy({ musicApp: "MUSIC" as MusicApp | string });

export const pomodoroTimer = proxy({
  remainingTime: pomodoro.workTime,
  date: null as number | null,
  isStarted: false,
  isBreakTime: false,
});

export const SettingsTab = proxy({ active: "MUSIC_APP" as SettingsPage });

export const setup = proxy({ page: 1 });
