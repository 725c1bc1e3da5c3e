/** Set when the page is built: the address every feedback mail link goes to (see vite.config.ts). */
declare const __FEEDBACK_ADDRESS__: string;
