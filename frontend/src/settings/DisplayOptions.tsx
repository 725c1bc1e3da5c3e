import { useEffect, useState } from "preact/hooks";
import { invoke } from "../bridge/client";
import type { DisplayOptions as Options, ShowOn } from "../bridge/records";

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The choices of "Show on": the two rules, then each connected monitor by its connector. */
export function showOnChoices(monitors: string[], chosen: Options | null): { value: string; label: string }[] {
  const names = [...monitors];
  // A chosen monitor that is not connected now stays listed, so the choice is not lost.
  if (chosen?.show_on === "MONITOR" && chosen.monitor && !names.includes(chosen.monitor)) names.push(chosen.monitor);
  return [
    { value: "BUILT_IN", label: "Built-in display" },
    { value: "PRIMARY", label: "Primary display" },
    ...names.map((name) => ({ value: `MONITOR:${name}`, label: monitors.includes(name) ? name : `${name} (not connected)` })),
  ];
}

function choiceOf(options: Options): string {
  return options.show_on === "MONITOR" ? `MONITOR:${options.monitor}` : options.show_on;
}

function optionsOf(choice: string, hideOverFullScreen: boolean): Options {
  if (choice.startsWith("MONITOR:")) {
    return { show_on: "MONITOR", monitor: choice.slice("MONITOR:".length), hide_over_full_screen: hideOverFullScreen };
  }
  return { show_on: choice as ShowOn, monitor: "", hide_over_full_screen: hideOverFullScreen };
}

/**
 * The display options beside "Launch at login": which monitor the notch is shown on, and
 * whether it steps aside while a full-screen window has the focus there (disabled where the
 * desktop does not tell). The choices are the core's (it places the overlay before any page
 * loads); the controls show what the core reports and change only once it has kept a choice.
 */
export function DisplayOptions() {
  const [options, setOptions] = useState<Options | null>(null);
  const [monitors, setMonitors] = useState<string[]>([]);
  const [canHide, setCanHide] = useState(false);
  const [busy, setBusy] = useState(true);
  const [error, setError] = useState("");

  useEffect(() => {
    let shown = true;
    Promise.all([invoke("get_display_options"), invoke("list_monitors"), invoke("can_hide_over_full_screen")]).then(
      ([stored, listed, supported]) => {
        if (!shown) return;
        setOptions(stored);
        setMonitors(listed.split("\n").filter((name) => name !== ""));
        setCanHide(supported);
        setBusy(false);
      },
      (failure) => {
        if (!shown) return;
        setError(errorText(failure));
        setBusy(false);
      },
    );
    return () => {
      shown = false;
    };
  }, []);

  const change = async (next: Options) => {
    setBusy(true);
    setError("");
    try {
      await invoke("set_display_options", next);
      setOptions(next);
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div class="mt-[16px]">
      <h2 class="text-[14px] font-semibold">Display</h2>
      <div class="mt-[8px] flex items-center rounded-[8px] border border-[#e2e8f0] p-[12px] text-[14px] dark:border-white/30">
        <label class="flex items-center">
          <span class="mr-[8px]">Show on</span>
          <select
            data-testid="show-on"
            class="rounded-[4px] border border-[#e2e8f0] bg-transparent px-[4px] dark:border-white/30"
            disabled={busy || options === null}
            value={options ? choiceOf(options) : "BUILT_IN"}
            onChange={(event) => {
              if (!options) return;
              const choice = event.currentTarget.value;
              // The list follows the core's answer, not the click.
              event.currentTarget.value = choiceOf(options);
              void change(optionsOf(choice, options.hide_over_full_screen));
            }}
          >
            {showOnChoices(monitors, options).map((choice) => (
              <option key={choice.value} value={choice.value}>
                {choice.label}
              </option>
            ))}
          </select>
        </label>
      </div>
      <div class="mt-[8px] flex items-center rounded-[8px] border border-[#e2e8f0] p-[12px] text-[14px] dark:border-white/30">
        <label class="flex items-center">
          <input
            type="checkbox"
            data-testid="hide-over-full-screen"
            checked={options?.hide_over_full_screen === true}
            disabled={busy || options === null || !canHide}
            onChange={(event) => {
              if (!options) return;
              // The box follows the core's answer, not the click.
              event.currentTarget.checked = options.hide_over_full_screen;
              void change({ ...options, hide_over_full_screen: !options.hide_over_full_screen });
            }}
          />
          <span class="ml-[4px]">Hide over full-screen windows</span>
        </label>
        {options !== null && !canHide && (
          <span data-testid="hide-over-full-screen-unsupported" class="ml-[8px] text-[12px] text-[#6b7280] dark:text-white/60">
            not supported on this desktop
          </span>
        )}
      </div>
      {error && (
        <p role="alert" data-testid="display-options-error" class="mt-[8px] text-[12px] text-[#dc2626] dark:text-[#f87171]">
          {error}
        </p>
      )}
    </div>
  );
}
