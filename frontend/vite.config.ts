import tailwindcss from "@tailwindcss/vite";
import { defineConfig } from "vite";

// Libraries written for React (the store's hooks) run on Preact through its compatibility layer.
const preactCompat = [
  { find: /^react$/, replacement: "preact/compat" },
  { find: /^react-dom$/, replacement: "preact/compat" },
  { find: /^react\/jsx-runtime$/, replacement: "preact/jsx-runtime" },
  { find: /^react\/jsx-dev-runtime$/, replacement: "preact/jsx-dev-runtime" },
];

// The build lands in ../dist, from where the native build stores every file inside the program.
export default defineConfig({
  plugins: [tailwindcss()],
  resolve: { alias: preactCompat },
  oxc: { jsx: { runtime: "automatic", importSource: "preact" } },
  build: { outDir: "../dist", emptyOutDir: true },
  server: { port: 9440, strictPort: true },
  preview: { port: 9441, strictPort: true },
});
