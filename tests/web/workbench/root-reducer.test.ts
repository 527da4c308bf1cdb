import { describe, expect, it } from 'vitest';
import type { SaveSummary } from '../../../web/bridge/folder-save';
import type { CropRect, ProcessResult } from '../../../web/engine/types';
import type { BatchReport, FileEdit, RunReport } from '../../../web/pipeline/types';
import { defaultOptions } from '../../../web/workbench/state/default-options';
import { initialRootState, rootReducer } from '../../../web/workbench/state/root-reducer';
import type { RootEvent } from '../../../web/workbench/state/root-reducer';
import type { RootState } from '../../../web/workbench/state/types';

const file = (name: string) => new File(['x'], name, { type: 'image/jpeg' });
const [a, b, c, d] = ['a.jpg', 'b.jpg', 'c.jpg', 'd.jpg'].map(file);
const crop: CropRect = { x: 0.1, y: 0.1, width: 0.5, height: 0.5 };
const cropEdit: FileEdit = { crop };
const mosaicEdit: FileEdit = { mosaic: { mode: 'pixelate', regions: [crop] } };
const result = (sourceName: string): ProcessResult => ({
  name: sourceName.replace(/\.jpg$/, '.webp'),
  sourceName,
  originalSize: 1,
  blob: new Blob(['r']),
  width: 1,
  height: 1,
  format: 'image/webp',
});
const report: RunReport = { results: [result('a.jpg')], errors: [], sourceFiles: [a] };
const emptyReport: RunReport = { results: [], errors: [{ name: 'a.jpg', message: 'bad' }], sourceFiles: [] };
const stitchReport: BatchReport = { results: [result('a.jpg+b.jpg')], errors: [] };
const wholeSave: SaveSummary = { folder: '/out', total: 1, saved: 1, renamed: 0, unsaved: [] };
const partSave: SaveSummary = { folder: '/out', total: 2, saved: 1, renamed: 0, unsaved: [{ name: 'b.webp', reason: 'noSpace', message: 'No space left on device (ENOSPC)' }] };

const queue = (files: File[], selectedIndex: number | null, more: Partial<RootState> = {}): RootState => ({
  ...initialRootState,
  files,
  selectedIndex,
  ...more,
});
const abc = (selectedIndex: number | null, more: Partial<RootState> = {}) => queue([a, b, c], selectedIndex, more);
const withReports = { report, stitchReport };

interface Case {
  name: string;
  from: RootState;
  events: RootEvent[];
  /** Fields that must hold afterwards; unnamed ones must be as they were, unless `refused`. */
  expect?: Partial<RootState>;
  refused?: boolean;
}

