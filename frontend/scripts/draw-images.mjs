// Draws the page's images into public/: the program icon, the page icon, the spinner and the two cats.
// Run by hand after changing the artwork (needs /usr/bin/chromium and ImageMagick's /usr/bin/convert);
// the results are committed, so builds do not need either tool.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const publicDir = resolve(dirname(fileURLToPath(import.meta.url)), "../public");

// The program icon: a sheet of vellum with the notch hanging from its top edge, playing music.
const iconSvg = `<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 1024 1024">
  <defs>
    <linearGradient id="sheet" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#FFF9EC"/><stop offset="1" stop-color="#E8D8B8"/>
    </linearGradient>
    <linearGradient id="art" x1="0" y1="1" x2="0" y2="0">
      <stop offset="0" stop-color="#FA233B"/><stop offset="1" stop-color="#FB5C74"/>
    </linearGradient>
    <clipPath id="round"><rect x="100" y="100" width="824" height="824" rx="185"/></clipPath>
    <filter id="shadow" x="-20%" y="-20%" width="140%" height="140%">
      <feDropShadow dx="0" dy="18" stdDeviation="22" flood-color="#000" flood-opacity="0.28"/>
    </filter>
  </defs>
  <rect x="100" y="100" width="824" height="824" rx="185" fill="url(#sheet)" filter="url(#shadow)"/>
  <g clip-path="url(#round)">
    <path d="M232 100h560v0a0 0 0 0 0 0 0z" fill="#000"/>
    <path d="M262 100H762a30 30 0 0 0 -30 30V250a90 90 0 0 1 -90 90H382a90 90 0 0 1 -90 -90V130a30 30 0 0 0 -30 -30z" fill="#111"/>
    <rect x="330" y="172" width="104" height="104" rx="28" fill="url(#art)"/>
    <g fill="#fff">
      <rect x="560" y="214" width="20" height="40" rx="6"/>
      <rect x="594" y="186" width="20" height="96" rx="6"/>
      <rect x="628" y="166" width="20" height="136" rx="6"/>
      <rect x="662" y="194" width="20" height="80" rx="6"/>
    </g>
    <g fill="none" stroke="#C9B58E" stroke-width="22" stroke-linecap="round">
      <path d="M300 520H724"/><path d="M300 620H664"/><path d="M300 720H700"/>
    </g>
  </g>
</svg>`;

// The page icon, about 32 × 32: the same notch on a small sheet.
const pageIconSvg = `<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <rect x="1" y="1" width="30" height="30" rx="7" fill="#F6EBD3"/>
  <path d="M7 1h18a1.5 1.5 0 0 0-1.5 1.5V7a4 4 0 0 1-4 4h-7a4 4 0 0 1-4-4V2.5A1.5 1.5 0 0 0 7 1z" fill="#111"/>
  <g fill="#fff"><rect x="17" y="4.5" width="1.2" height="3" rx=".4"/><rect x="19" y="3.5" width="1.2" height="5" rx=".4"/><rect x="21" y="4" width="1.2" height="4" rx=".4"/></g>
  <rect x="11" y="4" width="4" height="4" rx="1" fill="#FA3B52"/>
  <g stroke="#B8A27A" stroke-width="1.6" stroke-linecap="round"><path d="M8 18h16M8 22h12M8 26h14"/></g>
</svg>`;

// A spinner of twelve spokes whose opacity falls by twelfths; it turns 30° at a time, once per 0.83 s.
function spinnerSvg() {
  const spokes = Array.from({ length: 12 }, (_, i) => {
    const opacity = ((12 - i) / 12).toFixed(3);
    return `<line x1="12" y1="2.5" x2="12" y2="6.5" transform="rotate(${i * 30} 12 12)" opacity="${opacity}"/>`;
  }).join("");
  return `<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
  <g stroke="#fff" stroke-width="2" stroke-linecap="round">${spokes}
    <animateTransform attributeName="transform" type="rotate" calcMode="discrete" dur="0.83s" repeatCount="indefinite"
      values="0 12 12;30 12 12;60 12 12;90 12 12;120 12 12;150 12 12;180 12 12;210 12 12;240 12 12;270 12 12;300 12 12;330 12 12"/>
  </g>
</svg>`;
}

// The cat, seen from the front, lying down with its front paws forward, on a 24 × 21 grid scaled by 20.
const GRID_W = 24;
const GRID_H = 21;
const SCALE = 20;

function inEllipse(x, y, cx, cy, rx, ry) {
  return ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1;
}

