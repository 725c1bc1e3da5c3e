// Where a unit test draws a view: for each test of the file that calls `useViewRoot`, a fresh
// element in the document and a shell double that answers the view's calls; both are torn down,
// the view unmounted first, so no effect of one test reaches the next.
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach } from "vitest";
import { ShellDouble } from "./shell-double";

export interface ViewRoot {
  shell: ShellDouble;
  root: HTMLElement;
}

export function useViewRoot(): ViewRoot {
  const view = {} as ViewRoot;
  beforeEach(() => {
    view.shell = new ShellDouble();
    view.root = document.createElement("div");
    document.body.append(view.root);
  });
  afterEach(async () => {
    await act(() => render(null, view.root));
    view.root.remove();
    view.shell.close();
  });
  return view;
}
