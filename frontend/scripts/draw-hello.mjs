// Writes the setup wizard's greeting, src/setup/hello.json: a hand-lettered "hello" in one stroke,
// as a Lottie animation (format 5.5.7, 500 × 500, 120 fps, frames 0 to 720). The output is
// committed; run `npm run draw-hello` after changing the lettering.
//
// The stroke writes itself out from frame 25 to 300 while its pen swells from 9 to 10 and back, the
// word settles into its final shape between frames 300 and 373 (the tail lifts into a flourish),
// and from frame 499 to 690 the stroke erases itself from its beginning.
import { writeFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const output = resolve(dirname(fileURLToPath(import.meta.url)), "../src/setup/hello.json");

// The pen's path through the word, on the 500 × 500 canvas: baseline y 300, x-height 240,
// ascenders 150. Each letter joins the next without lifting the pen.
const leadIn = [[62, 306], [86, 284]];
const h = [
  [108, 246], [124, 196], [128, 162], [117, 146], [104, 160], [100, 200], [100, 250], [101, 304],
  [106, 272], [120, 248], [136, 244], [146, 258], [147, 288], [158, 304], [176, 298],
];
const e = [[196, 282], [212, 262], [213, 245], [199, 240], [186, 252], [184, 276], [192, 298], [212, 304], [234, 292]];
const l1 = [[252, 262], [266, 214], [270, 170], [262, 148], [248, 158], [244, 196], [246, 252], [252, 292], [266, 305], [284, 294]];
const l2 = [[302, 262], [316, 214], [320, 170], [312, 148], [298, 158], [294, 196], [296, 252], [302, 292], [316, 305], [334, 294]];
const o = [[346, 270], [356, 248], [372, 240], [386, 252], [386, 282], [372, 302], [354, 298], [348, 276], [356, 252], [372, 246]];
const tail = [[392, 248], [414, 250], [438, 244]];
// At rest after the settle: the tail curls up and over.
const flourish = [[396, 246], [424, 238], [448, 216]];

const written = [...leadIn, ...h, ...e, ...l1, ...l2, ...o, ...tail];
const settled = [...leadIn, ...h, ...e, ...l1, ...l2, ...o, ...flourish];

const round = (value) => Math.round(value * 100) / 100;
const minus = (a, b) => [a[0] - b[0], a[1] - b[1]];
const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]);

/**
 * The Lottie path through `points` (a centripetal Catmull-Rom spline, which neither loops nor
 * overshoots between close points), as vertices with in and out tangents relative to them.
 */
function smoothPath(points) {
  const count = points.length;
  const at = (index) => {
    if (index < 0) return [2 * points[0][0] - points[1][0], 2 * points[0][1] - points[1][1]];
    if (index >= count) return [2 * points[count - 1][0] - points[count - 2][0], 2 * points[count - 1][1] - points[count - 2][1]];
    return points[index];
  };
  const inTangents = points.map(() => [0, 0]);
  const outTangents = points.map(() => [0, 0]);
  for (let k = 0; k < count - 1; k++) {
    const [p0, p1, p2, p3] = [at(k - 1), at(k), at(k + 1), at(k + 2)];
    const d1 = Math.sqrt(distance(p0, p1));
    const d2 = Math.sqrt(distance(p1, p2));
    const d3 = Math.sqrt(distance(p2, p3));
    const control1 = [0, 1].map(
      (axis) => (d1 * d1 * p2[axis] - d2 * d2 * p0[axis] + (2 * d1 * d1 + 3 * d1 * d2 + d2 * d2) * p1[axis]) / (3 * d1 * (d1 + d2)),
    );
    const control2 = [0, 1].map(
      (axis) => (d3 * d3 * p1[axis] - d2 * d2 * p3[axis] + (2 * d3 * d3 + 3 * d3 * d2 + d2 * d2) * p2[axis]) / (3 * d3 * (d3 + d2)),
    );
    outTangents[k] = minus(control1, p1).map(round);
    inTangents[k + 1] = minus(control2, p2).map(round);
  }
  return { i: inTangents, o: outTangents, v: points.map((p) => p.map(round)), c: false };
}

// Lottie keyframes ease with the same curve everywhere: a gentle ease in and out.
const ease = { i: { x: [0.667], y: [1] }, o: { x: [0.333], y: [0] } };
const keyframe = (t, s) => ({ ...ease, t, s });
const hold = (t, s) => ({ t, s, h: 1 });

const path = {
  ty: "sh",
  nm: "Lettering",
  ind: 0,
  ks: {
    a: 1,
    k: [keyframe(300, [smoothPath(written)]), { t: 373, s: [smoothPath(settled)] }],
  },
};

const trim = {
  ty: "tm",
  nm: "Pen",
  // The start lags the end by 1 % while writing, holds, then chases it to erase the word.
  s: { a: 1, k: [keyframe(25, [0]), keyframe(300, [1]), keyframe(499, [1]), { t: 690, s: [100] }] },
  e: { a: 1, k: [keyframe(25, [0]), { t: 300, s: [100] }] },
  o: { a: 0, k: 0 },
  m: 1,
};

const blackStops = [0, 0, 0, 0, 1, 0, 0, 0];
const stroke = {
  ty: "gs",
  nm: "Ink",
  o: { a: 0, k: 100 },
  w: { a: 1, k: [keyframe(25, [9]), keyframe(73, [10]), { t: 300, s: [9] }] },
  g: { p: 2, k: { a: 0, k: blackStops } },
  t: 1,
  s: { a: 0, k: [60, 300] },
  e: { a: 0, k: [440, 200] },
  lc: 2,
  lj: 2,
  ml: 4,
};

const groupTransform = {
  ty: "tr",
  p: { a: 0, k: [0, 0] },
  a: { a: 0, k: [0, 0] },
  s: { a: 0, k: [100, 100] },
  r: { a: 0, k: 0 },
  o: { a: 0, k: 100 },
  sk: { a: 0, k: 0 },
  sa: { a: 0, k: 0 },
};

const animation = {
  v: "5.5.7",
  nm: "hello",
  fr: 120,
  ip: 0,
  op: 720,
  w: 500,
  h: 500,
  ddd: 0,
  assets: [],
  markers: [],
  layers: [
    {
      ddd: 0,
      ind: 1,
      ty: 4,
      nm: "hello",
      sr: 1,
      ks: {
        o: { a: 0, k: 100 },
        r: { a: 0, k: 0 },
        p: { a: 0, k: [250, 250, 0] },
        a: { a: 0, k: [250, 250, 0] },
        s: { a: 0, k: [100, 100, 100] },
      },
      ao: 0,
      shapes: [{ ty: "gr", nm: "Word", it: [path, trim, stroke, groupTransform], np: 3, cix: 2, bm: 0 }],
      ip: 0,
      op: 720,
      st: 0,
      bm: 0,
    },
  ],
};

writeFileSync(output, JSON.stringify(animation) + "\n");
console.log(`draw-hello: wrote ${output} (${written.length} points)`);
