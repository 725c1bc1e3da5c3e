import { FastForward, Pause, Play, Rewind } from "lucide-preact";
import type { ComponentChildren } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { useSnapshot } from "valtio/react";
import { useSettings } from "../stores/settings";
import { music, musicWidgetStyle } from "../stores/stores";
import { AppleMusicIcon } from "./images/AppleMusicIcon";
import { SpotifyIcon } from "./images/SpotifyIcon";
import { PlayerNotOpened, launchPlayer, nextTrack, openPlayer, previousTrack, togglePlayback } from "./musicControls";
import { truncate } from "./truncate";

export const TITLE_LIMIT = 19;
export const SUBTITLE_LIMIT = 25;

/** The title line: the track's name, shortened, or a word that nothing is loaded. */
export function titleOf(trackName: string): string {
  return trackName ? truncate(trackName, TITLE_LIMIT) : "No Music Playing";
}

/** The line under the title: artist and album, shortened as a whole; empty when both are unknown. */
export function subtitleOf(artistName: string, albumName: string): string {
  const joined = `${artistName} - ${albumName}`;
  return joined === " - " ? "" : truncate(joined, SUBTITLE_LIMIT);
}

/** Runs a click's sequence; a failed call has ended it, and is logged. */
function run(sequence: () => Promise<void>): Promise<void> {
  return sequence().catch((error: unknown) => console.warn("Music control stopped:", error));
}

/**
 * Whether Previous can be pressed: the player's own word where the core has it (MPRIS players say
 * CanGoPrevious; mpv and VLC send no usable track number), otherwise not at the first track or with
 * none.
 */
export function canGoPrevious(canGoPreviousSaid: boolean | undefined, trackNumber: number): boolean {
  return typeof canGoPreviousSaid === "boolean" ? canGoPreviousSaid : trackNumber !== 0;
}

/** Whether Next can be pressed: a track is loaded and the player, where it says, can go on. */
export function canGoNext(canGoNextSaid: boolean | undefined, trackName: string): boolean {
  return trackName !== "" && canGoNextSaid !== false;
}

function ControlButton(props: {
  label: string;
  disabled?: boolean;
  onClick: () => void;
  class?: string;
  children: ComponentChildren;
}) {
  return (
    <button
      type="button"
      aria-label={props.label}
      disabled={props.disabled}
      onClick={props.onClick}
      class={`flex h-[20px] items-center justify-center opacity-75 enabled:active:opacity-100 disabled:cursor-default disabled:opacity-40 ${props.class ?? ""}`}
    >
      {props.children}
    </button>
  );
}

/**
 * The now-playing widget: artwork, title, artist and album, and the media buttons chosen in the
 * settings. With nothing loaded it is a launcher that opens the player and starts it. `class` is
 * extra styling from the caller (the notch panel makes the text white; the settings preview keeps
 * the page's colour).
 */
export function MusicPlayer({ class: className = "" }: { class?: string }) {
  const { track_name, album_name, artist_name, artwork_url, track_number, can_go_previous, can_go_next, isPlaying } =
    useSnapshot(music);
  const shown = useSnapshot(musicWidgetStyle);
  const { musicApp } = useSettings();
  // A second click while the launcher runs would load a second track.
  const launching = useRef(false);
  // Why the player could not be opened, shown in place of the artist until the next click or
  // track: the notch stays open for it.
  const [openFailure, setOpenFailure] = useState("");
  useEffect(() => setOpenFailure(""), [track_name]);
  const opening = (sequence: () => Promise<void>) => {
    setOpenFailure("");
    return sequence().catch((error: unknown) => {
      console.warn("Music control stopped:", error);
      if (error instanceof PlayerNotOpened) setOpenFailure(error.message);
    });
  };

  const onPlayPause = () => {
    if (track_name) {
      void run(togglePlayback);
      return;
    }
    if (launching.current) return;
    launching.current = true;
    void opening(launchPlayer).finally(() => (launching.current = false));
  };
  const onOpen = () => void opening(openPlayer);

  // Without artwork, the chosen player's own icon; Spotify's when no player is chosen.
  const Fallback = musicApp === "MUSIC" ? AppleMusicIcon : SpotifyIcon;

  return (
    <div data-testid="music-player" class={`mr-[12px] flex h-[56px] min-w-0 ${className}`}>
      <div
        role="button"
        aria-label="Open the player"
        data-testid="artwork"
        onClick={onOpen}
        class="flex size-[56px] shrink-0 items-center justify-center"
      >
        {artwork_url ? (
          <img src={artwork_url} alt="" draggable={false} class="w-[56px] max-w-none rounded-[13px]" />
        ) : (
          <Fallback class="w-[56px] max-w-none rounded-[13px]" />
        )}
      </div>
      {/* min-w-0 lets the names give way before the panel's other column: wide letters are clipped
          with an ellipsis by width as well as cut by count. */}
      <div class="ml-[16px] flex min-w-0 flex-col justify-between">
        <div role="button" data-testid="track-text" onClick={onOpen} class="whitespace-nowrap">
          <div data-testid="title" class="overflow-hidden text-[14px] leading-[20px] font-bold text-ellipsis">
            {titleOf(track_name)}
          </div>
          {openFailure ? (
            <div data-testid="subtitle" role="alert" class="overflow-hidden text-[10px] leading-[10px] text-ellipsis" title={openFailure}>
              {openFailure}
            </div>
          ) : (
            <div data-testid="subtitle" class="overflow-hidden text-[10px] leading-[10px] opacity-80 text-ellipsis">
              {subtitleOf(artist_name, album_name)}
            </div>
          )}
        </div>
        <div class="mt-[6px] flex gap-[12px]">
          {shown.previous && (
            <ControlButton
              label="Previous track"
              disabled={!canGoPrevious(can_go_previous, track_number)}
              onClick={() => void run(previousTrack)}
            >
              <Rewind size={18} fill="currentColor" />
            </ControlButton>
          )}
          {shown.playPause && (
            <ControlButton label={isPlaying ? "Pause" : "Play"} onClick={onPlayPause} class="w-[20px]">
              {isPlaying ? <Pause size={18} fill="currentColor" /> : <Play size={18} fill="currentColor" />}
            </ControlButton>
          )}
          {shown.next && (
            <ControlButton label="Next track" disabled={!canGoNext(can_go_next, track_name)} onClick={() => void run(nextTrack)}>
              <FastForward size={18} fill="currentColor" />
            </ControlButton>
          )}
        </div>
      </div>
    </div>
  );
}
