import { subscribe } from "valtio/vanilla";
import { invoke, listen, type EventRecord } from "../bridge/client";
import type { BatteryPeek, VolumePeek } from "../bridge/records";
import { liveActivities, music, notch, notchState, type ActivityPeek } from "../stores/stores";

/** How long a change of the now-playing record shows the peek. */
export const PEEK_MS = 5000;
/** How long a volume change shows; each further change starts it again. */
export const VOLUME_PEEK_MS = 1500;
/** How long a battery event (charging, full, low) shows. */
export const BATTERY_PEEK_MS = 3000;

let watching = false;
let watchingActivities = false;
let activityTimer: ReturnType<typeof setTimeout> | undefined;

function endActivity(): void {
  clearTimeout(activityTimer);
  activityTimer = undefined;
  notchState.activity = null;
}

/**
 * From now on for the life of the page: each burst of changes to `music` while it plays and the panel
 * is closed shows the peek for 5 s. Scheduled clears are never cancelled, so a second change within
 * those 5 s does not lengthen it. The track peek ends a live activity's peek: the latest shows.
 */
export function watchNowPlaying(): void {
  if (watching) return;
  watching = true;
  subscribe(music, () => {
    if (notch.isFocused || !music.isPlaying) return;
    endActivity();
    notchState.isShowingNotif = true;
    setTimeout(() => {
      notchState.isShowingNotif = false;
    }, PEEK_MS);
  });
}

/**
 * Shows a live activity's peek in the collapsed notch (the open panel is left as it is). It replaces
 * the track peek or another activity's, and runs for its own time from now, so a burst of volume
 * changes keeps it shown until 1.5 s after the last.
 */
export function showActivity(peek: ActivityPeek): void {
  if (notch.isFocused) return;
  clearTimeout(activityTimer);
  notchState.isShowingNotif = false;
  notchState.activity = peek;
  activityTimer = setTimeout(endActivity, peek.kind === "volume" ? VOLUME_PEEK_MS : BATTERY_PEEK_MS);
}

/** "volume": the default output's level or mute changed. */
export function onVolume({ payload }: EventRecord<VolumePeek>): void {
  if (!liveActivities.volume) return;
  if (typeof payload?.level !== "number" || typeof payload.muted !== "boolean") {
    console.error("Ignoring a volume event without a level:", payload);
    return;
  }
  showActivity({ kind: "volume", level: payload.level, muted: payload.muted });
}

/** "battery": charging started or stopped, the battery is full, or it fell to a low threshold. */
export function onBattery({ payload }: EventRecord<BatteryPeek>): void {
  if (!liveActivities.battery) return;
  if (typeof payload?.percentage !== "number" || typeof payload.state !== "string") {
    console.error("Ignoring a battery event without a percentage:", payload);
    return;
  }
  showActivity({ kind: "battery", percentage: payload.percentage, state: payload.state });
}

function sendSwitches(): void {
  invoke("set_live_activities", { volume: liveActivities.volume === true, battery: liveActivities.battery === true })
    .catch((error: unknown) => console.warn("set_live_activities failed:", error));
}

/**
 * From now on for the life of the page: the live activities' events, and the core told the switches
 * now and whenever they change (here or, through local storage, in the settings window), so it
 * follows only the services whose peeks are wanted.
 */
export function watchLiveActivities(): void {
  if (watchingActivities) return;
  watchingActivities = true;
  void listen("volume", onVolume);
  void listen("battery", onBattery);
  sendSwitches();
  subscribe(liveActivities, sendSwitches);
}
