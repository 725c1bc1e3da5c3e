import { closeWindow } from "../bridge/client";
import { Button } from "./Button";
import { Entrance, PageText } from "./Entrance";
import { ProgramIcon } from "./ProgramIcon";

/** Page 4: the end; "Finished" closes the window and the notch carries on. */
export function FourthPage() {
  return (
    <Entrance>
      <ProgramIcon />
      <PageText class="mt-[20px] mb-[20px]">You're all done!</PageText>
      <Button
        padding="wide"
        class="mt-[8px]"
        onClick={() => void closeWindow().catch((error: unknown) => console.error("Cannot close the window:", error))}
      >
        Finished
      </Button>
    </Entrance>
  );
}
