// The one line that ends a save: where every output went, or how many of how many were saved and
// which were not, grouped by why.
import type { SaveSummary, UnsavedOutput } from '../bridge/folder-save';
import type { TextKey } from '../i18n/zh-strings';
import type { Translator } from '../i18n/types';

// Names shown for one reason; past that the line gives their count.
const namesShown = 10;

const reasonKeys: Readonly<Record<Exclude<UnsavedOutput['reason'], 'other'>, TextKey>> = {
  noSpace: 'native.reasonNoSpace',
  readOnly: 'native.reasonReadOnly',
  folderGone: 'native.reasonFolderGone',
  nameRefused: 'native.reasonNameRefused',
};

const reasonText = (t: Translator, output: UnsavedOutput): string =>
  output.reason === 'other' ? t('native.reasonOther', { error: output.message }) : t(reasonKeys[output.reason]);

/** The unsaved outputs' names by the reason shown for them, in the order the reasons first came. */
function byReason(t: Translator, unsaved: readonly UnsavedOutput[]): Map<string, string[]> {
  const groups = new Map<string, string[]>();
  for (const output of unsaved) {
    const reason = reasonText(t, output);
    groups.set(reason, [...(groups.get(reason) ?? []), output.name]);
  }
  return groups;
}

export function saveLine(t: Translator, summary: SaveSummary): string {
  const renamed = summary.renamed > 0 ? t('native.renamed', { n: summary.renamed }) : '';
  if (summary.unsaved.length === 0) return t('native.savedTo', { path: summary.folder }) + renamed;
  const groups = [...byReason(t, summary.unsaved)].map(([reason, names]) => {
    const shown = names.slice(0, namesShown).join(t('native.nameSeparator'));
    const more = names.length > namesShown ? t('native.moreNames', { n: names.length }) : '';
    return t('native.notSaved', { reason, names: shown + more });
  });
  return t('native.savedSome', { saved: summary.saved, total: summary.total, path: summary.folder }) + renamed + groups.join('');
}
