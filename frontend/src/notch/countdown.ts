/** What the countdown reports at a moment: the time left, in whole seconds. */
export interface Reading {
  /** Milliseconds left, floored at 0 and rounded to the nearest second. */
  total: number;
  /** Whole hours: not wrapped at a day, since a period may last longer. */
  hours: number;
  minutes: number;
  seconds: number;
  /** Nothing is left. */
  completed: boolean;
}

export function readingOf(target: number, now: number): Reading {
  const total = Math.round(Math.max(0, target - now) / 1000) * 1000;
  return {
    total,
    hours: Math.floor(total / 3_600_000),
    minutes: Math.floor(total / 60_000) % 60,
    seconds: Math.floor(total / 1000) % 60,
    completed: total === 0,
  };
}

export const TICK_MS = 1000;

export interface CountdownHandlers {
  /** The first reading after each start, finished or not. */
  onStart(reading: Reading): void;
  /** Each tick's reading while time is left. */
  onTick(reading: Reading): void;
  /** The reading on display when the countdown was paused (not a fresh one). */
  onPause(reading: Reading): void;
  /** A reading taken while running found nothing left; the countdown has stopped ticking. */
  onFinish(reading: Reading): void;
  /** Any new reading, for the view to draw. */
  onReading(reading: Reading): void;
}

/**
 * Counts down to a target time, one tick a second while started. Time spent standing (before a start,
 * or between a pause and the next start) is added to the target, so a countdown resumes from the time
 * it showed. A finished reading stops the ticking; a new target given while started ticks again.
 */
export class Countdown {
  private target: number;
  private standingSince: number | null;
  private stood = 0;
  private started = false;
  private interval: ReturnType<typeof setInterval> | undefined;
  private current: Reading;

  constructor(
    target: number,
    private readonly handlers: CountdownHandlers,
    private readonly now: () => number = Date.now,
  ) {
    this.target = target;
    this.standingSince = now();
    this.current = readingOf(target, this.standingSince);
  }

  get reading(): Reading {
    return this.current;
  }

  get isStarted(): boolean {
    return this.started;
  }

  start(): void {
    if (this.started) return;
    const now = this.now();
    if (this.standingSince !== null) this.stood += now - this.standingSince;
    this.standingSince = null;
    this.started = true;
    const reading = this.read(now);
    if (!reading.completed) this.tickEvery();
    this.handlers.onStart(reading);
  }

  pause(): void {
    if (!this.started) return;
    this.halt();
    this.handlers.onPause(this.current);
  }

  /** Stops without reporting, leaving the reading on display. */
  halt(): void {
    this.stopTicking();
    this.started = false;
    this.standingSince = this.now();
  }

  setTarget(target: number): void {
    if (target === this.target) return;
    this.target = target;
    this.stood = 0;
    const now = this.now();
    if (this.standingSince !== null) this.standingSince = now;
    const reading = this.read(now);
    if (!this.started) return;
    if (reading.completed) {
      this.finish(reading);
    } else if (this.interval === undefined) {
      this.tickEvery();
    }
  }

  dispose(): void {
    this.stopTicking();
  }

  private tickEvery(): void {
    this.stopTicking();
    this.interval = setInterval(() => this.tick(), TICK_MS);
  }

  private tick(): void {
    const reading = this.read(this.now());
    if (reading.completed) this.finish(reading);
    else this.handlers.onTick(reading);
  }

  private finish(reading: Reading): void {
    this.stopTicking();
    this.handlers.onFinish(reading);
  }

  private stopTicking(): void {
    clearInterval(this.interval);
    this.interval = undefined;
  }

  private read(now: number): Reading {
    this.current = readingOf(this.target + this.stood, now);
    this.handlers.onReading(this.current);
    return this.current;
  }
}
