/** What the camera views say when there is no picture: a camera refused, or none at all. */
export type CameraProblem = "Camera permission not granted" | "No camera found";

/**
 * Why the camera gave no picture, from getUserMedia's error: no device at all (or none that meets
 * the request) is not a refusal, and telling the user to grant a permission would send them looking
 * for a switch that does not help.
 */
export function cameraProblem(error: unknown): CameraProblem {
  const name = error instanceof DOMException || error instanceof Error ? error.name : "";
  if (name === "NotFoundError" || name === "OverconstrainedError" || name === "NoMediaDevicesError") return "No camera found";
  return "Camera permission not granted";
}

/**
 * What the views ask the camera for: a picture of 640 × 480 at 30 frames a second where the camera
 * has it, its own mode otherwise.
 *
 * Platform-specific (WebKitGTK 2.50): given `video: true`, WebKit adds those three as required
 * constraints of its own, and each request that finds no camera then writes every required
 * constraint to standard error (WTFLogAlways, which no setting turns off) after its line "Video
 * capture was requested but no device was found". Asked as an advanced set, the same preferences
 * are not required ones, and a failed request leaves that one line.
 */
export const cameraRequest: MediaStreamConstraints = {
  video: { advanced: [{ width: 640, height: 480, frameRate: 30 }] },
  audio: false,
};

/**
 * Shows the camera's live picture in `video` and returns what releases it. A picture that arrives
 * after the release (the user moved on while the system still asked for consent) is stopped at
 * once, so the camera never stays on behind a page that is gone. Refused or missing cameras leave
 * the video empty and are reported to `onFailure`, unless the camera was released by then.
 */
export function showCamera(video: HTMLVideoElement, onFailure?: (error: unknown) => void): () => void {
  let released = false;
  let stream: MediaStream | undefined;
  const stop = (tracks: MediaStream) => tracks.getTracks().forEach((track) => track.stop());

  const devices = navigator.mediaDevices;
  if (devices?.getUserMedia) {
    devices.getUserMedia(cameraRequest).then(
      (arrived) => {
        if (released) return stop(arrived);
        stream = arrived;
        video.srcObject = arrived;
      },
      (error: unknown) => {
        console.warn("The camera is not available:", error);
        if (!released) onFailure?.(error);
      },
    );
  } else {
    console.warn("The camera is not available: this page has no media devices");
    const error = new Error("this page has no media devices");
    error.name = "NoMediaDevicesError";
    onFailure?.(error);
  }

  return () => {
    released = true;
    if (stream) stop(stream);
    stream = undefined;
    video.srcObject = null;
  };
}
