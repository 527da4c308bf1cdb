// A small stand-in for the workbench root around the canvas and the refine tools panel:
// it keeps the queue, selection, options and per-file edits, and merges edits as the root does.
import { useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import type { Root } from 'react-dom/client';
import type { ProcessOptions, ProcessResult } from '../../../../web/engine/types';
import { LanguageProvider } from '../../../../web/i18n/LanguageProvider';
import type { FileEdit } from '../../../../web/pipeline/types';
import { CanvasView } from '../../../../web/workbench/canvas/CanvasView';
import { RefineToolsPanel } from '../../../../web/workbench/sidebar/panels/RefineToolsPanel';
import type { CanvasTool, WorkbenchMode } from '../../../../web/workbench/state/types';
import '../../../../web/style.css';

export interface ProbeState {
  files: File[];
  selectedIndex: number | null;
  options: ProcessOptions;
  edits: ReadonlyMap<number, FileEdit>;
  mode: WorkbenchMode;
  tool: CanvasTool;
  result: ProcessResult | null;
  running: boolean;
}

const initial: ProbeState = {
  files: [],
  selectedIndex: null,
  options: { output: { format: 'image/png' }, transform: { rotate: 0, flipH: false, flipV: false } },
  edits: new Map(),
  mode: 'batch',
  tool: 'compare',
  result: null,
  running: false,
};

let root: Root | undefined;
let current: ProbeState = initial;
let update: ((change: (state: ProbeState) => ProbeState) => void) | undefined;
export let editChanges = 0;

function merged(state: ProbeState, change: Partial<FileEdit>): ProbeState {
  if (state.selectedIndex === null) return state;
  const next: FileEdit = { ...state.edits.get(state.selectedIndex), ...change };
  const edits = new Map(state.edits);
  if (next.crop === undefined && next.mosaic === undefined && next.watermark === undefined) edits.delete(state.selectedIndex);
  else edits.set(state.selectedIndex, next);
  return { ...state, edits };
}

function Probe() {
  const [state, setState] = useState(initial);
  current = state;
  update = setState;
  const updateEdit = (change: Partial<FileEdit>) => {
    editChanges += 1;
    setState((s) => merged(s, change));
  };
  const file = state.selectedIndex === null ? null : state.files[state.selectedIndex];
  const edit = state.selectedIndex === null ? undefined : state.edits.get(state.selectedIndex);
  return (
    <div style={{ display: 'flex', gap: 16 }}>
      <div id="canvas-host" style={{ width: 802, height: 560, display: 'flex', flexDirection: 'column', gap: 8 }}>
        <CanvasView
          file={file}
          result={state.result}
          edit={edit}
          mode={state.mode}
          tool={state.tool}
          options={state.options}
          onToolChange={(tool) => setState((s) => ({ ...s, tool }))}
          onCropChange={(crop) => updateEdit({ crop })}
          onMosaicChange={(mosaic) => updateEdit({ mosaic })}
          onWatermarkChange={(watermark) => updateEdit({ watermark })}
        />
      </div>
      <div id="panel" className="panel" style={{ width: 300 }}>
        {file === null ? null : (
          <RefineToolsPanel
            tool={state.tool === 'compare' ? 'crop' : state.tool}
            edit={edit}
            onChange={updateEdit}
            disabled={state.running}
          />
        )}
      </div>
    </div>
  );
}

export function mount() {
  const element = document.createElement('div');
  element.id = 'probe';
  document.body.append(element);
  root = createRoot(element);
  flushSync(() => root?.render(<LanguageProvider><Probe /></LanguageProvider>));
}

export function unmount() {
  flushSync(() => root?.unmount());
}

export function set(change: Partial<ProbeState>) {
  flushSync(() => update?.((s) => ({ ...s, ...change })));
}

export function setMode(mode: WorkbenchMode) {
  set({ mode, tool: mode === 'single' ? 'crop' : 'compare' });
}

export function addFiles(files: File[]) {
  flushSync(() => update?.((s) => ({ ...s, files: [...s.files, ...files], selectedIndex: s.selectedIndex ?? 0 })));
}

export function clearQueue() {
  set({ files: [], selectedIndex: null, edits: new Map() });
}

export function setEdit(edit: FileEdit | undefined) {
  flushSync(() =>
    update?.((s) => {
      const edits = new Map(s.edits);
      if (s.selectedIndex === null) return s;
      if (edit === undefined) edits.delete(s.selectedIndex);
      else edits.set(s.selectedIndex, edit);
      return { ...s, edits };
    }),
  );
}

/** The selected file's edit as plain data (a logo as its size). */
export function readEdit() {
  const edit = current.selectedIndex === null ? undefined : current.edits.get(current.selectedIndex);
  return JSON.parse(JSON.stringify(edit ?? null, (_k, v) => (v instanceof Blob ? `blob:${v.size}` : v)));
}

export const state = () => current;
