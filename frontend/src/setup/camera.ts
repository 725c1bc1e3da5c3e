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
    devices.getUserMedia({ video: true, audio: false }).then(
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
    onFailure?.(new Error("this page has no media devices"));
  }

  return () => {
    released = true;
    if (stream) stop(stream);
    stream = undefined;
    video.srcObject = null;
  };
}
