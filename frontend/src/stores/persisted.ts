import { proxy, snapshot, subscribe } from "valtio/vanilla";

/**
 * The stored object under `key`, taken whole, or a copy of `defaults` when the key holds nothing usable.
 * A value that is not a JSON object is left in storage untouched until the store's next write.
 */
export function readStored<T extends object>(key: string, defaults: T): T {
  let text: string | null = null;
  try {
    text = localStorage.getItem(key);
  } catch (error) {
    console.error(`Cannot read "${key}" from local storage:`, error);
  }
  if (text === null) return { ...defaults };
  try {
    const value: unknown = JSON.parse(text);
    if (typeof value === "object" && value !== null && !Array.isArray(value)) return value as T;
  } catch {
    // falls through to the defaults
  }
  console.warn(`Ignoring the stored "${key}", which is not a JSON object: ${text.slice(0, 80)}`);
  return { ...defaults };
}

/** Writes the whole store under `key` once after each burst of changes. */
export function persist(key: string, store: object): () => void {
  return subscribe(store, () => {
    try {
      localStorage.setItem(key, JSON.stringify(snapshot(store)));
    } catch (error) {
      console.error(`Cannot write "${key}" to local storage:`, error);
    }
  });
}

/** A store loaded from `key` (or its defaults) that writes itself back after every change. */
export function persistedStore<T extends object>(key: string, defaults: T): T {
  const store = proxy(readStored(key, defaults));
  persist(key, store);
  return store;
}
