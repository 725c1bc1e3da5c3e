import { useEffect } from "preact/hooks";
import { useSnapshot } from "valtio/react";
import { dragRegion, installDragRegions } from "../bridge/dragRegions";
import { setup } from "../stores/stores";
import { FirstPage } from "./FirstPage";
import { FourthPage } from "./FourthPage";
import { SecondPage } from "./SecondPage";
import { ThirdPage } from "./ThirdPage";

/** The first-run wizard of the setup window: four pages, forward only. */
export function Setup() {
  const { page } = useSnapshot(setup);
  useEffect(() => installDragRegions(), []);
  return (
    <main
      {...dragRegion}
      data-testid="setup"
      data-page={page}
      class="flex h-screen w-screen flex-col items-center bg-white px-[16px] pt-[36px] dark:bg-[#222]"
    >
      {page === 1 ? (
        <FirstPage key={1} />
      ) : page === 2 ? (
        <SecondPage key={2} />
      ) : page === 3 ? (
        <ThirdPage key={3} />
      ) : (
        <FourthPage key={4} />
      )}
    </main>
  );
}
