import { useEffect, useRef } from "preact/hooks";
import { useSnapshot } from "valtio/react";
import { active, cat, deviceInfo, music, notch, notchState } from "../stores/stores";
import { useFadedOut } from "./fade";
import { catBox, filletSize, PEEK_ROW_MAX_WIDTH, peekRowShown, shapeTarget, type NotchInputs } from "./geometry";
import { AnimatedBars } from "./images/AnimatedBars";
import { AppleMusicIcon } from "./images/AppleMusicIcon";
import { curve } from "./images/curve";
import { ActivityRow } from "./ActivityRow";
import { watchLiveActivities, watchNowPlaying } from "./peek";
import { markAfterNextPaint, startMarks } from "../startMarks";
import { useSpringStyles } from "./springs";

const px = (value: number) => `${value}px`;

const shapeStyles = {
  width: (value: number) => ["width", px(value)] as [string, string],
  height: (value: number) => ["height", px(value)] as [string, string],
  // Written to the property itself, not through a custom property: WebKitGTK keeps every distinct
  // value a custom property has been given, so a radius animated through one grew the web
  // process by about 2 MiB each time the notch opened and closed.
  radius: (value: number) => ["border-radius", `0 0 ${px(value)} ${px(value)}`] as [string, string],
};

/** The black shape that continues the camera notch, with its peek row, fillets and cat. */
export function Notch() {
  const { isHovered, isFocused } = useSnapshot(notch);
  const { isPlaying, artwork_url } = useSnapshot(music);
  const { modelId } = useSnapshot(deviceInfo);
  const { isShowingNotif, activity } = useSnapshot(notchState);
  const { tab } = useSnapshot(active);
  const { type: catType, size: catSize } = useSnapshot(cat);

  useEffect(watchNowPlaying, []);
  useEffect(watchLiveActivities, []);
  useEffect(() => markAfterNextPaint(startMarks.shapePainted), []);

  const isShowingActivity = activity !== null && !isFocused;
  const inputs: NotchInputs = { modelId, isPlaying, isHovered, isFocused, isShowingNotif, isShowingActivity };
  const shape = useRef<HTMLDivElement>(null);
  useSpringStyles(shape, shapeTarget(inputs), shapeStyles);

  const peekShown = peekRowShown(inputs);
  const peekRow = useRef<HTMLDivElement>(null);
  // Once the row has faded out it is hidden and the equaliser stops, so an idle notch draws nothing.
  const peekFadedOut = useFadedOut(peekRow, peekShown);
  const fillet = filletSize(isFocused);
  const catTarget = catBox({ ...inputs, tab, catSize });

  return (
    <div class="absolute inset-0 flex items-start justify-center" data-testid="notch">
      <div
        ref={shape}
        data-testid="notch-shape"
        class="relative shrink-0 bg-black"
      >
        <div
          ref={peekRow}
          data-testid="peek-row"
          class="absolute top-0 left-1/2 h-0 w-full"
          style={{
            maxWidth: px(PEEK_ROW_MAX_WIDTH),
            visibility: peekFadedOut ? "hidden" : "visible",
            opacity: peekShown ? 1 : 0,
            transform: `translateX(-50%) translateY(${peekShown ? 0 : -30}px)`,
            transition: "opacity 100ms, transform 100ms",
          }}
        >
          {artwork_url ? (
            <img src={artwork_url} alt="" class="absolute top-[6px] left-[8px] w-[20px] rounded-[6px]" />
          ) : (
            <AppleMusicIcon class="absolute top-[6px] left-[8px] w-[20px] rounded-[6px]" />
          )}
          <AnimatedBars class="absolute top-[8px] right-[10px] size-[15px]" paused={peekFadedOut} />
        </div>
        {isShowingActivity && <ActivityRow peek={activity} />}
        <Fillet side="left" size={fillet} />
        <Fillet side="right" size={fillet} />
        <img
          data-testid="cat"
          src={catType === "YELLOW" ? "/yellow-cat.GIF" : "/cat.GIF"}
          alt=""
          class="absolute max-w-none"
          style={{
            width: px(catTarget.width),
            right: px(-catTarget.right),
            top: px(catTarget.top),
            opacity: catTarget.shown ? 1 : 0,
            transform: `rotate(90deg) scale(${catTarget.shown ? 1 : 0})`,
            // "all" carries visibility too: hidden once the fade-out ends, visible as the fade-in starts.
            // A hidden GIF stops playing.
            visibility: catTarget.shown ? "visible" : "hidden",
            transition: "all 500ms",
          }}
        />
      </div>
    </div>
  );
}

/** A concave corner that runs the shape's side into the top edge of the screen. */
function Fillet({ side, size }: { side: "left" | "right"; size: number }) {
  return (
    <img
      src={curve}
      alt=""
      data-testid={`fillet-${side}`}
      class="absolute top-0 max-w-none"
      style={{
        width: px(size),
        height: px(size),
        ...(side === "left" ? { right: "100%", transform: "rotate(90deg)" } : { left: "100%" }),
        transition: "width 200ms, height 200ms",
      }}
    />
  );
}
