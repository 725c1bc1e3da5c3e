import { SetMusicApp } from "../settings/SetMusicApp";
import { setup } from "../stores/stores";
import { Button } from "./Button";
import { Entrance, PageText } from "./Entrance";

/** Page 2: the preferred music player; choosing one is not required to go on. */
export function SecondPage() {
  return (
    <Entrance>
      <PageText class="mb-[20px]">Which music app would you like to integrate with VellumBar?</PageText>
      <SetMusicApp />
      <Button padding="wide" class="mt-[32px]" onClick={() => (setup.page = 3)}>
        Next
      </Button>
    </Entrance>
  );
}
