import type { Commands, Events } from "./records";

// The shell speaks to the page through three DOM events on document, each carrying one JSON text.
export const CALL_EVENT = "vellumbar:call";
export const REPLY_EVENT = "vellumbar:reply";
export const DELIVERY_EVENT = "vellumbar:event";

/** A shell plugin operation, such as "plugin:window|close". */
export type PluginOperation = `plugin:${string}|${string}`;

/** What a listener is handed for each delivery. */
export interface EventRecord<P> {
  event: string;
  payload: P;
}

type ArgsOf<C extends keyof Commands> = Commands[C]["args"];
// Commands without arguments may leave them out; the call still carries an empty object.
type ArgsParam<C extends keyof Commands> =
  Record<string, never> extends ArgsOf<C> ? [args?: ArgsOf<C>] : [args: ArgsOf<C>];

interface Pending {
  resolve: (value: unknown) => void;
  reject: (error: string) => void;
}

let nextId = 1;
const pending = new Map<number, Pending>();
const listeners = new Map<string, Set<(record: EventRecord<unknown>) => void>>();
// One subscription per event name; the shell then delivers each event once and the page fans it out.
const subscriptions = new Map<string, Promise<void>>();

function readDetail(event: Event): Record<string, unknown> | undefined {
  const detail = (event as CustomEvent<unknown>).detail;
  if (typeof detail !== "string") return undefined;
  try {
    const message: unknown = JSON.parse(detail);
    return typeof message === "object" && message !== null ? (message as Record<string, unknown>) : undefined;
  } catch {
    return undefined;
  }
}

document.addEventListener(REPLY_EVENT, (event) => {
  const reply = readDetail(event);
  if (!reply || typeof reply.id !== "number") {
    console.error("Bridge: malformed reply", (event as CustomEvent<unknown>).detail);
    return;
  }
  const call = pending.get(reply.id);
  if (!call) return; // a reply nobody waits for (a second reply, or another page's id) changes nothing
  pending.delete(reply.id);
  if (reply.ok === true) call.resolve(reply.value ?? null);
  else call.reject(typeof reply.error === "string" ? reply.error : JSON.stringify(reply.error ?? null));
});

document.addEventListener(DELIVERY_EVENT, (event) => {
  const delivery = readDetail(event);
  if (!delivery || typeof delivery.event !== "string") {
    console.error("Bridge: malformed event", (event as CustomEvent<unknown>).detail);
    return;
  }
  const record: EventRecord<unknown> = { event: delivery.event, payload: delivery.payload ?? null };
  for (const handler of [...(listeners.get(delivery.event) ?? [])]) {
    try {
      handler(record);
    } catch (error) {
      console.error(`Bridge: a listener of "${delivery.event}" failed:`, error);
    }
  }
});

function send(cmd: string, args: object): Promise<unknown> {
  const id = nextId++;
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject });
    document.dispatchEvent(new CustomEvent(CALL_EVENT, { detail: JSON.stringify({ id, cmd, args }) }));
  });
}

/** Calls a command of the core; rejects with the core's error text unchanged. */
export function invoke<C extends keyof Commands>(cmd: C, ...args: ArgsParam<C>): Promise<Commands[C]["reply"]> {
  return send(cmd, args[0] ?? {}) as Promise<Commands[C]["reply"]>;
}

/** Runs a shell plugin operation; rejects with the shell's error text. */
export function invokePlugin(operation: PluginOperation, args: object = {}): Promise<unknown> {
  return send(operation, args);
}

/**
 * Hands `handler` every delivery of `event`, from any source. Resolves once the subscription is in
 * place; the page never unsubscribes.
 */
export function listen<E extends keyof Events>(
  event: E,
  handler: (record: EventRecord<Events[E]>) => void,
): Promise<void> {
  let handlers = listeners.get(event);
  if (!handlers) listeners.set(event, (handlers = new Set()));
  const added = handler as (record: EventRecord<unknown>) => void;
  handlers.add(added);

  let subscribed = subscriptions.get(event);
  if (!subscribed) {
    subscribed = invokePlugin("plugin:event|listen", { event }).then(() => undefined);
    subscriptions.set(event, subscribed);
    subscribed.catch(() => subscriptions.delete(event));
  }
  return subscribed.catch((error: unknown) => {
    handlers.delete(added);
    throw error;
  });
}

/** Closes the window this page is shown in. */
export function closeWindow(): Promise<void> {
  return invokePlugin("plugin:window|close").then(() => undefined);
}
