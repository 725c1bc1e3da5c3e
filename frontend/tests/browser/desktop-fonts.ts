// The fonts Linux desktops draw their interface in, loaded into a page from the files Debian's
// packages install (scripts/install-deps.sh installs them), so a size that depends on the font is
// measured in a font the test chose rather than whatever `system-ui` is on this machine.
import { existsSync, readFileSync } from "node:fs";
import type { Page } from "playwright-core";

export interface DesktopFont {
  name: string;
  /** The package that installs the files. */
  package: string;
  /** Each face's file and the weight it declares. */
  faces: [file: string, weight: number][];
}

const dejavu = "/usr/share/fonts/truetype/dejavu";
const cantarell = "/usr/share/fonts/opentype/cantarell";
const noto = "/usr/share/fonts/truetype/noto";

/** What `system-ui` resolves to on common desktops: Debian's default, GNOME's (before 48), KDE's. */
export const desktopFonts: DesktopFont[] = [
  {
    name: "DejaVu Sans",
    package: "fonts-dejavu-core",
    faces: [[`${dejavu}/DejaVuSans.ttf`, 400], [`${dejavu}/DejaVuSans-Bold.ttf`, 700]],
  },
  {
    name: "Cantarell",
    package: "fonts-cantarell",
    faces: [
      [`${cantarell}/Cantarell-Regular.otf`, 400],
      [`${cantarell}/Cantarell-Bold.otf`, 700],
      [`${cantarell}/Cantarell-ExtraBold.otf`, 800],
    ],
  },
  {
    name: "Noto Sans",
    package: "fonts-noto-core",
    faces: [[`${noto}/NotoSans-Regular.ttf`, 400], [`${noto}/NotoSans-Bold.ttf`, 700]],
  },
];

/** A much wider interface font than any above: text that only just fits in them runs over in it. */
export const wideFont: DesktopFont = {
  name: "DejaVu Sans Mono",
  package: "fonts-dejavu-core",
  faces: [[`${dejavu}/DejaVuSansMono.ttf`, 400], [`${dejavu}/DejaVuSansMono-Bold.ttf`, 700]],
};

const fontCss = new Map<string, string>();

/** The @font-face rules of `font` under a family of the test's own, with the files as data. */
function faceRules(font: DesktopFont): string {
  let css = fontCss.get(font.name);
  if (css) return css;
  css = font.faces
    .map(([file, weight]) => {
      if (!existsSync(file)) throw new Error(`${file} is missing: run scripts/install-deps.sh (as root) to install ${font.package}`);
      const format = file.endsWith(".otf") ? "opentype" : "truetype";
      const data = readFileSync(file).toString("base64");
      return `@font-face { font-family: "Test ${font.name}"; font-weight: ${weight}; src: url(data:font/${format === "opentype" ? "otf" : "ttf"};base64,${data}) format("${format}"); }`;
    })
    .join("\n");
  fontCss.set(font.name, css);
  return css;
}

/**
 * Makes `font` the page's interface font, in place of `system-ui`, and waits until every face the
 * page draws with has loaded; a face that did not load would leave the text in a fallback font.
 */
export async function useDesktopFont(page: Page, font: DesktopFont): Promise<void> {
  await page.addStyleTag({ content: `${faceRules(font)}\n:root { font-family: "Test ${font.name}"; }` });
  const loaded = await page.evaluate(async (family) => {
    const faces = await Promise.all(["400", "500", "700", "900"].map((weight) => document.fonts.load(`${weight} 16px "${family}"`)));
    await document.fonts.ready;
    return faces.every((found) => found.length > 0) && getComputedStyle(document.documentElement).fontFamily;
  }, `Test ${font.name}`);
  if (loaded !== `"Test ${font.name}"`) throw new Error(`the page did not take ${font.name}: ${loaded}`);
}
