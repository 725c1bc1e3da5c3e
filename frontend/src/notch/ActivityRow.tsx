import type { ActivityPeek } from "../stores/stores";

/** The speaker icon for a level: crossed out when muted or silent, one wave below half, two above. */
export function volumeIcon(level: number, muted: boolean): "muted" | "low" | "high" {
  if (muted || level <= 0) return "muted";
  return level < 50 ? "low" : "high";
}

const white = "#fff";

function Speaker({ icon }: { icon: "muted" | "low" | "high" }) {
  return (
    <svg viewBox="0 0 24 24" class="size-[18px]" fill="none" stroke={white} stroke-width="2" stroke-linecap="round">
      <path d="M4 9h4l5-4v14l-5-4H4z" fill={white} />
      {icon === "muted" && <path d="M17 9l5 6M22 9l-5 6" />}
      {icon !== "muted" && <path d="M16 9.5a4 4 0 0 1 0 5" />}
      {icon === "high" && <path d="M18.5 7a7.5 7.5 0 0 1 0 10" />}
    </svg>
  );
}

function Battery({ percentage, charging }: { percentage: number; charging: boolean }) {
  const fill = Math.max(0, Math.min(100, percentage));
  const colour = charging ? "#34c759" : fill <= 20 ? "#ff3b30" : white;
  return (
    <svg viewBox="0 0 28 14" class="h-[14px] w-[28px]" fill="none">
      <rect x="0.75" y="0.75" width="23.5" height="12.5" rx="3" stroke={white} stroke-width="1.5" />
      <rect x="25.5" y="4.5" width="2" height="5" rx="1" fill={white} />
      <rect x="2.5" y="2.5" width={(20 * fill) / 100} height="9" rx="1.5" fill={colour} />
      {charging && <path d="M13 2l-4 6h3l-1 4 4-6h-3z" fill="#000" />}
    </svg>
  );
}

/** The collapsed notch's row for a live activity's peek: its icon at the left, its value at the right. */
export function ActivityRow({ peek }: { peek: ActivityPeek }) {
  if (peek.kind === "volume") {
    const icon = volumeIcon(peek.level, peek.muted);
    const shown = peek.muted ? 0 : Math.max(0, Math.min(100, peek.level));
    return (
      <div data-testid="activity-row" data-kind="volume" data-icon={icon} data-level={shown} class="absolute inset-x-0 top-0 h-[36px]">
        <div class="absolute top-[9px] left-[10px]">
          <Speaker icon={icon} />
        </div>
        <div class="absolute top-[16px] right-[12px] h-[4px] w-[60px] overflow-hidden rounded-full bg-white/25">
          <div data-testid="volume-bar" class="h-full rounded-full bg-white" style={{ width: `${shown}%` }} />
        </div>
      </div>
    );
  }
  const charging = peek.state !== "DISCHARGING";
  return (
    <div data-testid="activity-row" data-kind="battery" data-state={peek.state} data-level={peek.percentage} class="absolute inset-x-0 top-0 h-[36px]">
      <div class="absolute top-[11px] left-[10px]">
        <Battery percentage={peek.percentage} charging={charging} />
      </div>
      <span class="absolute top-[9px] right-[12px] text-[12px] font-semibold text-white tabular-nums">
        {Math.round(peek.percentage)}%
      </span>
    </div>
  );
}
