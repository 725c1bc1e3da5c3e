import { defineConfig } from "vite";

// The build lands in ../dist, from where the native build stores every file inside the program.
export default defineConfig({
  build: { outDir: "../dist", emptyOutDir: true },
});
