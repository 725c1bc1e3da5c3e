/**
 * The value of a pomodoro box after `key`, or undefined for a key the box leaves alone (Tab and
 * the rest keep their ordinary effect). Backspace clears to 0; a digit replaces a 0, otherwise it
 * is appended, keeping the last two digits, and is ignored when that would pass `max`.
 */
export function valueAfterKey(value: number, key: string, max: number): number | undefined {
  if (key === "Backspace") return 0;
  if (!/^[0-9]$/.test(key)) return undefined;
  if (value === 0) return Number(key);
  const next = Number((String(value) + key).slice(-2));
  return next <= max ? next : value;
}
