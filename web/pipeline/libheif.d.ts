// The parts of libheif-js's wasm bundle that the HEIC converter uses.
declare module 'libheif-js/libheif-wasm/libheif-bundle.mjs' {
  /** An embind wrapper of a C pointer; `$$.ptr` is the pointer, for the raw calls. */
  export interface HeifPointer {
    readonly $$: { readonly ptr: number };
  }
  export interface HeifImage {
    /** The libheif image handle. */
    handle: HeifPointer;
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
    decoder: HeifPointer | null;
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
    image: HeifPointer;
    channels: HeifPlane[];
  }
  export interface LibheifModule {
    HeifDecoder: new () => HeifDecoder;
    heif_context_free(context: HeifPointer): void;
    /** Decodes a handle in the asked colour space; null or a record with a `code` on failure. */
    heif_js_decode_image2(handle: HeifPointer, colorspace: unknown, chroma: unknown): Promise<HeifDecoded | null>;
    heif_image_release(image: HeifPointer): void;
    // The C calls, on raw pointers. A call that returns a heif_error writes it to `error` first
    // (12 bytes: code, subcode, message), as wasm returns a struct.
    _malloc(bytes: number): number;
    _free(pointer: number): void;
    readonly HEAPU8: Uint8Array;
    /** A four-character code: 'nclx', 'prof', 'rICC', or 0 for none. */
    _heif_image_handle_get_color_profile_type(handle: number): number;
    _heif_image_handle_get_raw_color_profile_size(handle: number): number;
    _heif_image_handle_get_raw_color_profile(error: number, handle: number, out: number): void;
    /** Writes a pointer to a new heif_color_profile_nclx at `out`. */
    _heif_image_handle_get_nclx_color_profile(error: number, handle: number, out: number): void;
    _heif_nclx_color_profile_free(profile: number): void;
    heif_colorspace: { heif_colorspace_RGB: unknown };
    heif_chroma: { heif_chroma_interleaved_RGBA: unknown };
    heif_channel: { heif_channel_interleaved: unknown };
  }
  const libheif: (options?: object) => LibheifModule;
  export default libheif;
}
