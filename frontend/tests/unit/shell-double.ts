// The shell's side of the bridge protocol, for unit tests: records calls and answers them as told.

export interface Call {
  id: number;
  cmd: string;
  args: Record<string, unknown>;
}

type Answer = { ok: true; value: unknown } | { ok: false; error: string } | "hold";

export class ShellDouble {
  calls: Call[] = [];
  private answers = new Map<string, Answer>();
  private held: Call[] = [];
  private readonly onCall = (event: Event) => {
    const call = JSON.parse((event as CustomEvent<string>).detail) as Call;
    this.calls.push(call);
    const answer = this.answers.get(call.cmd) ?? { ok: true, value: null };
    if (answer === "hold") this.held.push(call);
    else queueMicrotask(() => this.reply(call.id, answer));
  };

  constructor() {
    document.addEventListener("vellumbar:call", this.onCall);
  }

  answer(cmd: string, value: unknown): this {
    this.answers.set(cmd, { ok: true, value });
    return this;
  }

  fail(cmd: string, error: string): this {
    this.answers.set(cmd, { ok: false, error });
    return this;
  }

  /** Keeps calls of `cmd` unanswered until `release`. */
  hold(cmd: string): this {
    this.answers.set(cmd, "hold");
    return this;
  }

  release(cmd: string, value: unknown): void {
    for (const call of this.held.filter((held) => held.cmd === cmd)) this.reply(call.id, { ok: true, value });
    this.held = this.held.filter((held) => held.cmd !== cmd);
  }

  reply(id: number, answer: { ok: true; value: unknown } | { ok: false; error: string }): void {
    document.dispatchEvent(new CustomEvent("vellumbar:reply", { detail: JSON.stringify({ id, ...answer }) }));
  }

  deliver(event: string, payload: unknown): void {
    document.dispatchEvent(new CustomEvent("vellumbar:event", { detail: JSON.stringify({ event, payload }) }));
  }

  commands(): string[] {
    return this.calls.map((call) => call.cmd);
  }

  close(): void {
    document.removeEventListener("vellumbar:call", this.onCall);
  }
}

/** Lets pending promise callbacks and valtio's batched subscribers run. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 5; i++) await Promise.resolve();
}
