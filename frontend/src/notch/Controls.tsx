import { CircleDot } from "lucide-preact";
import type { ComponentChildren } from "preact";
import { runTool, type Tool } from "./actions";
import { MonitorCorners } from "./icons";

function ActionButton(props: { label: string; tool: Tool; children: ComponentChildren }) {
  // Nothing is shown to the user when a step fails: the notch has already gone.
  const onClick = () => void runTool(props.tool).catch((error: unknown) => console.warn(`${props.label} stopped:`, error));
  return (
    <button
      type="button"
      aria-label={props.label}
      onClick={onClick}
      class="flex size-[56px] items-center justify-center rounded-[24px] bg-white/15 text-white"
    >
      {props.children}
    </button>
  );
}

/** The actions tab: a screenshot of the whole screen, and the system's screenshot and recording tools. */
export function Controls() {
  return (
    <div data-testid="controls" class="flex gap-[8px]">
      <ActionButton label="Screenshot" tool="screenshot">
        <MonitorCorners size={28} />
      </ActionButton>
      <ActionButton label="Screen tools" tool="display_tools">
        <CircleDot size={36} />
      </ActionButton>
    </div>
  );
}
