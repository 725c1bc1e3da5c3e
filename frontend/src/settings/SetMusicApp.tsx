import { AppleMusicIcon } from "../notch/images/AppleMusicIcon";
import { SpotifyIcon } from "../notch/images/SpotifyIcon";
import { useSettings } from "../stores/settings";
import type { MusicApp } from "../stores/stores";

const players: { app: MusicApp; label: string; Icon: typeof AppleMusicIcon }[] = [
  { app: "MUSIC", label: "Apple Music", Icon: AppleMusicIcon },
  { app: "SPOTIFY", label: "Spotify", Icon: SpotifyIcon },
];

/** The two player buttons, the current choice marked; a click chooses that player at once. */
export function SetMusicApp() {
  const { musicApp, setMusicApp } = useSettings();
  return (
    <div class="flex gap-[16px]">
      {players.map(({ app, label, Icon }) => (
        <button
          key={app}
          type="button"
          data-app={app}
          aria-label={label}
          aria-pressed={musicApp === app}
          onClick={() => void setMusicApp(app)}
          class={`flex size-[80px] items-center justify-center rounded-[12px] border ${
            musicApp === app
              ? "border-[#3b82f6] bg-[#3b82f6]/30"
              : "border-[#cbd5e1] bg-[#f1f5f9] dark:border-white/30 dark:bg-white/5"
          }`}
        >
          <Icon class="w-[40px]" />
        </button>
      ))}
    </div>
  );
}
