import { useState } from "preact/hooks";
import { pomodoro, type PomodoroLengths } from "../stores/stores";

export interface PomodoroFields {
  hrWork: number;
  minWork: number;
  secWork: number;
  hrBreak: number;
  minBreak: number;
  secBreak: number;
}

export const fieldNames = ["hrWork", "minWork", "secWork", "hrBreak", "minBreak", "secBreak"] as const;

const HOUR = 3_600_000;
const MINUTE = 60_000;
const SECOND = 1_000;

/** A length in milliseconds as whole hours, minutes and seconds (60 minutes carried into an hour). */
export function split(length: number): [hours: number, minutes: number, seconds: number] {
  return [Math.floor(length / HOUR), Math.floor((length % HOUR) / MINUTE), Math.floor((length % MINUTE) / SECOND)];
}

export function fieldsOf({ workTime, breakTime }: PomodoroLengths): PomodoroFields {
  const [hrWork, minWork, secWork] = split(workTime);
  const [hrBreak, minBreak, secBreak] = split(breakTime);
  return { hrWork, minWork, secWork, hrBreak, minBreak, secBreak };
}

/** The lengths as entered: 60 minutes or seconds are kept as they are, not carried. */
export function lengthsOf(fields: PomodoroFields): PomodoroLengths {
  return {
    workTime: fields.hrWork * HOUR + fields.minWork * MINUTE + fields.secWork * SECOND,
    breakTime: fields.hrBreak * HOUR + fields.minBreak * MINUTE + fields.secBreak * SECOND,
  };
}

/**
 * The pomodoro form: its fields start from the stored lengths, which are also its defaults; it
 * counts as changed while a field differs from its default. Save stores the break, then the work
 * length, and makes the saved fields the new defaults.
 */
export function usePomodoroForm() {
  const [defaults, setDefaults] = useState(() => fieldsOf(pomodoro));
  const [fields, setFields] = useState(defaults);
  const changed = fieldNames.some((name) => fields[name] !== defaults[name]);

  return {
    fields,
    changed,
    set(name: keyof PomodoroFields, value: number) {
      setFields((current) => ({ ...current, [name]: value }));
    },
    reset() {
      setFields(defaults);
    },
    save() {
      const { workTime, breakTime } = lengthsOf(fields);
      pomodoro.breakTime = breakTime;
      pomodoro.workTime = workTime;
      setDefaults(fields);
    },
  };
}
