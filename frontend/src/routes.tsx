import { Route, Switch } from "wouter-preact";
import { App } from "./notch/App";
import { Settings } from "./settings/Settings";
import { Setup } from "./setup/Setup";

/** Each window opens the page at its own path; any other path draws nothing. */
export function Routes() {
  return (
    <Switch>
      <Route path="/" component={App} />
      <Route path="/settings" component={Settings} />
      <Route path="/setup" component={Setup} />
    </Switch>
  );
}
