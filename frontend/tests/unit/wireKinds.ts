// Whether a value the page receives is of the kind the schema declares, read from the generated
// tables (the records' fields in wire order, the enumerations' values): what the core's strict
// from-JSON functions accept, checked on the page's side.
import { enumValues, recordFields } from "@generated/bridge.gen";

export type RecordName = keyof typeof recordFields;

/**
 * Whether `value` has exactly the generated type's fields, in wire order, each of its kind; a field
 * whose kind ends in "?" may be left out, never sent as null.
 */
export function fitsRecord(record: RecordName, value: unknown): boolean {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return false;
  const keys = Object.keys(value);
  const fields = Object.entries(recordFields[record] as Record<string, string>).filter(
    ([field, kind]) => !kind.endsWith("?") || keys.includes(field),
  );
  if (keys.length !== fields.length || fields.some(([field], i) => keys[i] !== field)) return false;
  return fields.every(([field, optionalKind]) => {
    const kind = optionalKind.replace(/\?$/, "");
    const held = (value as Record<string, unknown>)[field];
    if (Object.hasOwn(enumValues, kind)) return (enumValues[kind as keyof typeof enumValues] as readonly unknown[]).includes(held);
    return typeof held === kind;
  });
}

/** Whether `value` is of a command's reply kind: "string", "boolean", "null" or a record's name. */
export function fitsReply(kind: string, value: unknown): boolean {
  if (kind === "null") return value === null;
  if (kind === "string" || kind === "boolean") return typeof value === kind;
  return Object.hasOwn(recordFields, kind) && fitsRecord(kind as RecordName, value);
}
