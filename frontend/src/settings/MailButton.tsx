import { Gloss } from "./Box";
import { openMailAndClose } from "./mailLinks";

/** A button-link that opens a new mail message in the user's mail program and closes the window. */
export function MailButton({ href, children }: { href: string; children: string }) {
  return (
    <a
      href={href}
      target="_blank"
      onClick={(event) => {
        // The shell's link operation carries the link, so the close can wait for it.
        event.preventDefault();
        void openMailAndClose(href);
      }}
      class="relative w-fit rounded-[6px] bg-[#777] px-[12px] text-[14px] font-semibold text-white no-underline dark:bg-white/30"
    >
      {children}
      <Gloss />
    </a>
  );
}
