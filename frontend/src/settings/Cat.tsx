import { useSnapshot } from "valtio/react";
import { cat, type CatSize } from "../stores/stores";
import { MailButton } from "./MailButton";
import { mailLink, mailSubjects } from "./mailLinks";

const sizes: { size: CatSize; box: string; image: string }[] = [
  { size: "SMALL", box: "size-[48px]", image: "w-[35px]" },
  { size: "MEDIUM", box: "size-[56px]", image: "w-[45px]" },
  { size: "LARGE", box: "size-[64px]", image: "w-[55px]" },
];

/** Page "Kitty": the size of the notch's cat, and a way to write to us. */
export function Cat() {
  const { type, size } = useSnapshot(cat);
  const image = type === "WHITE" ? "/cat.GIF" : "/yellow-cat.GIF";
  return (
    <section>
      <h2 class="mt-[4px] text-[14px] font-semibold">Size</h2>
      <div class="mt-[8px] flex items-center gap-[8px]">
        {sizes.map((choice) => (
          <button
            key={choice.size}
            type="button"
            data-size={choice.size}
            aria-label={choice.size.toLowerCase()}
            aria-pressed={size === choice.size}
            onClick={() => (cat.size = choice.size)}
            class={`flex items-center justify-center rounded-[12px] border ${choice.box} ${
              size === choice.size
                ? "border-[#3b82f6] bg-[#3b82f6]/30"
                : "border-[#cbd5e1] bg-[#f1f5f9] dark:border-white/30 dark:bg-white/5"
            }`}
          >
            <img src={image} alt="" draggable={false} class={choice.image} />
          </button>
        ))}
      </div>
      <div class="opacity-85">
        <hr class="mt-[40px] h-px border-0 bg-[#cbd5e1] dark:bg-white/30" />
        <p class="mt-[16px] text-[12px] font-semibold">If you have any suggestions please do not hesitate to contact us :)</p>
      </div>
      <div class="mt-[12px] flex">
        <MailButton href={mailLink(mailSubjects.suggestion)}>Contact us</MailButton>
      </div>
    </section>
  );
}
