// The greeting's Lottie file, checked against the format and timing the wizard relies on.
import { describe, expect, test } from "vitest";
import hello from "../../src/setup/hello.json";

type Keyframe = { t: number; s: unknown[] };
const animated = (property: { a: number; k: unknown }) => {
  expect(property.a).toBe(1);
  return property.k as Keyframe[];
};
const times = (frames: Keyframe[]) => frames.map((frame) => [frame.t, ...(frame.s as number[])]);

describe("the greeting animation", () => {
  test("is a 500 × 500, 120 fps Lottie 5.5.7 animation of frames 0 to 720 (6 s) named hello, with no assets or markers", () => {
    expect({ v: hello.v, nm: hello.nm, w: hello.w, h: hello.h, fr: hello.fr, ip: hello.ip, op: hello.op }).toEqual({
      v: "5.5.7",
      nm: "hello",
      w: 500,
      h: 500,
      fr: 120,
      ip: 0,
      op: 720,
    });
    expect((hello.op - hello.ip) / hello.fr).toBe(6);
    expect(hello.assets).toEqual([]);
    expect(hello.markers).toEqual([]);
  });

  test("has one shape layer over the whole time, holding one group with one open path", () => {
    expect(hello.layers).toHaveLength(1);
    const [layer] = hello.layers;
    expect({ ty: layer.ty, ip: layer.ip, op: layer.op }).toEqual({ ty: 4, ip: 0, op: 720 });
    expect(layer.shapes.map((shape) => shape.ty)).toEqual(["gr"]);
    const items = layer.shapes[0].it;
    expect(items.map((item) => item.ty).sort()).toEqual(["gs", "sh", "tm", "tr"]);
    const paths = items.filter((item) => item.ty === "sh");
    expect(paths).toHaveLength(1);
  });

  const items = hello.layers[0].shapes[0].it as Record<string, any>[];
  const item = (ty: string) => items.find((entry) => entry.ty === ty)!;

  test("its path is open, changes shape between frames 300 and 373, and both shapes join the same points", () => {
    const frames = animated(item("sh").ks);
    expect(frames.map((frame) => frame.t)).toEqual([300, 373]);
    const [written, settled] = frames.map((frame) => frame.s[0] as { v: number[][]; i: number[][]; o: number[][]; c: boolean });
    for (const shape of [written, settled]) {
      expect(shape.c).toBe(false);
      expect(shape.i).toHaveLength(shape.v.length);
      expect(shape.o).toHaveLength(shape.v.length);
      for (const [x, y] of shape.v) {
        expect(x).toBeGreaterThanOrEqual(0);
        expect(x).toBeLessThanOrEqual(500);
        expect(y).toBeGreaterThanOrEqual(0);
        expect(y).toBeLessThanOrEqual(500);
      }
    }
    expect(settled.v).toHaveLength(written.v.length);
    expect(settled.v).not.toEqual(written.v);
  });

  test("is drawn with a black gradient stroke with round caps and joins, 9 → 10 → 9 wide at frames 25, 73, 300", () => {
    const stroke = item("gs");
    expect([stroke.lc, stroke.lj]).toEqual([2, 2]);
    const stops = stroke.g.k.k as number[];
    expect(stops.length).toBe(stroke.g.p * 4);
    for (let stop = 0; stop < stroke.g.p; stop++) expect(stops.slice(stop * 4 + 1, stop * 4 + 4)).toEqual([0, 0, 0]);
    expect(times(animated(stroke.w))).toEqual([
      [25, 9],
      [73, 10],
      [300, 9],
    ]);
  });

  test("is written out by its trim from frame 25 to 300 and erased from its beginning from 499 to 690", () => {
    const trim = item("tm");
    expect(times(animated(trim.e))).toEqual([
      [25, 0],
      [300, 100],
    ]);
    expect(times(animated(trim.s))).toEqual([
      [25, 0],
      [300, 1],
      [499, 1],
      [690, 100],
    ]);
    expect(trim.o.k).toBe(0);
  });

  test("ends every keyframe within the animation's frames", () => {
    const all = [item("sh").ks, item("gs").w, item("tm").s, item("tm").e].flatMap((property) => animated(property));
    for (const frame of all) expect(frame.t >= hello.ip && frame.t <= hello.op).toBe(true);
  });
});
