// Loaded only by the setup page, so the other windows never carry the player.
import lottie from "lottie-web/build/player/lottie_light";
import hello from "./hello.json";

/** Plays the greeting once in `container`; `onEnd` runs when its last frame is reached. */
export function playGreeting(container: HTMLElement, onEnd: () => void): () => void {
  const animation = lottie.loadAnimation({
    container,
    renderer: "svg",
    loop: false,
    autoplay: true,
    animationData: hello,
  });
  animation.addEventListener("complete", onEnd);
  return () => animation.destroy();
}
