// The parts of libheif-js's wasm bundle that the HEIC converter uses.
declare module 'libheif-js/libheif-wasm/libheif-bundle.mjs' {
  export interface HeifImage {
    /** The libheif image handle. */
    handle: number;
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
  /** A decoded plane; `data` is a view of the wasm heap. */
  export interface HeifPlane {
    id: unknown;
    width: number;
    height: number;
    stride: number;
    data: Uint8Array;
  }
  export interface HeifDecoded {
    code?: number;
    image: number;
    channels: HeifPlane[];
  }
  export interface LibheifModule {
    HeifDecoder: new () => HeifDecoder;
    heif_context_free(context: number): void;
    /** Decodes a handle in the asked colour space; null or a record with a `code` on failure. */
    heif_js_decode_image2(handle: number, colorspace: unknown, chroma: unknown): Promise<HeifDecoded | null>;
    heif_image_release(image: number): void;
    heif_colorspace: { heif_colorspace_RGB: unknown };
    heif_chroma: { heif_chroma_interleaved_RGBA: unknown };
    heif_channel: { heif_channel_interleaved: unknown };
  }
  const libheif: (options?: object) => LibheifModule;
  export default libheif;
}
