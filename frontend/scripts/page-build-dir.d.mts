export declare const frontendDir: string;
export declare const pageBuildDir: string;
export declare const distDir: string;
export declare const generatedDir: string;
