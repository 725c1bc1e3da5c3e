import { CameraOff } from "lucide-preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { setup } from "../stores/stores";
import { Button } from "./Button";
import { cameraProblem, showCamera, type CameraProblem } from "./camera";
import { Entrance, PageText } from "./Entrance";

/** Page 3: camera access for the mirror tab; the camera starts only when the user asks for it. */
export function ThirdPage() {
  const [cameraShown, setCameraShown] = useState(false);
  return (
    <Entrance>
      <PageText class="mb-[20px]">Enable camera access for the mirror feature.</PageText>
      {cameraShown ? (
        <CameraCircle />
      ) : (
        <button
          type="button"
          data-testid="camera-button"
          onClick={() => setCameraShown(true)}
          class="flex size-[90px] flex-col items-center justify-center rounded-full bg-[#f1f5f9] dark:bg-white/10"
        >
          <CameraOff size={16} class="text-black/75 dark:text-white/75" />
          <span class="mt-[6px] px-[4px] text-[8px] leading-[10px] font-bold text-[#1e293b] dark:text-white/80">
            Click to Grant Permission
          </span>
        </button>
      )}
      <Button padding="wide" class="mt-[32px]" onClick={() => (setup.page = 4)}>
        {cameraShown ? "Next" : "Skip"}
      </Button>
    </Entrance>
  );
}

/**
 * The live camera picture in a circle, as the camera sees it (not mirrored); released when the page
 * goes. Without a picture the circle says why, where the button stood, instead of staying blank.
 */
function CameraCircle() {
  const video = useRef<HTMLVideoElement>(null);
  const [problem, setProblem] = useState<CameraProblem | null>(null);
  useEffect(() => showCamera(video.current!, (error) => setProblem(cameraProblem(error))), []);
  return (
    <div
      data-testid="camera-circle"
      class="relative flex size-[90px] items-center justify-center overflow-hidden rounded-full bg-[#f1f5f9] dark:bg-white/10"
    >
      <video ref={video} autoplay muted playsInline class="w-[120px] max-w-none" />
      {problem && (
        <div data-testid="camera-problem" class="absolute inset-0 flex flex-col items-center justify-center">
          <CameraOff size={16} class="text-black/75 dark:text-white/75" />
          <span class="mt-[6px] px-[4px] text-center text-[8px] leading-[10px] font-bold text-[#1e293b] dark:text-white/80">
            {problem}
          </span>
        </div>
      )}
    </div>
  );
}
