// A stand-in for the desktop shell's side of the bridge, for `npm run dev` and the browser tests.
// It must stay self-contained (no imports, no outer names): the tests hand its source to the browser.
// It answers every command of src/bridge_schema.json with a reply of the command's kind;
// tests/unit/fake-bridge.test.ts holds it to the schema.

export interface FakeBridgeOptions {
  /** Replies by command name, merged over the defaults below. */
  replies?: Record<string, unknown>;
  /** Commands that fail, with the error text they fail with. */
  failures?: Record<string, string>;
  /** Milliseconds before a command's reply; 0 when not listed. */
  delays?: Record<string, number>;
}

export interface FakeBridge {
  /** Every call, with when it was made and when it was answered (`performance.now()` times). */
  calls: { cmd: string; args: unknown; at: number; answeredAt?: number }[];
  /** The commands it answers unless told otherwise. */
  commands: string[];
  subscribed: string[];
  emit(event: string, payload: unknown): void;
}

export function installFakeBridge(options: FakeBridgeOptions = {}): FakeBridge {
  const defaultReplies: Record<string, unknown> = {
    get_model_id: "hw.model: Mac15,3",
    get_preferences: { music_app: "MUSIC", accessibility_permission: true },
    set_music_app: null,
    get_music_data: {
      track_name: "",
      album_name: "",
      artist_name: "",
      artwork_url: "",
      track_number: "",
      player_state: "",
    },
    play: null,
    pause: null,
    next_track: null,
    previous_track: null,
    open_music_app: null,
    is_preferred_music_app_open: true,
    open_settings_window: null,
    ask_accessibility_permission: true,
    open_accessibility_automation: null,
    hide_notch: null,
    screenshot: true,
    display_tools: true,
    get_launch_at_login: false,
    set_launch_at_login: null,
    set_live_activities: null,
    get_display_options: { show_on: "BUILT_IN", monitor: "", hide_over_full_screen: false },
    set_display_options: null,
    list_monitors: "eDP-1",
    can_hide_over_full_screen: true,
  };
  const replies = { ...defaultReplies, ...options.replies };
  // Shell operations the pages use, answered like the shell does when they succeed.
  const answeredPluginOperations = [
    "plugin:event|unlisten",
    "plugin:window|close",
    "plugin:window|start_dragging",
    "plugin:shell|open",
  ];
  const failures = options.failures ?? {};
  const delays = options.delays ?? {};
  const bridge: FakeBridge = {
    calls: [],
    commands: Object.keys(defaultReplies),
    subscribed: [],
    emit(event, payload) {
      if (!bridge.subscribed.includes(event)) return;
      document.dispatchEvent(new CustomEvent("vellumbar:event", { detail: JSON.stringify({ event, payload }) }));
    },
  };

  document.addEventListener("vellumbar:call", (event) => {
    const { id, cmd, args } = JSON.parse((event as CustomEvent<string>).detail);
    const call: FakeBridge["calls"][number] = { cmd, args, at: performance.now() };
    bridge.calls.push(call);
    let reply: object;
    if (cmd === "plugin:event|listen") {
      if (!bridge.subscribed.includes(args.event)) bridge.subscribed.push(args.event);
      reply = { id, ok: true, value: null };
    } else if (cmd in failures) {
      reply = { id, ok: false, error: failures[cmd] };
    } else if (answeredPluginOperations.includes(cmd)) {
      reply = { id, ok: true, value: null };
    } else if (cmd in replies) {
      reply = { id, ok: true, value: replies[cmd] };
    } else {
      reply = { id, ok: false, error: `command ${cmd} not found` };
    }
    if (cmd === "hide_notch") bridge.emit("notch_hovered", false);
    setTimeout(() => {
      call.answeredAt = performance.now();
      document.dispatchEvent(new CustomEvent("vellumbar:reply", { detail: JSON.stringify(reply) }));
    }, delays[cmd] ?? 0);
  });

  (window as unknown as { __fakeBridge: FakeBridge }).__fakeBridge = bridge;
  return bridge;
}
