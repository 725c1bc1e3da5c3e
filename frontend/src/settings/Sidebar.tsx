import { Cat, MessagesSquare, Music, Power, Timer } from "lucide-preact";
import type { ComponentChildren } from "preact";
import { useSnapshot } from "valtio/react";
import { SettingsTab, type SettingsPage } from "../stores/stores";
import { Box } from "./Box";

function Entry({ page, tile, children }: { page: SettingsPage; tile: ComponentChildren; children: string }) {
  const { active } = useSnapshot(SettingsTab);
  const selected = active === page;
  return (
    <button
      type="button"
      data-page={page}
      aria-current={selected ? "page" : undefined}
      onClick={() => (SettingsTab.active = page)}
      class={`flex w-full cursor-default items-center rounded-[6px] px-[6px] py-[4px] text-left text-[14px] whitespace-nowrap ${
        selected ? "bg-[#3b82f6] text-white dark:bg-white/20" : "text-black dark:text-white"
      }`}
    >
      {tile}
      {children}
    </button>
  );
}

/** The settings window's list of pages; "Send Feedback" stays at the bottom of the window. */
export function Sidebar() {
  return (
    <nav class="relative flex flex-col border-r-[1.5px] border-[#f1f5f9] p-[8px] dark:border-[rgb(34,34,34)]">
      <Entry
        page="MUSIC_APP"
        tile={
          <Box class="bg-[#f97316] text-white">
            <Music size={13} />
          </Box>
        }
      >
        Music App
      </Entry>
      <Entry
        page="POMODORO"
        tile={
          <Box class="bg-[#22c55e] text-white">
            <Timer size={16} />
          </Box>
        }
      >
        Pomodoro
      </Entry>
      <Entry
        page="CAT"
        tile={
          <Box class="bg-[#eab308]">
            <Cat size={14} />
          </Box>
        }
      >
        Kitty
      </Entry>
      <Entry
        page="STARTUP"
        tile={
          <Box class="bg-[#3b82f6] text-white">
            <Power size={13} />
          </Box>
        }
      >
        Startup
      </Entry>
      <div class="absolute right-[8px] bottom-[12px] left-[8px]">
        <Entry
          page="FEEDBACK"
          tile={
            <Box class="bg-[#6b7280] text-white dark:bg-white/30">
              <MessagesSquare size={13} />
            </Box>
          }
        >
          Send Feedback
        </Entry>
      </div>
    </nav>
  );
}
