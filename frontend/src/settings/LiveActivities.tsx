import { useSnapshot } from "valtio/react";
import { liveActivities } from "../stores/stores";

const switches = [
  { key: "volume", label: "Volume", hint: "Shows the level when the volume or mute changes." },
  { key: "battery", label: "Battery", hint: "Shows charging, full, and the battery falling to 20 % and 10 %." },
] as const;

/**
 * The live activities' switches. They are widget settings like the cat's: stored in local storage,
 * which the notch page hears of and tells the core.
 */
export function LiveActivities() {
  const snap = useSnapshot(liveActivities);
  return (
    <section data-testid="live-activities">
      <h2 class="mt-[16px] text-[14px] font-semibold">Live activities</h2>
      <div class="mt-[8px] rounded-[8px] border border-[#e2e8f0] p-[12px] text-[14px] dark:border-white/30">
        {switches.map(({ key, label, hint }) => (
          <label key={key} class="flex items-center py-[2px]" title={hint}>
            <input
              type="checkbox"
              data-testid={`live-activity-${key}`}
              checked={snap[key] === true}
              onChange={(event) => {
                liveActivities[key] = event.currentTarget.checked;
              }}
            />
            <span class="ml-[4px]">{label}</span>
          </label>
        ))}
      </div>
      <p class="mt-[8px] text-[12px] text-[#6b7280] dark:text-white/60">
        The notch shows them briefly when they change.
      </p>
    </section>
  );
}
