import type { ComponentChildren } from "preact";
import { Input } from "./Input";
import { usePomodoroForm, type PomodoroFields } from "./pomodoroForm";

const units: { label: string; suffix: "hr" | "min" | "sec"; max: number }[] = [
  { label: "hr", suffix: "hr", max: 24 },
  { label: "min", suffix: "min", max: 60 },
  { label: "sec", suffix: "sec", max: 60 },
];

function FormButton({
  onClick,
  disabled,
  class: className,
  children,
}: {
  onClick: () => void;
  disabled: boolean;
  class: string;
  children: ComponentChildren;
}) {
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled}
      class={`rounded-[6px] border-t-[0.5px] border-white/50 px-[16px] py-[1px] text-[14px] font-medium text-white shadow-lg ${
        disabled ? "pointer-events-none opacity-60" : ""
      } ${className}`}
    >
      {children}
    </button>
  );
}

/**
 * Page "Pomodoro": the work and break lengths, saved with their own button. The form is built from
 * the stored lengths each time the page is shown, so edits that were not saved go with the page.
 */
export function PomodoroClock() {
  const form = usePomodoroForm();

  const row = (period: "Work" | "Break") => (
    <div class="mt-[24px] flex gap-[8px]">
      {units.map(({ label, suffix, max }) => {
        const name = `${suffix}${period}` as keyof PomodoroFields;
        return (
          <Input key={name} label={label} max={max} value={form.fields[name]} onChange={(value) => form.set(name, value)} />
        );
      })}
    </div>
  );

  return (
    <section class="flex flex-col items-center">
      <h2 class="text-center text-[14px] font-bold">Pomodoro Clock Settings</h2>
      <h3 class="mt-[24px] text-[14px] font-semibold">Work length</h3>
      {row("Work")}
      <h3 class="mt-[16px] text-[14px] font-semibold">Break length</h3>
      {row("Break")}
      <div class="mt-[40px] flex gap-[8px]">
        <FormButton onClick={form.reset} disabled={!form.changed} class="bg-[#6b7280] dark:bg-white/30">
          Reset
        </FormButton>
        <FormButton onClick={form.save} disabled={!form.changed} class="bg-[#16a34a]">
          Save
        </FormButton>
      </div>
    </section>
  );
}