/** One frame: `tap` lifts the left paw (1), the right paw (2), or neither (0). */
function catFrame(tap) {
  const grid = Array.from({ length: GRID_H }, () => Array(GRID_W).fill("."));
  const set = (x, y, c) => {
    if (x >= 0 && x < GRID_W && y >= 0 && y < GRID_H) grid[y][x] = c;
  };
  for (let y = 0; y < GRID_H; y++) {
    for (let x = 0; x < GRID_W; x++) {
      if (inEllipse(x, y, 12, 14, 10.4, 5.6)) set(x, y, y >= 17 ? "o" : "y"); // loaf
      if (inEllipse(x, y, 12, 7.6, 6.6, 5)) set(x, y, "y"); // head
    }
  }
  // ears
  for (const [x0, dir] of [[6, 1], [17, -1]]) {
    for (let row = 0; row < 4; row++) {
      for (let k = 0; k <= row; k++) set(x0 + dir * k, 1 + row, row >= 2 && k === 1 ? "p" : "y");
    }
  }
  // tail curled along the right side
  for (const [x, y] of [[21, 16], [22, 15], [22, 14], [21, 13], [20, 17], [19, 18]]) set(x, y, "o");
  // outline: every filled cell touching the outside
  const filled = (x, y) => x >= 0 && x < GRID_W && y >= 0 && y < GRID_H && grid[y][x] !== "." && grid[y][x] !== "k";
  const outline = [];
  for (let y = 0; y < GRID_H; y++) {
    for (let x = 0; x < GRID_W; x++) {
      if (!filled(x, y)) continue;
      if (!filled(x - 1, y) || !filled(x + 1, y) || !filled(x, y - 1) || !filled(x, y + 1)) outline.push([x, y]);
    }
  }
  for (const [x, y] of outline) set(x, y, "k");
  // face: forehead stripes, eyes, nose, mouth, cheeks
  for (const [x, y] of [[11, 4], [12, 4], [11, 5], [12, 5], [9, 4], [14, 4]]) set(x, y, "o");
  for (const [x, y] of [[9, 7], [9, 8], [14, 7], [14, 8]]) set(x, y, "e");
  set(11, 9, "p"), set(12, 9, "p");
  set(10, 10, "e"), set(11, 10, "w"), set(12, 10, "w"), set(13, 10, "e");
  set(7, 9, "p"), set(16, 9, "p");
  // front paws resting forward over the loaf, one lifted a row when it taps
  for (const [x0, lifted] of [[5, tap === 1], [14, tap === 2]]) {
    const top = lifted ? 15 : 16;
    for (let y = top; y < top + 4; y++) {
      for (let x = x0; x < x0 + 5; x++) {
        const edge = y === top || y === top + 3 || x === x0 || x === x0 + 4;
        const corner = (y === top || y === top + 3) && (x === x0 || x === x0 + 4);
        if (!corner) set(x, y, edge ? "k" : "w");
      }
    }
    set(x0 + 2, top + 2, "k"); // the gap between the toes
  }
  return grid.map((row) => row.join(""));
}

function xpm(rows, colours) {
  const entries = Object.entries(colours);
  const lines = [`"${GRID_W} ${GRID_H} ${entries.length} 1"`, ...entries.map(([k, c]) => `"${k} c ${c}"`), ...rows.map((r) => `"${r}"`)];
  return `/* XPM */\nstatic char *cat[] = {\n${lines.join(",\n")}\n};\n`;
}

const cats = {
  "yellow-cat.GIF": { ".": "None", k: "#3B2A1A", y: "#F6C445", o: "#DE9F2A", w: "#FFF3D2", p: "#F29AAA", e: "#2A1C12" },
  "cat.GIF": { ".": "None", k: "#46536A", y: "#FFFFFF", o: "#CFE0F5", w: "#F4F8FD", p: "#F29AAA", e: "#2D3748" },
};

const work = mkdtempSync(join(tmpdir(), "vellumbar-images-"));
try {
  writeFileSync(join(publicDir, "vellumbar.svg"), pageIconSvg);
  writeFileSync(join(publicDir, "loading.svg"), spinnerSvg());

  const frames = [0, 1, 2].map((tap) => catFrame(tap));
  for (const [name, colours] of Object.entries(cats)) {
    const files = frames.map((rows, i) => {
      const file = join(work, `${name}-${i}.xpm`);
      writeFileSync(file, xpm(rows, colours));
      return file;
    });
    execFileSync("/usr/bin/convert", [
      "-delay", "10", "-dispose", "Background", "-loop", "0",
      ...files,
      "-filter", "point", "-resize", `${GRID_W * SCALE}x${GRID_H * SCALE}`,
      join(publicDir, name),
    ]);
  }

  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 1280 } });
    await page.setContent(
      `<html><body style="margin:0;background:transparent">${iconSvg.replace('width="1024" height="1024"', 'width="1280" height="1280"')}</body></html>`,
    );
    await page.screenshot({ path: join(publicDir, "icon.png"), omitBackground: true });
  } finally {
    await browser.close();
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
console.log("draw-images: wrote icon.png, vellumbar.svg, loading.svg, yellow-cat.GIF, cat.GIF");
