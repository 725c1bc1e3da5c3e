import "./styles.css";
import { render } from "preact";
import { Routes } from "./routes";
import { markStart, startMarks } from "./startMarks";
import { initializeEventListeners } from "./stores/events";

markStart(startMarks.scriptRun);

// `npm run dev` has no shell around it: answer the bridge from a stand-in (add ?bridge=shell to skip it).
if (import.meta.env.DEV && new URLSearchParams(location.search).get("bridge") !== "shell") {
  const { installFakeBridge } = await import("./dev/fakeBridge");
  installFakeBridge();
}

initializeEventListeners().catch((error: unknown) => console.error("Page start wiring stopped:", error));
render(<Routes />, document.getElementById("root")!);
markStart(startMarks.rendered);
