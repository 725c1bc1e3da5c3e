import { CameraOff } from "lucide-preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { cameraProblem, showCamera, type CameraProblem } from "../setup/camera";
import { Loader } from "./images/Loader";

/** How long the mirror must stay shown before the camera is asked for. */
export const MIRROR_READY_MS = 200;

/** The live picture, mirrored like a mirror; it asks for the camera when created and lets go when removed. */
function CameraView({ onFailure }: { onFailure: (error: unknown) => void }) {
  const video = useRef<HTMLVideoElement>(null);
  useEffect(() => showCamera(video.current!, onFailure), []);
  return (
    <div class="absolute inset-0 overflow-hidden rounded-[19px] bg-white/10">
      <video
        ref={video}
        data-testid="mirror-video"
        autoplay
        muted
        playsInline
        class="size-full max-w-none -scale-x-100 object-contain"
      />
    </div>
  );
}

/**
 * The mirror tab: a small mirrored camera picture. The camera is asked for only once the tab has
 * stayed for a moment, so passing through it (or the panel opening on it) never turns it on.
 */
export function Mirror() {
  const [ready, setReady] = useState(false);
  const [problem, setProblem] = useState<CameraProblem | null>(null);

  useEffect(() => {
    const timer = setTimeout(() => setReady(true), MIRROR_READY_MS);
    return () => clearTimeout(timer);
  }, []);

  return (
    <div data-testid="mirror" class="-mb-[2px] flex scale-[1.35] items-center justify-center">
      <div class="relative h-[56px] w-[74px]">
        {!problem && (
          <div class="absolute inset-0 flex items-center justify-center">
            <Loader class="w-[15px]" />
          </div>
        )}
        {ready && <CameraView onFailure={(error) => setProblem(cameraProblem(error))} />}
        {problem && (
          <div
            data-testid="camera-off"
            class="absolute inset-0 flex flex-col items-center justify-center px-[4px] text-center"
          >
            <CameraOff size={16} class="text-white/75" />
            <p class="mt-[6px] text-[6px] leading-[8px] text-white/80">{problem}</p>
          </div>
        )}
      </div>
    </div>
  );
}
