import { CameraOff } from "lucide-preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { setup } from "../stores/stores";
import { Button } from "./Button";
import { showCamera } from "./camera";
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

/** The live camera picture in a circle, as the camera sees it (not mirrored); released when the page goes. */
function CameraCircle() {
  const video = useRef<HTMLVideoElement>(null);
  useEffect(() => showCamera(video.current!), []);
  return (
    <div data-testid="camera-circle" class="flex size-[90px] items-center justify-center overflow-hidden rounded-full">
      <video ref={video} autoplay muted playsInline class="w-[120px] max-w-none" />
    </div>
  );
}
