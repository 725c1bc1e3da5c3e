/** Placeholder of the settings window's view: only the window's name until its pages are built. */
export function Settings() {
  return (
    <main data-placeholder="Settings" class="flex h-screen w-screen items-center justify-center bg-white dark:bg-[#222]">
      <h1 class="text-[14px] font-bold">Vellum Bar Settings</h1>
    </main>
  );
}
