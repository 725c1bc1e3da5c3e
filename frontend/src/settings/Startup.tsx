import { useEffect, useState } from "preact/hooks";
import { invoke } from "../bridge/client";
import { LiveActivities } from "./LiveActivities";
import { DisplayOptions } from "./DisplayOptions";

interface SwitchState {
  /** What the core last reported; null until it has answered. */
  enabled: boolean | null;
  busy: boolean;
  error: string;
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * Page "Startup": whether the desktop session starts the program at login. The switch shows what
 * the core reports and changes only when the core has written or removed the login entry; a
 * failure leaves it as it was and is shown under it.
 */
export function Startup() {
  const [state, setState] = useState<SwitchState>({ enabled: null, busy: true, error: "" });

  useEffect(() => {
    let shown = true;
    invoke("get_launch_at_login").then(
      (enabled) => shown && setState({ enabled, busy: false, error: "" }),
      (error) => shown && setState({ enabled: false, busy: false, error: errorText(error) }),
    );
    return () => {
      shown = false;
    };
  }, []);

  const change = async (enabled: boolean) => {
    setState((now) => ({ ...now, busy: true, error: "" }));
    try {
      await invoke("set_launch_at_login", { enabled });
      setState({ enabled, busy: false, error: "" });
    } catch (error) {
      setState((now) => ({ ...now, busy: false, error: errorText(error) }));
    }
  };

  return (
    <section>
      <h2 class="mt-[4px] text-[14px] font-semibold">Startup</h2>
      <div class="mt-[8px] flex items-center rounded-[8px] border border-[#e2e8f0] p-[12px] text-[14px] dark:border-white/30">
        <label class="flex items-center">
          <input
            type="checkbox"
            data-testid="launch-at-login"
            checked={state.enabled === true}
            disabled={state.busy}
            onChange={(event) => {
              // The box follows the core's answer, not the click.
              event.currentTarget.checked = state.enabled === true;
              void change(!(state.enabled === true));
            }}
          />
          <span class="ml-[4px]">Launch at login</span>
        </label>
      </div>
      <p class="mt-[8px] text-[12px] text-[#6b7280] dark:text-white/60">
        Starts VellumBar when you log in to your desktop.
      </p>
      {state.error && (
        <p role="alert" data-testid="launch-at-login-error" class="mt-[8px] text-[12px] text-[#dc2626] dark:text-[#f87171]">
          {state.error}
        </p>
      )}
      <LiveActivities />
      <DisplayOptions />
    </section>
  );
}
