// Sizes of the notch shape in CSS pixels (macOS points), from the stores of the page.

// Pixels per inch of each MacBook display with a notch, from src/bridge_schema.json (the core's table).
import { DEFAULT_PPI, ppi } from "@generated/bridge.gen";

export { DEFAULT_PPI, ppi };

export function densityOf(modelId: string): number {
  return Object.hasOwn(ppi, modelId) ? ppi[modelId] : DEFAULT_PPI;
}

/** The physical notch, 3.7 cm × 0.644 cm, in points at scale factor 2; not rounded. */
export function restingSize(modelId: string): { width: number; height: number } {
  const density = densityOf(modelId);
  return { width: (density / 2.54) * 3.7 / 2, height: (density / 2.54) * 0.644 / 2 };
}

export const notchSize = {
  hovered: { width: 226, height: 36 },
  withMusicPlaying: { width: 262 },
  hoveredWithMusicPlaying: { width: 270 },
  focused: { width: 470, height: 126, containerWidth: 434 },
} as const;

/** What the shape's size depends on. */
export interface NotchInputs {
  modelId: string;
  isPlaying: boolean;
  isHovered: boolean;
  isFocused: boolean;
  isShowingNotif: boolean;
  /** A live activity's peek (volume, battery) is shown. */
  isShowingActivity?: boolean;
}

export interface ShapeTarget {
  width: number;
  height: number;
  /** Both bottom corners; the top corners stay square. */
  radius: number;
}

export function shapeTarget(inputs: NotchInputs): ShapeTarget {
  const { modelId, isPlaying, isHovered, isFocused, isShowingNotif, isShowingActivity } = inputs;
  const resting = restingSize(modelId);
  // A live activity's peek widens the collapsed notch as the track peek does, playing or not.
  if (isShowingActivity && !isFocused) {
    return { width: notchSize.withMusicPlaying.width, height: notchSize.hovered.height, radius: isHovered ? 12 : 10 };
  }

  let width: number;
  if (isPlaying && (isHovered || isShowingNotif) && !isFocused) width = notchSize.withMusicPlaying.width;
  else if (isHovered && !isFocused) width = notchSize.hovered.width - 12;
  else if (isFocused) width = notchSize.focused.width - 36;
  else width = resting.width + (isPlaying ? 7 : 0);

  let height: number;
  if (!isFocused && (isHovered || (isPlaying && isShowingNotif))) height = notchSize.hovered.height;
  else if (isFocused) height = notchSize.focused.height;
  else height = resting.height;

  const radius = isFocused ? 30 : isHovered ? 12 : 10;
  return { width, height, radius };
}

/** The now-playing row at the top of the shape is shown. */
export function peekRowShown({ isPlaying, isHovered, isFocused, isShowingNotif, isShowingActivity }: NotchInputs): boolean {
  return (isShowingNotif || isHovered) && !isFocused && isPlaying && !isShowingActivity;
}

/** The peek row is as wide as the shape, but never wider than this. */
export const PEEK_ROW_MAX_WIDTH = notchSize.hoveredWithMusicPlaying.width + 20;

export interface CatInputs extends NotchInputs {
  tab: string;
  catSize: string;
}

export interface CatBox {
  width: number;
  /** From the shape's right edge outwards. */
  right: number;
  /** From the shape's top edge downwards. */
  top: number;
  shown: boolean;
}

export function catBox(inputs: CatInputs): CatBox {
  const { isFocused, isHovered, isShowingNotif, isPlaying, tab, catSize } = inputs;
  const box: CatBox = { width: 20, right: 15, top: isHovered || isShowingNotif ? 8 : 6, shown: true };
  if (isFocused) {
    if (catSize === "SMALL") Object.assign(box, { width: 35, right: 25 });
    else if (catSize === "MEDIUM") Object.assign(box, { width: 45, right: 33, top: 16 });
    else Object.assign(box, { width: 55, right: 41, top: 16 });
    if (tab === "MIRROR") box.top = catSize === "SMALL" ? 70 : 63;
  }
  if (!isPlaying) Object.assign(box, { right: 15, shown: false });
  return box;
}

/** The corner fillets beside the shape's top corners. */
export function filletSize(isFocused: boolean): number {
  return isFocused ? 18 : 6;
}
