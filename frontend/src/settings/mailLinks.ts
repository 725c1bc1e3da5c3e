import { closeWindow, invokePlugin } from "../bridge/client";

/** The address every feedback mail link goes to, chosen when the program is built. */
export const feedbackAddress: string = __FEEDBACK_ADDRESS__;

/** Subjects as they stand in the link: already percent-encoded. */
export const mailSubjects = {
  suggestion: "Suggestion",
  report: "Report%20Issue",
} as const;

export type MailSubject = (typeof mailSubjects)[keyof typeof mailSubjects];

export function mailLink(subject: MailSubject, address: string = feedbackAddress): string {
  return `mailto:${address}?subject=${subject}`;
}

/**
 * Hands `link` to the desktop's mail program, then closes the window. The close waits for the
 * hand-over: a window closed first would take the request with it. When the link cannot be opened,
 * the window stays so the user still has the address.
 */
export async function openMailAndClose(link: string): Promise<void> {
  try {
    await invokePlugin("plugin:shell|open", { path: link });
  } catch (error) {
    console.error(`Cannot open ${link}:`, error);
    return;
  }
  await closeWindow();
}