const cases: Case[] = [
  { name: 'the initial state', from: initialRootState, events: [], expect: { options: defaultOptions, mode: 'batch', tool: 'compare' } },
  {
    name: 'adding to an empty queue selects the first file and clears both reports',
    from: queue([], null, withReports),
    events: [{ type: 'filesAdded', files: [a, b] }],
    expect: { files: [a, b], selectedIndex: 0, report: null, stitchReport: null },
  },
  {
    name: 'adding keeps the selection, the edits and the saved-to line',
    from: abc(2, { edits: new Map([[2, cropEdit]]), savedPath: '/out' }),
    events: [{ type: 'filesAdded', files: [d] }],
    expect: { files: [a, b, c, d], selectedIndex: 2 },
  },
  { name: 'adding an empty list changes nothing, reports stay', from: abc(0, withReports), events: [{ type: 'filesAdded', files: [] }], refused: true },
  {
    name: 'removing the selected b selects c, now at position 1',
    from: abc(1, withReports),
    events: [{ type: 'fileRemoved', position: 1 }],
    expect: { files: [a, c], selectedIndex: 1, report: null },
  },
  { name: 'removing a while b is selected selects b at 0', from: abc(1), events: [{ type: 'fileRemoved', position: 0 }], expect: { files: [b, c], selectedIndex: 0 } },
  { name: 'removing c while b is selected keeps b', from: abc(1), events: [{ type: 'fileRemoved', position: 2 }], expect: { files: [a, b], selectedIndex: 1 } },
  { name: 'removing the selected last file selects the new last', from: abc(2), events: [{ type: 'fileRemoved', position: 2 }], expect: { files: [a, b], selectedIndex: 1 } },
  { name: 'removing the only file empties the selection', from: queue([a], 0), events: [{ type: 'fileRemoved', position: 0 }], expect: { files: [], selectedIndex: null } },
  {
    name: 'removing a moves the edits of b and c to 0 and 1',
    from: abc(0, { edits: new Map([[1, cropEdit], [2, mosaicEdit]]) }),
    events: [{ type: 'fileRemoved', position: 0 }],
    expect: { files: [b, c], selectedIndex: 0, edits: new Map([[0, cropEdit], [1, mosaicEdit]]) },
  },
  {
    name: "removing b drops b's edit and moves c's to 1, keeping a's",
    from: abc(0, { edits: new Map([[0, mosaicEdit], [1, cropEdit], [2, mosaicEdit]]) }),
    events: [{ type: 'fileRemoved', position: 1 }],
    expect: { files: [a, c], edits: new Map([[0, mosaicEdit], [1, mosaicEdit]]) },
  },
  { name: 'removing one file keeps the stitch report', from: abc(0, withReports), events: [{ type: 'fileRemoved', position: 0 }], expect: { files: [b, c], report: null } },
  { name: 'removal is refused while a run is in flight', from: abc(0, { batchRunning: true }), events: [{ type: 'fileRemoved', position: 0 }], refused: true },
  { name: 'removing a position outside the queue is refused', from: abc(0), events: [{ type: 'fileRemoved', position: 3 }], refused: true },
  {
    name: 'clearing empties queue, edits, selection and reports but keeps the saved-to line',
    from: abc(1, { ...withReports, edits: new Map([[1, cropEdit]]), savedPath: '/out' }),
    events: [{ type: 'queueCleared' }],
    expect: { files: [], selectedIndex: null, edits: new Map(), report: null, stitchReport: null },
  },
  { name: 'selecting a file', from: abc(0, withReports), events: [{ type: 'fileSelected', position: 2 }], expect: { selectedIndex: 2 } },
  { name: 'selecting outside the queue is refused', from: abc(0), events: [{ type: 'fileSelected', position: -1 }], refused: true },
  {
    name: 'single-image mode takes the crop tool, batch mode compare; edits stay',
    from: abc(0, { edits: new Map([[0, cropEdit]]) }),
    events: [{ type: 'modeSwitched', mode: 'single' }],
    expect: { mode: 'single', tool: 'crop' },
  },
  {
    name: 'switching back to batch mode selects compare and keeps edits',
    from: abc(0, { mode: 'single', tool: 'mosaic', edits: new Map([[0, cropEdit]]) }),
    events: [{ type: 'modeSwitched', mode: 'batch' }],
    expect: { mode: 'batch', tool: 'compare' },
  },
  { name: 'a single-image tool is chosen', from: abc(0, { mode: 'single', tool: 'crop' }), events: [{ type: 'toolChosen', tool: 'watermark' }], expect: { tool: 'watermark' } },
  { name: 'batch mode keeps the compare tool', from: abc(0), events: [{ type: 'toolChosen', tool: 'crop' }], refused: true },
  {
    name: "a crop merges into the selected file's edit and clears the report",
    from: abc(1, { ...withReports, edits: new Map([[1, mosaicEdit]]) }),
    events: [{ type: 'refinementChanged', change: { crop } }],
    expect: { edits: new Map([[1, { ...mosaicEdit, crop }]]), report: null },
  },
  {
    name: 'clearing the only crop removes the entry',
    from: abc(1, { edits: new Map([[1, cropEdit]]) }),
    events: [{ type: 'refinementChanged', change: { crop: undefined } }],
    expect: { edits: new Map() },
  },
  {
    name: 'a mosaic record with no regions keeps its entry',
    from: abc(1, { edits: new Map([[1, cropEdit]]) }),
    events: [{ type: 'refinementChanged', change: { crop: undefined, mosaic: { mode: 'blur', regions: [] } } }],
    expect: { edits: new Map([[1, { mosaic: { mode: 'blur', regions: [] } }]]) },
  },
  { name: 'a refinement without a selection changes nothing', from: queue([], null), events: [{ type: 'refinementChanged', change: { crop } }], refused: true },
  {
    name: 'changed options touch nothing else',
    from: abc(0, withReports),
    events: [{ type: 'optionsChanged', options: { output: { format: 'image/png' } } }],
    expect: { options: { output: { format: 'image/png' } } },
  },
  {
    name: 'a run start clears the report and the saved-to line and counts all queued files',
    from: abc(1, { report, savedPath: '/out', saveSummary: wholeSave }),
    events: [{ type: 'runStarted' }],
    expect: { batchRunning: true, report: null, savedPath: null, saveSummary: null, progress: { done: 0, total: 3, currentName: 'a.jpg' } },
  },
  { name: 'a second run while one is in flight is refused', from: abc(0, { batchRunning: true }), events: [{ type: 'runStarted' }], refused: true },
  { name: 'a run of an empty queue is refused', from: queue([], null), events: [{ type: 'runStarted' }], refused: true },
  {
    name: 'progress then the end of a run: the new report, no progress',
    from: abc(0),
    events: [{ type: 'runStarted' }, { type: 'runProgressed', progress: { done: 1, total: 2, currentName: 'a.jpg' } }, { type: 'runEnded', report }],
    expect: { batchRunning: false, progress: null, report, savedPath: null },
  },
  { name: 'progress after a run has ended is ignored', from: abc(0), events: [{ type: 'runProgressed', progress: { done: 1, total: 3, currentName: 'a.jpg' } }], refused: true },
  {
    name: 'a stitch start clears only the stitch report, and may run beside a batch',
    from: abc(0, { report, stitchReport, batchRunning: true }),
    events: [{ type: 'stitchStarted' }],
    expect: { stitching: true, stitchReport: null },
  },
  { name: 'a stitch of one file is refused', from: queue([a], 0, { stitchReport }), events: [{ type: 'stitchStarted' }], refused: true },
  { name: 'a second stitch is refused', from: abc(0, { stitching: true }), events: [{ type: 'stitchStarted' }], refused: true },
  { name: 'a stitch ends with its report', from: abc(0), events: [{ type: 'stitchStarted' }, { type: 'stitchEnded', report: stitchReport }], expect: { stitching: false, stitchReport } },
  { name: 'closing the stitch report', from: abc(0, withReports), events: [{ type: 'stitchReportClosed' }], expect: { stitchReport: null } },
  { name: 'an import starts when nothing native is in flight', from: abc(0), events: [{ type: 'nativeStarted', busy: 'import' }], expect: { nativeBusy: 'import' } },
  { name: 'an import during a save is refused', from: abc(0, { report, nativeBusy: 'save' }), events: [{ type: 'nativeStarted', busy: 'import' }], refused: true },
  { name: 'an import during a run is refused', from: abc(0, { batchRunning: true }), events: [{ type: 'nativeStarted', busy: 'import' }], refused: true },
  { name: 'a save during an import is refused', from: abc(0, { report, nativeBusy: 'import' }), events: [{ type: 'nativeStarted', busy: 'save' }], refused: true },
  { name: 'a save without results is refused', from: abc(0, { report: emptyReport }), events: [{ type: 'nativeStarted', busy: 'save' }], refused: true },
  {
    name: 'a save that wrote every output shows its folder and clears the busy flag',
    from: abc(0, { report }),
    events: [{ type: 'nativeStarted', busy: 'save' }, { type: 'saveFinished', summary: wholeSave }, { type: 'nativeEnded' }],
    expect: { savedPath: '/out', saveSummary: wholeSave, nativeBusy: null },
  },
  {
    name: 'a save that missed an output hides the saved-to line and keeps what it did',
    from: abc(0, { report, savedPath: '/out' }),
    events: [{ type: 'nativeStarted', busy: 'save' }, { type: 'saveFinished', summary: partSave }, { type: 'nativeEnded' }],
    expect: { savedPath: null, saveSummary: partSave },
  },
  {
    name: 'a cancelled save dialog hides the earlier saved-to line',
    from: abc(0, { report, savedPath: '/out', saveSummary: wholeSave }),
    events: [{ type: 'nativeStarted', busy: 'save' }, { type: 'saveFinished', summary: null }, { type: 'nativeEnded' }],
    expect: { savedPath: null, saveSummary: null },
  },
  {
    name: 'a save that ends without an outcome keeps the saved-to line',
    from: abc(0, { report, savedPath: '/out' }),
    events: [{ type: 'nativeStarted', busy: 'save' }, { type: 'nativeEnded' }],
    expect: {},
  },
  {
    name: 'a failed save shows why and hides the earlier saved-to line',
    from: abc(0, { report, savedPath: '/out' }),
    events: [{ type: 'nativeStarted', busy: 'save' }, { type: 'saveFailed', message: 'disk full' }, { type: 'nativeEnded' }],
    expect: { savedPath: null, saveError: 'disk full' },
  },
  {
    name: 'the next save takes the failure away when it starts',
    from: abc(0, { report, saveError: 'disk full' }),
    events: [{ type: 'nativeStarted', busy: 'save' }],
    expect: { nativeBusy: 'save', saveError: null },
  },
  {
    name: 'what an import skipped stays shown through a save, until the next import starts',
    from: abc(0, { report }),
    events: [
      { type: 'nativeStarted', busy: 'import' },
      { type: 'importNoted', note: { kind: 'skipped', count: 2, first: 'locked' } },
      { type: 'nativeEnded' },
      { type: 'nativeStarted', busy: 'save' },
      { type: 'nativeEnded' },
    ],
    expect: { importNote: { kind: 'skipped', count: 2, first: 'locked' } },
  },
  {
    name: 'the next import takes the last import\'s note away when it starts',
    from: abc(0, { importNote: { kind: 'unlisted', folder: '/media/card' } }),
    events: [{ type: 'nativeStarted', busy: 'import' }],
    expect: { nativeBusy: 'import', importNote: null },
  },
  {
    name: 'an import leaves the failure shown',
    from: abc(0, { report, saveError: 'disk full' }),
    events: [{ type: 'nativeStarted', busy: 'import' }],
    expect: { nativeBusy: 'import' },
  },
  {
    name: 'a run takes the failure away with the report',
    from: abc(1, { report, saveError: 'disk full' }),
    events: [{ type: 'runStarted' }],
    expect: { batchRunning: true, report: null, saveError: null, progress: { done: 0, total: 3, currentName: 'a.jpg' } },
  },
];

describe('rootReducer', () => {
  it.each(cases)('$name', ({ from, events, expect: expected = {}, refused }) => {
    const after = events.reduce(rootReducer, from);
    if (refused) {
      expect(after).toBe(from);
      return;
    }
    // File objects compare by content, so the queue is compared by identity.
    const { files, ...rest } = { ...from, ...expected };
    expect(after).toEqual({ ...rest, files: expect.anything() });
    expect(after.files.length).toBe(files.length);
    after.files.forEach((queued, index) => expect(queued).toBe(files[index]));
  });

  it('replaces the state and its edit map instead of changing them', () => {
    const edits = new Map([[1, cropEdit]]);
    const from = abc(1, { edits });
    const after = rootReducer(from, { type: 'fileRemoved', position: 0 });
    expect(from.files).toEqual([a, b, c]);
    expect([...edits]).toEqual([[1, cropEdit]]);
    expect(after.edits).not.toBe(edits);
  });
});
