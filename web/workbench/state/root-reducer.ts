// The workbench root's state as one pure reducer: each event is a row of the root's event
// table, and a start that would re-enter a job in flight returns the state unchanged.
import type { SaveSummary } from '../../bridge/folder-save';
import type { ProcessOptions } from '../../engine/types';
import type { BatchReport, FileEdit, ProgressState, RunReport } from '../../pipeline/types';
import { defaultOptions } from './default-options';
import type { CanvasTool, EditChange, EditMap, ImportNote, RootState, WorkbenchMode } from './types';

export type RootEvent =
  | { type: 'filesAdded'; files: readonly File[] }
  | { type: 'fileRemoved'; position: number }
  | { type: 'queueCleared' }
  | { type: 'fileSelected'; position: number }
  | { type: 'modeSwitched'; mode: WorkbenchMode }
  | { type: 'toolChosen'; tool: CanvasTool }
  | { type: 'refinementChanged'; change: EditChange }
  | { type: 'optionsChanged'; options: ProcessOptions }
  | { type: 'runStarted' }
  | { type: 'runProgressed'; progress: ProgressState }
  | { type: 'runEnded'; report: RunReport | null }
  | { type: 'stitchStarted' }
  | { type: 'stitchEnded'; report: BatchReport }
  | { type: 'stitchReportClosed' }
  | { type: 'nativeStarted'; busy: 'import' | 'save' }
  | { type: 'nativeEnded' }
  | { type: 'importNoted'; note: ImportNote }
  | { type: 'saveFinished'; summary: SaveSummary | null }
  | { type: 'saveFailed'; message: string };

export const initialRootState: RootState = {
  files: [],
  selectedIndex: null,
  options: defaultOptions,
  edits: new Map(),
  mode: 'batch',
  tool: 'compare',
  progress: null,
  report: null,
  stitchReport: null,
  batchRunning: false,
  stitching: false,
  savedPath: null,
  saveSummary: null,
  saveError: null,
  nativeBusy: null,
  importNote: null,
};

/** The mode's own tool when the mode is entered. */
export function toolForMode(mode: WorkbenchMode): CanvasTool {
  return mode === 'single' ? 'crop' : 'compare';
}

function toolFitsMode(tool: CanvasTool, mode: WorkbenchMode): boolean {
  return mode === 'batch' ? tool === 'compare' : tool !== 'compare';
}

/** Entries above the removed position move down by one; the removed one is dropped. */
export function rekeyEdits(edits: EditMap, removed: number): EditMap {
  const next = new Map<number, FileEdit>();
  for (const [position, edit] of edits) {
    if (position < removed) next.set(position, edit);
    else if (position > removed) next.set(position - 1, edit);
  }
  return next;
}

function selectionAfterRemoval(selected: number | null, removed: number, lengthBefore: number): number | null {
  if (selected === null) return null;
  if (selected === removed) return lengthBefore - 1 === 0 ? null : Math.min(removed, lengthBefore - 2);
  return selected > removed ? selected - 1 : selected;
}

/** A mosaic record counts even with no regions; only a wholly empty edit goes. */
function holdsRefinement(edit: FileEdit): boolean {
  return edit.crop !== undefined || edit.mosaic !== undefined || edit.watermark !== undefined;
}

export function mergeEdit(current: FileEdit | undefined, change: EditChange): FileEdit {
  const merged: FileEdit = { ...current };
  for (const key of ['crop', 'mosaic', 'watermark'] as const) {
    if (!(key in change)) continue;
    if (change[key] === undefined) delete merged[key];
    else Object.assign(merged, { [key]: change[key] });
  }
  return merged;
}

function withEdit(edits: EditMap, position: number, edit: FileEdit): EditMap {
  const next = new Map(edits);
  if (holdsRefinement(edit)) next.set(position, edit);
  else next.delete(position);
  return next;
}

export function rootReducer(state: RootState, event: RootEvent): RootState {
  switch (event.type) {
    case 'filesAdded':
      if (event.files.length === 0) return state;
      return {
        ...state,
        files: [...state.files, ...event.files],
        selectedIndex: state.selectedIndex ?? 0,
        report: null,
        stitchReport: null,
      };
    case 'fileRemoved': {
      const { position } = event;
      if (!Number.isInteger(position) || position < 0 || position >= state.files.length || state.batchRunning) return state;
      return {
        ...state,
        files: state.files.filter((_, index) => index !== position),
        selectedIndex: selectionAfterRemoval(state.selectedIndex, position, state.files.length),
        edits: rekeyEdits(state.edits, position),
        report: null,
      };
    }
    case 'queueCleared':
      return { ...state, files: [], selectedIndex: null, edits: new Map(), report: null, stitchReport: null };
    case 'fileSelected':
      if (!Number.isInteger(event.position) || event.position < 0 || event.position >= state.files.length) return state;
      return event.position === state.selectedIndex ? state : { ...state, selectedIndex: event.position };
    case 'modeSwitched':
      return { ...state, mode: event.mode, tool: toolForMode(event.mode) };
    case 'toolChosen':
      return toolFitsMode(event.tool, state.mode) ? { ...state, tool: event.tool } : state;
    case 'refinementChanged': {
      if (state.selectedIndex === null) return state;
      const merged = mergeEdit(state.edits.get(state.selectedIndex), event.change);
      return { ...state, edits: withEdit(state.edits, state.selectedIndex, merged), report: null };
    }
    case 'optionsChanged':
      return { ...state, options: event.options };
    case 'runStarted':
      if (state.files.length === 0 || state.batchRunning) return state;
      return {
        ...state,
        batchRunning: true,
        report: null,
        savedPath: null,
        saveSummary: null,
        saveError: null,
        progress: { done: 0, total: state.files.length, currentName: state.files[0].name },
      };
    case 'runProgressed':
      return state.batchRunning ? { ...state, progress: event.progress } : state;
    case 'runEnded':
      return { ...state, batchRunning: false, progress: null, report: event.report };
    case 'stitchStarted':
      if (state.files.length < 2 || state.stitching) return state;
      return { ...state, stitching: true, stitchReport: null };
    case 'stitchEnded':
      return { ...state, stitching: false, stitchReport: event.report };
    case 'stitchReportClosed':
      return state.stitchReport === null ? state : { ...state, stitchReport: null };
    case 'nativeStarted':
      if (state.nativeBusy !== null) return state;
      // The import button is off during a run; saving needs at least one result.
      if (event.busy === 'import' && state.batchRunning) return state;
      if (event.busy === 'save' && (state.report === null || state.report.results.length === 0)) return state;
      if (event.busy === 'import') return { ...state, nativeBusy: 'import', importNote: null };
      return { ...state, nativeBusy: 'save', saveError: null };
    case 'nativeEnded':
      return state.nativeBusy === null ? state : { ...state, nativeBusy: null };
    case 'importNoted':
      return { ...state, importNote: event.note };
    case 'saveFinished': {
      // "Saved to" only when every output landed; a partial save's line says which did not.
      const { summary } = event;
      const savedPath = summary !== null && summary.unsaved.length === 0 ? summary.folder : null;
      return { ...state, savedPath, saveSummary: summary, saveError: null };
    }
    case 'saveFailed':
      // The folder no longer holds what the saved-to line would claim.
      return { ...state, savedPath: null, saveSummary: null, saveError: event.message };
  }
}
