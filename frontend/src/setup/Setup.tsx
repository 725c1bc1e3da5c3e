/** Placeholder of the setup wizard: only the window's name until its pages are built. */
export function Setup() {
  return (
    <main data-placeholder="Setup" class="flex h-screen w-screen items-center justify-center bg-white dark:bg-[#222]">
      <h1 class="text-[14px] font-bold">Setup</h1>
    </main>
  );
}
