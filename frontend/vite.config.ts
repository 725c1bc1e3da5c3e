import tailwindcss from "@tailwindcss/vite";
import { defineConfig } from "vite";
import { distDir } from "./scripts/page-build-dir.mjs";

// Libraries written for React (the store's hooks) run on Preact through its compatibility layer.
const preactCompat = [
  { find: /^react$/, replacement: "preact/compat" },
  { find: /^react-dom$/, replacement: "preact/compat" },
  { find: /^react\/jsx-runtime$/, replacement: "preact/jsx-runtime" },
  { find: /^react\/jsx-dev-runtime$/, replacement: "preact/jsx-dev-runtime" },
];

// The address of the feedback mail links, chosen when the program is built (the native build passes
// its VELLUMBAR_FEEDBACK_ADDRESS setting); this is its one default, on a domain reserved for examples.
const defaultFeedbackAddress = "feedback@vellumbar.example";
const feedbackAddress = process.env.VELLUMBAR_FEEDBACK_ADDRESS || defaultFeedbackAddress;
// It goes into mail links as it stands: nothing that would end the address or start a query.
if (!/^[A-Za-z0-9._+-]+@[A-Za-z0-9.-]+$/.test(feedbackAddress)) {
  throw new Error(`VELLUMBAR_FEEDBACK_ADDRESS is not a plain mail address: ${JSON.stringify(feedbackAddress)}`);
}

// The build lands in the page build folder's dist/, from where the native build stores every file
// inside the program.
export default defineConfig({
  plugins: [tailwindcss()],
  resolve: { alias: preactCompat },
  define: { __FEEDBACK_ADDRESS__: JSON.stringify(feedbackAddress) },
  oxc: { jsx: { runtime: "automatic", importSource: "preact" } },
  build: { outDir: distDir, emptyOutDir: true },
  server: { port: 9440, strictPort: true },
  preview: { port: 9441, strictPort: true },
});
