// Why the shell could not write a file, told from the error's name that ends its error text
// ("… with error: No space left on device (ENOSPC)"), so the user reads it in the page's language.

export type WriteFailureReason = 'noSpace' | 'readOnly' | 'folderGone' | 'nameRefused' | 'exists' | 'other';

const reasonByErrorName: Readonly<Record<string, WriteFailureReason>> = {
  ENOSPC: 'noSpace',
  EDQUOT: 'noSpace',
  EROFS: 'readOnly',
  EACCES: 'readOnly',
  EPERM: 'readOnly',
  ENOENT: 'folderGone',
  ENOTDIR: 'folderGone',
  ESTALE: 'folderGone',
  ENODEV: 'folderGone',
  // The chosen folder was swapped for a link: it is not there as it was chosen.
  ELOOP: 'folderGone',
  EINVAL: 'nameRefused',
  ENAMETOOLONG: 'nameRefused',
  EILSEQ: 'nameRefused',
  EISDIR: 'nameRefused',
  EEXIST: 'exists',
};

export function writeFailureReason(message: string): WriteFailureReason {
  const name = /\((E[A-Z0-9]+)\)$/.exec(message)?.[1];
  return name !== undefined && Object.hasOwn(reasonByErrorName, name) ? reasonByErrorName[name] : 'other';
}

/** The text of a failed call: the shell answers a failure with its error text alone. */
export function failureText(error: unknown): string {
  if (typeof error === 'string') return error;
  return error instanceof Error ? error.message : String(error);
}
