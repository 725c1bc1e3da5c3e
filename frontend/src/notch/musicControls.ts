// What the music widget's clicks do. Each call is awaited before the next; a failed call ends its
// sequence (the caller logs it), except the first `play`, whose failure decides where to go next.
// The notch collapses only once the player is on its way to the front: when it cannot be opened,
// the panel stays to say why.
import { invoke } from "../bridge/client";
import { music } from "../stores/stores";

/**
 * The player could not be brought to the front; the message is the core's reason ("mpv cannot be
 * brought to the front"). The notch is still open, so the widget shows it.
 */
export class PlayerNotOpened extends Error {}

/** The player refused to be scripted: the user has not let this program control it. */
const NOT_AUTHORIZED = "Not authorized";

/**
 * Asks the player to play, then brings it to the front and collapses the notch. When the program
 * may not drive the player, opens the system's automation settings instead and answers false: the
 * sequence stops there. A player that cannot be opened fails the sequence with the notch open.
 */
async function playAndOpen(): Promise<boolean> {
  try {
    await invoke("play");
  } catch (error) {
    if (String(error).includes(NOT_AUTHORIZED)) {
      await invoke("open_accessibility_automation");
      await invoke("hide_notch");
      return false;
    }
    // Any other failure still brings the player to the front, where the user can see why.
  }
  try {
    await invoke("open_music_app");
  } catch (error) {
    throw new PlayerNotOpened(String(error));
  }
  await invoke("hide_notch");
  return true;
}

/** A click on the artwork or the track's names: the player comes to the front, playing. */
export async function openPlayer(): Promise<void> {
  await playAndOpen();
}

/** Play/pause with nothing loaded: open the player, have it load a track and start it. */
export async function launchPlayer(): Promise<void> {
  if (!(await playAndOpen())) return;
  await invoke("next_track");
  await invoke("play");
}


/**
 * Play/pause with a track loaded. The icon flips at once, before the player answers; when the
 * player refuses, it flips back, unless the core has reported a new state in between, which then
 * stands.
 */
export async function togglePlayback(): Promise<void> {
  const wasPlaying = music.isPlaying;
  const reportBefore = lastReport();
  music.isPlaying = !wasPlaying;
  try {
    await invoke(wasPlaying ? "pause" : "play");
  } catch (error) {
    if (lastReport() === reportBefore) music.isPlaying = wasPlaying;
    throw error;
  }
}

// The core reports only changes of track or state, so a report changes one of these two.
function lastReport(): string {
  return JSON.stringify([music.track_name, music.player_state]);
}

export async function previousTrack(): Promise<void> {
  await invoke("previous_track");
  await invoke("play");
}

export async function nextTrack(): Promise<void> {
  await invoke("next_track");
  await invoke("play");
}
