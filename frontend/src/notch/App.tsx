import { useLayoutEffect, useRef } from "preact/hooks";
import { useSnapshot } from "valtio/react";
import { active, notch } from "../stores/stores";
import { notchSize } from "./geometry";
import { Notch } from "./Notch";
import { NotchNav } from "./NotchNav";
import { MusicPlayer } from "./MusicPlayer";
import { Controls } from "./Controls";
import { Mirror } from "./Mirror";
import { Ping } from "./Ping";
import { Pomodoro } from "./Pomodoro";
import { entrySpring, useSpringStyles } from "./springs";

/** The notch window's root view: the shape, the break indicator, and the panel over them. */
export function App() {
  const { isFocused } = useSnapshot(notch);

  // The panel never opens on the mirror, so the camera starts only when the user picks it.
  useLayoutEffect(() => {
    if (isFocused && active.tab === "MIRROR") active.tab = "TIMER";
  }, [isFocused]);

  return (
    <div class="relative flex h-screen w-screen justify-center overflow-hidden">
      <Notch />
      <Ping />
      <div
        class="absolute top-0 left-1/2 h-full -translate-x-1/2 px-[20px]"
        style={{ width: `${notchSize.focused.containerWidth}px` }}
      >
        <PanelBody isFocused={isFocused} />
      </div>
    </div>
  );
}

// Opening waits a quarter second for the shape to grow, then fades in; closing is quicker.
const panelOpen = "opacity 250ms linear 250ms, transform 250ms linear 250ms";
const panelClosed = "opacity 100ms linear, transform 100ms linear";

function PanelBody({ isFocused }: { isFocused: boolean }) {
  return (
    <div
      data-testid="panel-body"
      style={{
        opacity: isFocused ? 1 : 0,
        transform: `translateY(${isFocused ? 0 : -10}px)`,
        transition: isFocused ? panelOpen : panelClosed,
      }}
    >
      <NotchNav />
      <div class="mt-[14px] flex w-full items-end justify-between">
        <MusicPlayer class="text-white" />
        <TabContent isFocused={isFocused} />
      </div>
    </div>
  );
}

const entryStyles = {
  opacity: (value: number) => ["opacity", String(value)] as [string, string],
  y: (value: number) => ["transform", `translateY(${value}px)`] as [string, string],
};

/** The selected tab's view; it slides in again on every change of tab and every expand or collapse. */
function TabContent({ isFocused }: { isFocused: boolean }) {
  const { tab } = useSnapshot(active);
  const box = useRef<HTMLDivElement>(null);
  const entry = useSpringStyles(box, { opacity: 1, y: 0 }, entryStyles, entrySpring);

  useLayoutEffect(() => {
    entry.opacity.jump(0);
    entry.y.jump(20);
    entry.opacity.set(1);
    entry.y.set(0);
  }, [tab, isFocused]);

  return (
    <div ref={box} data-testid="tab-content" data-tab={tab}>
      {tab === "TIMER" && <Pomodoro key="TIMER" />}
      {tab === "ACTIONS" && <Controls key="ACTIONS" />}
      {tab === "MIRROR" && isFocused && <Mirror key="MIRROR" />}
    </div>
  );
}
