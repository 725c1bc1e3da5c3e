import { invokePlugin } from "../bridge/client";

async function permitted(): Promise<boolean> {
  if (Notification.permission === "default") {
    return (await invokePlugin("plugin:notification|is_permission_granted")) === true;
  }
  return Notification.permission === "granted";
}

async function show(title: string, body: string): Promise<void> {
  if (!(await permitted()) && (await Notification.requestPermission()) !== "granted") return;
  new Notification(title, { body });
}

/**
 * Posts a desktop notification, asking for permission first when needed. Nobody waits for it and it
 * never fails towards its caller: the timer goes on the same without notifications.
 */
export function notify(title: string, body: string): void {
  show(title, body).catch((error: unknown) => console.warn("The notification was not shown:", error));
}
