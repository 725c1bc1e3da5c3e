// "/icon.png" is drawn as a desktop icon, its rounded body in a transparent margin. It is shown whole
// at 80 px, as the desktop shows it: no frame clips it, so its own rounded corners and shadow stay.
// Page 1's large soft shadow is a drop shadow, which follows the body's outline rather than the
// image's empty square.

/** The program icon at 80 px; page 1 gives it a large soft shadow. */
export function ProgramIcon({ shadow = false }: { shadow?: boolean }) {
  return (
    <img
      data-testid="program-icon"
      src="/icon.png"
      alt=""
      draggable={false}
      class={`size-[80px] shrink-0 ${shadow ? "drop-shadow-[0_25px_25px_rgba(0,0,0,0.25)]" : ""}`}
    />
  );
}
