// Mounts SettingsSidebar under a small stand-in for the root's state, whose changes come only
// from the sidebar's callbacks, and records each callback.
import { useState } from 'react';
import { flushSync } from 'react-dom';
import { mountHost } from './mount-host';
import type { ProcessOptions } from '../../../../web/engine/types';
import type { FileEdit, ProgressState } from '../../../../web/pipeline/types';
import { SettingsSidebar } from '../../../../web/workbench/sidebar/SettingsSidebar';
import type { CanvasTool, WorkbenchMode } from '../../../../web/workbench/state/types';

interface Outside {
  disabled: boolean;
  fileCount: number;
  progress: ProgressState | null;
  canStitch: boolean;
  stitching: boolean;
  hasSelection: boolean;
  edit: FileEdit | null;
  withSaveSlot: boolean;
}

let calls: string[] = [];
let state: { options: ProcessOptions; mode: WorkbenchMode; tool: CanvasTool } | undefined;
let setOutside: ((outside: Partial<Outside>) => void) | undefined;

function Host({ initial }: { initial: Partial<Outside> }) {
  const [options, setOptions] = useState<ProcessOptions>({ output: { format: 'image/webp', quality: 0.85 } });
  const [mode, setModeState] = useState<WorkbenchMode>('batch');
  const [tool, setTool] = useState<CanvasTool>('compare');
  const [outside, setOutsideState] = useState<Outside>({
    disabled: false,
    fileCount: 0,
    progress: null,
    canStitch: false,
    stitching: false,
    hasSelection: false,
    edit: null,
    withSaveSlot: false,
    ...initial,
  });
  state = { options, mode, tool };
  setOutside = (next) => setOutsideState((previous) => ({ ...previous, ...next }));
  return (
    <aside className="pane" data-pane="sidebar" aria-label="处理参数">
      <SettingsSidebar
        options={options}
        onChange={(next) => {
          calls.push('change');
          setOptions(Object.freeze(next));
        }}
        disabled={outside.disabled}
        fileCount={outside.fileCount}
        progress={outside.progress}
        onRun={() => calls.push('run')}
        canStitch={outside.canStitch}
        stitching={outside.stitching}
        onStitch={(direction) => calls.push(`stitch ${direction}`)}
        saveSlot={outside.withSaveSlot ? <button id="save-all">save</button> : undefined}
        mode={mode}
        onModeChange={(next) => {
          calls.push(`mode ${next}`);
          setModeState(next);
          setTool(next === 'single' ? 'crop' : 'compare');
        }}
        tool={tool}
        onToolChange={(next) => {
          calls.push(`tool ${next}`);
          setTool(next);
        }}
        hasSelection={outside.hasSelection}
        edit={outside.edit}
        onEditChange={(change) => calls.push(`edit ${JSON.stringify(change)}`)}
      />
    </aside>
  );
}

export function mount(initial: Partial<Outside> = {}) {
  calls = [];
  mountHost(<Host initial={initial} />);
}

export function set(outside: Partial<Outside>) {
  flushSync(() => setOutside?.(outside));
}

export function read() {
  return { calls, ...JSON.parse(JSON.stringify(state)) };
}
