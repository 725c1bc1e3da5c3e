import { invoke, listen, type EventRecord } from "../bridge/client";
import type { Music } from "../bridge/records";
import { MODEL_LABEL } from "@generated/bridge.gen";
import { takeStored } from "./persisted";
import { onLengthsChanged } from "../notch/pomodoroClock";
import {
  cat,
  deviceInfo,
  liveActivities,
  music,
  musicWidgetStyle,
  notch,
  pomodoro,
  pomodoroTimer,
  settings,
  storageKeys,
} from "./stores";

/** How long the pointer has to rest on the notch before the panel opens. */
export const FOCUS_DELAY_MS = 800;

let focusTimer: ReturnType<typeof setTimeout> | undefined;

/** "notch_hovered": the pointer came onto the notch (true) or the notch collapsed (false). */
export function onNotchHovered({ payload }: EventRecord<boolean>): void {
  clearTimeout(focusTimer);
  focusTimer = undefined;
  const hovered = payload === true;
  notch.isHovered = hovered;
  if (hovered) {
    focusTimer = setTimeout(() => {
      focusTimer = undefined;
      notch.isFocused = true;
    }, FOCUS_DELAY_MS);
  } else {
    notch.isFocused = false;
  }
}

function text(value: unknown): string {
  if (typeof value === "string") return value;
  return value === undefined || value === null ? "" : String(value);
}

/** A track number from the core's decimal text (or a number already stored); 0 when there is none. */
export function trackNumber(value: unknown): number {
  if (typeof value === "number") return Number.isFinite(value) ? value : 0;
  const parsed = Number.parseInt(text(value), 10);
  return Number.isNaN(parsed) ? 0 : parsed;
}

/** Copies a now-playing record into `music` in one run, so its subscribers hear of it once. */
export function copyNowPlaying(record: Partial<Record<keyof Music, unknown>>): void {
  const playerState = text(record.player_state);
  music.track_name = text(record.track_name);
  music.album_name = text(record.album_name);
  music.artist_name = text(record.artist_name);
  music.artwork_url = text(record.artwork_url).trim();
  music.track_number = trackNumber(record.track_number);
  // The player's own word where the core has it (MPRIS); left out, the widget judges by the track number.
  music.can_go_previous = typeof record.can_go_previous === "boolean" ? record.can_go_previous : undefined;
  music.can_go_next = typeof record.can_go_next === "boolean" ? record.can_go_next : undefined;
  music.isPlaying = playerState === "playing";
  music.player_state = playerState;
}

/** "music": the now-playing poller's report. */
export function onMusic({ payload }: EventRecord<Music>): void {
  if (typeof payload !== "object" || payload === null) {
    console.error("Ignoring a music event without a record:", payload);
    return;
  }
  copyNowPlaying(payload);
}

function parseObject(key: string, value: string): Record<string, unknown> | undefined {
  try {
    const parsed: unknown = JSON.parse(value);
    if (typeof parsed === "object" && parsed !== null && !Array.isArray(parsed)) {
      return parsed as Record<string, unknown>;
    }
  } catch {
    // reported below
  }
  console.warn(`Ignoring a change of "${key}" that is not a JSON object: ${value.slice(0, 80)}`);
  return undefined;
}

function copyFields<T extends object>(store: T, from: Record<string, unknown>, fields: (keyof T & string)[]): void {
  for (const field of fields) {
    if (field in from) (store as Record<string, unknown>)[field] = from[field];
  }
}

/**
 * Another window changed local storage. Values are copied field by field, so equal values change
 * nothing, and what is copied is not written back (`takeStored`), so the windows do not echo each
 * other's writes. "music" is not taken from here: each page has the record from the core's "music"
 * event (kept for pages that listen later), and another window's write of it may already be old.
 */
export function onStorageChange(event: StorageEvent): void {
  if (event.storageArea !== null && event.storageArea !== localStorage) return;
  const { key, newValue } = event;
  if (key === storageKeys.musicApp) {
    settings.musicApp = newValue ?? "";
    return;
  }
  if (key === null || !newValue) return;
  switch (key) {
    case storageKeys.musicWidgetStyle: {
      const value = parseObject(key, newValue);
      if (value) takeStored(musicWidgetStyle, (store) => copyFields(store, value, ["next", "previous", "playPause"]));
      break;
    }
    case storageKeys.pomodoro: {
      const value = parseObject(key, newValue);
      if (!value) break;
      takeStored(pomodoro, (store) => copyFields(store, value, ["workTime", "breakTime"]));
      // A running timer keeps its remaining time; a stopped one starts over at the new length.
      onLengthsChanged(pomodoroTimer, pomodoro);
      break;
    }
    case storageKeys.liveActivities: {
      const value = parseObject(key, newValue);
      if (value) takeStored(liveActivities, (store) => copyFields(store, value, ["volume", "battery"]));
      break;
    }
    case storageKeys.cat: {
      const value = parseObject(key, newValue);
      if (value) takeStored(cat, (store) => copyFields(store, value, ["type", "size"]));
      break;
    }
  }
}

/**
 * Page-start wiring, strictly in this order: the model, "notch_hovered", "music", storage changes.
 * A failure of the model query ends it before any subscription.
 */
export async function initializeEventListeners(): Promise<void> {
  const model = await invoke("get_model_id");
  deviceInfo.modelId = text(model).replace(MODEL_LABEL, "");
  await listen("notch_hovered", onNotchHovered);
  const musicSubscribed = listen("music", onMusic);
  window.addEventListener("storage", onStorageChange);
  await musicSubscribed;
}
