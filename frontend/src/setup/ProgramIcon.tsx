// "/icon.png" is drawn as a desktop icon: its rounded body (1030 px) stands in a transparent margin
// of 125 px on each side of the 1280 px image. Shown as it is, the 80 px icon would look 64 px wide
// and a shadow or rounded clip would outline the empty square around it, so the pages frame the body.
const IMAGE_SIZE = 1280;
const BODY_SIZE = 1030;
const WIDTH = 80;

/** The program icon, its body 80 px wide; page 1 gives it a large soft shadow. */
export function ProgramIcon({ shadow = false }: { shadow?: boolean }) {
  const imageWidth = (WIDTH * IMAGE_SIZE) / BODY_SIZE;
  return (
    <div
      data-testid="program-icon"
      class={`size-[80px] shrink-0 overflow-hidden rounded-[16px] ${shadow ? "shadow-[0_25px_50px_-12px_rgba(0,0,0,0.25)]" : ""}`}
    >
      <img
        src="/icon.png"
        alt=""
        draggable={false}
        class="max-w-none"
        style={{ width: `${imageWidth}px`, margin: `${(WIDTH - imageWidth) / 2}px` }}
      />
    </div>
  );
}
