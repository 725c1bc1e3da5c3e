import { MirrorRound, Settings, Timer } from "lucide-preact";
import type { ComponentChildren } from "preact";
import { useSnapshot } from "valtio/react";
import { invoke } from "../bridge/client";
import { active, type Tab } from "../stores/stores";
import { Toggles } from "./icons";

const tabIcons: Record<Tab, ComponentChildren> = {
  TIMER: <Timer size={20} />,
  ACTIONS: <Toggles size={13} />,
  MIRROR: <MirrorRound size={20} />,
};

const tabLabels: Record<Tab, string> = { TIMER: "Timer", ACTIONS: "Actions", MIRROR: "Mirror" };

/** Opens the settings window, then collapses the notch; a failure leaves the notch open. */
async function openSettings(): Promise<void> {
  try {
    await invoke("open_settings_window");
    await invoke("hide_notch");
  } catch (error) {
    console.warn("Opening the settings failed:", error);
  }
}

function NavButton(props: { selected?: boolean; label: string; onClick: () => void; children: ComponentChildren }) {
  const colours = props.selected ? "bg-[#3B82F6] active:bg-[#60A5FA]" : "bg-white/15 active:bg-white/25";
  return (
    <button
      type="button"
      aria-label={props.label}
      aria-pressed={props.selected}
      onClick={props.onClick}
      class={`flex size-[30px] items-center justify-center rounded-[12px] text-white ${colours}`}
    >
      {props.children}
    </button>
  );
}

function TabButton({ tab }: { tab: Tab }) {
  const snap = useSnapshot(active);
  return (
    <NavButton selected={snap.tab === tab} label={tabLabels[tab]} onClick={() => (active.tab = tab)}>
      {tabIcons[tab]}
    </NavButton>
  );
}

/** The panel's top bar: buttons on both sides of the space left free under the camera. */
export function NotchNav() {
  return (
    <nav class="-mt-[4px] grid w-full grid-cols-[1fr_184px_1fr] items-center pt-[6px] pb-[4px]">
      <div class="flex items-center justify-start gap-[4px]">
        <NavButton label="Settings" onClick={() => void openSettings()}>
          <Settings size={20} />
        </NavButton>
        <TabButton tab="TIMER" />
      </div>
      <div class="h-[32px]" />
      <div class="flex items-center justify-end gap-[4px]">
        <TabButton tab="ACTIONS" />
        <TabButton tab="MIRROR" />
      </div>
    </nav>
  );
}
