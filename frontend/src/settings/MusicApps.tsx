import { useSnapshot } from "valtio/react";
import { MusicPlayer } from "../notch/MusicPlayer";
import { musicWidgetStyle, type MusicWidgetStyle } from "../stores/stores";
import { SetMusicApp } from "./SetMusicApp";

const switches: { label: string; field: keyof MusicWidgetStyle }[] = [
  { label: "Previous", field: "previous" },
  { label: "Play/Pause", field: "playPause" },
  { label: "Next", field: "next" },
];

/** Page "Music App": the preferred player, and the music widget's buttons with a live preview. */
export function MusicApps() {
  const style = useSnapshot(musicWidgetStyle);
  return (
    <section>
      <h2 class="text-[14px] font-semibold">Select Music App</h2>
      <div class="mt-[8px]">
        <SetMusicApp />
      </div>
      <h2 class="mt-[16px] text-[14px] font-semibold">Widget Style</h2>
      <div
        data-testid="widget-preview"
        class="mt-[8px] w-fit rounded-[8px] border border-[#e2e8f0] p-[8px] pr-[12px] dark:border-white/30"
      >
        <MusicPlayer />
      </div>
      <div class="mt-[8px] flex justify-center gap-[24px] rounded-[8px] border border-[#e2e8f0] p-[12px] text-[14px] dark:border-white/30">
        {switches.map(({ label, field }) => (
          <label key={field} class="flex items-center">
            <input
              type="checkbox"
              checked={style[field]}
              onChange={(event) => (musicWidgetStyle[field] = event.currentTarget.checked)}
            />
            <span class="ml-[4px]">{label}</span>
          </label>
        ))}
      </div>
    </section>
  );
}
