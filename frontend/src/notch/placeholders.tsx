// Stand-ins for the panel's children until their own work lands. Each one is only a labelled box of
// roughly the real view's size, so the panel's layout can be seen; none of them does the real job.
import { useSnapshot } from "valtio/react";
import { music } from "../stores/stores";
import { AppleMusicIcon } from "./images/AppleMusicIcon";

function Placeholder({ name, width, height }: { name: string; width: number; height: number }) {
  return (
    <div
      data-placeholder={name}
      class="flex items-center justify-center rounded-[12px] border border-dashed border-white/30 text-[10px] text-white/60"
      style={{ width: `${width}px`, height: `${height}px` }}
    >
      {name}
    </div>
  );
}

/** Placeholder of the music widget: the artwork and the current track's names, no controls. */
export function MusicPlayer({ class: className = "" }: { class?: string }) {
  const { artwork_url, track_name, artist_name, album_name } = useSnapshot(music);
  const subtitle = artist_name || album_name ? `${artist_name} - ${album_name}` : "";
  return (
    <div data-placeholder="MusicPlayer" class={`flex h-[56px] min-w-0 items-center gap-[16px] ${className}`}>
      <div class="size-[56px] shrink-0 overflow-hidden rounded-[13px]">
        {artwork_url ? <img src={artwork_url} alt="" class="w-[56px]" /> : <AppleMusicIcon class="w-[56px]" />}
      </div>
      <div class="flex min-w-0 flex-col">
        <span class="max-w-[140px] truncate text-[14px] leading-[20px] font-bold">{track_name || "No Music Playing"}</span>
        <span class="max-w-[140px] truncate text-[10px] leading-[10px] opacity-80">{subtitle}</span>
      </div>
    </div>
  );
}

/** Placeholder of the pomodoro timer. */
export function Pomodoro() {
  return <Placeholder name="Pomodoro" width={160} height={56} />;
}

/** Placeholder of the break indicator: draws nothing until the timer that drives it exists. */
export function Ping() {
  return null;
}

/** Placeholder of the action buttons. */
export function Controls() {
  return <Placeholder name="Controls" width={120} height={56} />;
}

/** Placeholder of the camera mirror; it never asks for the camera. */
export function Mirror() {
  return <Placeholder name="Mirror" width={100} height={76} />;
}
