/** A data address for a small SVG image kept inside the script. */
export function svgData(svg: string): string {
  return `data:image/svg+xml,${encodeURIComponent(svg.replace(/\s*\n\s*/g, " ").trim())}`;
}
