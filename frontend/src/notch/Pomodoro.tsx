import { Coffee, Pause, Play, RotateCcw } from "lucide-preact";
import { useLayoutEffect, useRef, useState } from "preact/hooks";
import { subscribe } from "valtio/vanilla";
import { useSnapshot } from "valtio/react";
import { notch, pomodoro, pomodoroTimer } from "../stores/stores";
import { Countdown, readingOf, type Reading } from "./countdown";
import { Tomato } from "./icons";
import { notify } from "./notify";
import * as clock from "./pomodoroClock";

interface TimerControls {
  reading: Reading;
  play(): void;
  pause(): void;
  reset(): void;
}

function post(note: clock.Note | undefined): void {
  if (note) notify(note.title, note.body);
}

/**
 * A countdown towards the end of the stored period, alive as long as the view. It starts by itself
 * when the timer was left running, so a period goes on in wall-clock time while the tab is hidden.
 *
 * While it runs with the panel closed, its ticks are not drawn: nobody sees them, and each drawn tick
 * costs a frame in the web process and the program, with the display's refresh running on for a while
 * after each. Opening the panel draws the latest reading before the panel shows.
 */
function usePomodoroCountdown(panelOpen: boolean): TimerControls {
  const [reading, setReading] = useState(() => readingOf(clock.targetOf(pomodoroTimer, Date.now()), Date.now()));
  const controls = useRef<Omit<TimerControls, "reading">>();
  const latest = useRef<{ reading: Reading; drawn: boolean } | null>(null);
  const drawTicks = useRef(panelOpen);

  useLayoutEffect(() => {
    drawTicks.current = panelOpen;
    if (panelOpen && latest.current && !latest.current.drawn) {
      latest.current.drawn = true;
      setReading(latest.current.reading);
    }
  }, [panelOpen]);

  useLayoutEffect(() => {
    let seen = "";
    // The countdown follows the store only when the period's start or length changed, so that time
    // spent standing is carried over and not lost to a redraw.
    const follow = () => {
      const key = `${pomodoroTimer.date}/${pomodoroTimer.remainingTime}`;
      if (key === seen) return;
      seen = key;
      countdown.setTarget(clock.targetOf(pomodoroTimer, Date.now()));
    };
    const countdown = new Countdown(clock.targetOf(pomodoroTimer, Date.now()), {
      onReading(next) {
        // A reading taken while the countdown stands (after a pause, or new lengths) is always drawn;
        // a start is made only from the open panel, so its first reading is drawn as a tick.
        const drawn = drawTicks.current || !countdown.isStarted;
        latest.current = { reading: next, drawn };
        if (drawn) setReading(next);
      },
      onStart(first) {
        post(clock.onStart(pomodoroTimer, first, pomodoro, Date.now()));
        follow();
        // Play found the period's last second: the next period stands at its full length.
        if (!pomodoroTimer.isStarted) countdown.halt();
      },
      onTick(current) {
        post(clock.onTick(pomodoroTimer, current, pomodoro, Date.now()));
        follow();
      },
      onPause(last) {
        clock.onPause(pomodoroTimer, last);
        follow();
      },
      onFinish() {
        post(clock.onFinish(pomodoroTimer, pomodoro, Date.now()));
        follow();
      },
    });
    seen = `${pomodoroTimer.date}/${pomodoroTimer.remainingTime}`;
    // Changes made elsewhere: new lengths from the settings window while the timer stands.
    const unsubscribe = subscribe(pomodoroTimer, follow);
    controls.current = {
      play: () => countdown.start(),
      pause: () => countdown.pause(),
      reset: () => {
        clock.reset(pomodoroTimer, pomodoro);
        follow();
      },
    };
    if (pomodoroTimer.isStarted) countdown.start();
    return () => {
      unsubscribe();
      countdown.dispose();
    };
  }, []);

  return {
    reading,
    play: () => controls.current?.play(),
    pause: () => controls.current?.pause(),
    reset: () => controls.current?.reset(),
  };
}

const roundButton = "flex size-[28px] shrink-0 items-center justify-center rounded-full";

// The column keeps one width whatever its header says: the panel's row is laid out from the right,
// so a header that grew the column ("Pomodoro Timer" against "It's Break Time!" in wide fonts) moved
// the divider and the time sideways at each change of period. 155 px is the border, the padding and
// the time row (time, gap, two buttons); a wider header runs on past it on one line.
const COLUMN_WIDTH = "w-[155px]";

// The time's figures all take one width, so the time does not shift as it counts; drawn a little
// tighter, "25:00" fits its 74 px in the widest of the desktops' fonts, DejaVu Sans (76.4 px plain,
// 78 px where WebKitGTK rounds each advance to a whole pixel), as in Cantarell and Noto Sans.
const TIME_FIGURES = "tabular-nums tracking-[-0.05em]";

/** The timer of the panel's "TIMER" tab: the time left, play/pause and reset. */
export function Pomodoro() {
  const { isStarted, isBreakTime } = useSnapshot(pomodoroTimer);
  const { isFocused } = useSnapshot(notch);
  const { reading, play, pause, reset } = usePomodoroCountdown(isFocused);
  const hours = clock.hoursLabel(reading);

  return (
    <div
      data-testid="pomodoro"
      data-break={isBreakTime}
      class={`flex h-[56px] ${COLUMN_WIDTH} shrink-0 flex-col justify-between border-l border-white/30 pl-[16px]`}
    >
      <div data-testid="pomodoro-header" class="flex items-center text-[14px] whitespace-nowrap text-white/80">
        {isBreakTime ? (
          <Coffee size={18} class="mr-[4px]" aria-label="Coffee cup" />
        ) : (
          <Tomato size={18} class="mr-[4px]" aria-label="Tomato" />
        )}
        <span>{isBreakTime ? "It's Break Time!" : "Pomodoro Timer"}</span>
      </div>
      <div class="flex w-full items-center justify-between">
        <div class={`relative w-[74px] shrink-0 text-[24px] leading-none font-black text-white ${TIME_FIGURES}`}>
          {hours && (
            // Its own line height: the time's `leading-none` would give it an 8 px box whose text
            // rises into the header; centred in 24 px it sits in the gap between header and time.
            <span
              data-testid="pomodoro-hours"
              class="absolute -top-[15px] left-0 text-[8px] leading-[24px] font-medium tracking-normal whitespace-nowrap"
            >
              {hours}
            </span>
          )}
          <span data-testid="pomodoro-time">{clock.formatTime(reading)}</span>
        </div>
        <div class="mt-[4px] ml-[8px] flex self-start">
          {isStarted ? (
            <button type="button" aria-label="Pause" onClick={pause} class={`${roundButton} text-white/80 active:text-white`}>
              <Pause size={18} />
            </button>
          ) : (
            <button type="button" aria-label="Play" onClick={play} class={`${roundButton} text-white/80 active:text-white`}>
              <Play size={16} class="ml-[2px]" />
            </button>
          )}
          <button
            type="button"
            aria-label="Reset"
            aria-disabled={isStarted}
            onClick={() => {
              if (!isStarted) reset();
            }}
            class={`${roundButton} ${isStarted ? "text-white/40" : "text-white/80 active:text-white"}`}
          >
            <RotateCcw size={16} />
          </button>
        </div>
      </div>
    </div>
  );
}
