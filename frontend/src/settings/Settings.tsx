import { useSnapshot } from "valtio/react";
import { SettingsTab } from "../stores/stores";
import { Cat } from "./Cat";
import { Feedback } from "./Feedback";
import { MusicApps } from "./MusicApps";
import { PomodoroClock } from "./PomodoroClock";
import { Sidebar } from "./Sidebar";
import { Startup } from "./Startup";

const pages = {
  MUSIC_APP: MusicApps,
  POMODORO: PomodoroClock,
  CAT: Cat,
  STARTUP: Startup,
  FEEDBACK: Feedback,
};

/** The settings window: the sidebar of pages and the selected page. */
export function Settings() {
  const { active } = useSnapshot(SettingsTab);
  const Page = pages[active];
  return (
    <div data-testid="settings" class="grid h-screen w-screen grid-cols-[160px_1fr] bg-white dark:bg-[#333]">
      <Sidebar />
      <main class="min-w-0 px-[16px] py-[8px]">
        <Page key={active} />
      </main>
    </div>
  );
}
