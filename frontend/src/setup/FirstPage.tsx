import { useState } from "preact/hooks";
import { setup } from "../stores/stores";
import { Button } from "./Button";
import { Entrance, PageText } from "./Entrance";
import { Hello } from "./Hello";
import { pressPermission } from "./permission";
import { ProgramIcon } from "./ProgramIcon";

/** Page 1: the accessibility permission, after the greeting. */
export function FirstPage() {
  const [askedOnce, setAskedOnce] = useState(false);
  const [greetingDone, setGreetingDone] = useState(false);

  async function press() {
    const outcome = await pressPermission(askedOnce);
    if (outcome === "asked") setAskedOnce(true);
    else if (outcome === "granted") setup.page = 2;
  }

  return (
    <>
      {!greetingDone && <Hello onDone={() => setGreetingDone(true)} />}
      <Entrance play={greetingDone}>
        <ProgramIcon shadow />
        <PageText class="mt-[20px]">Please enable the permission required to run the app :)</PageText>
        <Button padding="narrow" class="mt-[32px]" onClick={press}>
          {askedOnce ? "Already done" : "Go to settings..."}
        </Button>
      </Entrance>
    </>
  );
}
