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

// For each persisted store, the text this page knows local storage to hold for it: its own last
// write, or the value another window wrote and this page took over. A store that reads the same is
// not written, so a value taken from another window never goes back out as news to the others
// (two windows answering each other's late writes would otherwise pass old values round for ever).
const knownStored = new WeakMap<object, string>();

/** Writes the whole store under `key` once after each burst of changes made in this page. */
export function persist(key: string, store: object): () => void {
  return subscribe(store, () => {
    const text = JSON.stringify(snapshot(store));
    if (knownStored.get(store) === text) return;
    try {
      localStorage.setItem(key, text);
      knownStored.set(store, text);
    } catch (error) {
      console.error(`Cannot write "${key}" to local storage:`, error);
    }
  });
}

/**
 * Applies another window's stored value to `store` through `copy`, without writing it back: local
 * storage already holds it (or a newer value, whose own notification follows).
 */
export function takeStored<T extends object>(store: T, copy: (store: T) => void): void {
  copy(store);
  knownStored.set(store, JSON.stringify(snapshot(store)));
}

/** A store loaded from `key` (or its defaults) that writes itself back after every change. */
export function persistedStore<T extends object>(key: string, defaults: T): T {
  const store = proxy(readStored(key, defaults));
  persist(key, store);
  return store;
}
