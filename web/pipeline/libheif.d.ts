// The parts of libheif-js's wasm bundle that the HEIC converter uses.
declare module 'libheif-js/libheif-wasm/libheif-bundle.mjs' {
  export interface HeifImage {
    get_width(): number;
    get_height(): number;
    is_primary(): boolean;
    has_alpha_channel(): boolean;
    /** Decodes into `target` as straight RGBA; calls back with null on failure. */
    display(target: ImageData, done: (filled: ImageData | null) => void): void;
    free(): void;
  }
  export interface HeifDecoder {
    /** The libheif context of the last decode, or null. */
    decoder: number | null;
    decode(bytes: Uint8Array): HeifImage[];
  }
  export interface LibheifModule {
    HeifDecoder: new () => HeifDecoder;
    heif_context_free(context: number): void;
  }
  const libheif: (options?: object) => LibheifModule;
  export default libheif;
}
