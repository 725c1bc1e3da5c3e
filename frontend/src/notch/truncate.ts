const ELLIPSIS = "\u2026";

const graphemes = new Intl.Segmenter(undefined, { granularity: "grapheme" });

/**
 * Shortens a text of more than `limit` UTF-16 code units to at most `limit - 1` of them followed by
 * "…"; a text of `limit` units or fewer is unchanged. The cut falls between whole characters as the
 * reader sees them, so an emoji (two code units, or several joined) is kept whole or left out. White
 * space at the cut is dropped, so the ellipsis follows the last word ("A Very Long Track…").
 */
export function truncate(text: string, limit: number): string {
  if (text.length <= limit) return text;
  let kept = "";
  for (const { segment } of graphemes.segment(text)) {
    if (kept.length + segment.length > limit - 1) break;
    kept += segment;
  }
  return kept.trimEnd() + ELLIPSIS;
}
