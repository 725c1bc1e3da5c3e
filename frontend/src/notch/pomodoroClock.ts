// The pomodoro timer's rules, on plain records: what each event of the countdown does to the timer's
// state, and which notification it posts. The view and the countdown only carry them out.
import type { PomodoroLengths } from "../stores/stores";
import type { Reading } from "./countdown";

export interface TimerState {
  /** Stopped: the time still to run. Running: the length of the run counted from `date`. */
  remainingTime: number;
  /** When the current run started; null while stopped after a pause or a reset. */
  date: number | null;
  isStarted: boolean;
  isBreakTime: boolean;
}

export interface Note {
  title: string;
  body: string;
}

export const TITLE = "Pomodoro Timer";
export const breakStarts: Note = { title: TITLE, body: "🍅 It's Break Time! 🥪" };
export const breakEnds: Note = { title: TITLE, body: "Break time is over, time to work now! 🧳" };

/** The end of the current period; a stopped timer's end moves with the clock. */
export function targetOf(state: TimerState, now: number): number {
  return (state.date ?? now) + state.remainingTime;
}

function beginPeriod(state: TimerState, isBreakTime: boolean, lengths: PomodoroLengths, now: number): void {
  state.isBreakTime = isBreakTime;
  state.date = now;
  state.remainingTime = isBreakTime ? lengths.breakTime : lengths.workTime;
}

/** The current period is over: the other one begins, still running, with its notification. */
export function endPeriod(state: TimerState, lengths: PomodoroLengths, now: number): Note {
  const wasBreak = state.isBreakTime;
  beginPeriod(state, !wasBreak, lengths, now);
  return wasBreak ? breakEnds : breakStarts;
}

/**
 * The countdown started and took its first reading. A period found in its last second is skipped
 * silently (whether the timer keeps running is left as it was). A period found already over, as
 * after a night's sleep with the tab hidden, ends as it would have at its last tick; a period of no
 * length is only started, so that two empty periods cannot hand over to each other for ever.
 */
export function onStart(state: TimerState, reading: Reading, lengths: PomodoroLengths, now: number): Note | undefined {
  if (reading.total === 1000) {
    beginPeriod(state, !state.isBreakTime, lengths, now);
    // A timer left standing counts its new period from the next start.
    if (!state.isStarted) state.date = null;
    return undefined;
  }
  state.date ??= now;
  state.isStarted = true;
  if (reading.completed && state.remainingTime > 0) return endPeriod(state, lengths, now);
  return undefined;
}

/** A tick while time is left: the period changes one second early, so 0:00 is never shown. */
export function onTick(state: TimerState, reading: Reading, lengths: PomodoroLengths, now: number): Note | undefined {
  if (reading.total > 1000) return undefined;
  return endPeriod(state, lengths, now);
}

/** A running countdown found its target passed without a tick in its last second. */
export function onFinish(state: TimerState, lengths: PomodoroLengths, now: number): Note | undefined {
  if (!state.isStarted || state.remainingTime === 0) return undefined;
  return endPeriod(state, lengths, now);
}

/** Paused: the timer stands at the time on display. */
export function onPause(state: TimerState, reading: Reading): void {
  state.remainingTime = reading.total;
  state.date = null;
  state.isStarted = false;
}

/** Back to the start of a work period; a running timer ignores it. */
export function reset(state: TimerState, lengths: PomodoroLengths): void {
  if (state.isStarted) return;
  state.remainingTime = lengths.workTime;
  // Counted from the next start, so the time the timer stands after a reset is never lost.
  state.date = null;
  state.isBreakTime = false;
}

/** New lengths from the settings: a stopped timer stands at the full length of its current period. */
export function onLengthsChanged(state: TimerState, lengths: PomodoroLengths): void {
  if (state.isStarted) return;
  state.remainingTime = state.isBreakTime ? lengths.breakTime : lengths.workTime;
}

/** The time as shown: minutes without a leading zero, two-digit seconds. */
export function formatTime(reading: Reading): string {
  return `${reading.minutes}:${String(reading.seconds).padStart(2, "0")}`;
}

/** The label above the time while whole hours are left; empty otherwise. */
export function hoursLabel(reading: Reading): string {
  if (reading.hours === 0) return "";
  return `${reading.hours} ${reading.hours > 1 ? "hours and" : "hour and"}`;
}
