// Mounts one sidebar panel with a record of options that is deep-frozen at every hand-over,
// so a panel that edits a record in place throws, and logs which members each change replaced.
import { useState } from 'react';
import type { ComponentType } from 'react';
import { flushSync } from 'react-dom';
import { mountHost } from './mount-host';
import type { ProcessOptions } from '../../../../web/engine/types';
import { AdjustPanel } from '../../../../web/workbench/sidebar/panels/AdjustPanel';
import { ExportPanel } from '../../../../web/workbench/sidebar/panels/ExportPanel';
import { TransformPanel } from '../../../../web/workbench/sidebar/panels/TransformPanel';
import { WatermarkPanel } from '../../../../web/workbench/sidebar/panels/WatermarkPanel';

type PanelName = 'export' | 'transform' | 'adjust' | 'watermark';
interface PanelProps {
  options: ProcessOptions;
  onChange: (options: ProcessOptions) => void;
  canStitch: boolean;
  stitching: boolean;
  onStitch: (direction: 'vertical' | 'horizontal') => void;
}
const panels: Record<PanelName, ComponentType<PanelProps>> = {
  export: ExportPanel,
  transform: TransformPanel,
  adjust: AdjustPanel,
  watermark: WatermarkPanel,
};

function deepFreeze<T>(value: T): T {
  if (value !== null && typeof value === 'object' && !(value instanceof Blob) && !Object.isFrozen(value)) {
    Object.values(value).forEach(deepFreeze);
    Object.freeze(value);
  }
  return value;
}

interface Change {
  /** Members of the options whose value is not the very same as before. */
  replaced: string[];
  /** Whether a member that was not replaced kept its identity. */
  othersKept: boolean;
}

let changes: Change[] = [];
let stitchCalls: string[] = [];
let current: ProcessOptions | undefined;
let setFromOutside: ((options: ProcessOptions) => void) | undefined;
let setExtras: ((extras: Partial<PanelProps>) => void) | undefined;

function replacedMembers(before: ProcessOptions, after: ProcessOptions): Change {
  const keys = new Set([...Object.keys(before), ...Object.keys(after)]) as Set<keyof ProcessOptions>;
  const replaced = [...keys].filter((key) => before[key] !== after[key]);
  return { replaced, othersKept: [...keys].every((key) => replaced.includes(key) || before[key] === after[key]) };
}

function Host({ name, initial, extras: initialExtras }: { name: PanelName; initial: ProcessOptions; extras: Partial<PanelProps> }) {
  const [options, setOptions] = useState(() => deepFreeze(initial));
  const [extras, setExtrasState] = useState(initialExtras);
  current = options;
  setFromOutside = (next) => setOptions(deepFreeze(next));
  setExtras = (next) => setExtrasState((previous) => ({ ...previous, ...next }));
  const Panel = panels[name];
  return (
    <div className="panel">
      <Panel
      canStitch={false}
      stitching={false}
      onStitch={(direction) => stitchCalls.push(direction)}
      {...extras}
      options={options}
      onChange={(next) => {
        changes.push(replacedMembers(options, next));
        setOptions(deepFreeze(next));
      }}
      />
    </div>
  );
}

export function mount(name: PanelName, initial: ProcessOptions, extras: Partial<PanelProps> = {}) {
  changes = [];
  stitchCalls = [];
  mountHost(<Host name={name} initial={initial} extras={extras} />);
}

/** Replaces the options as a loaded recipe would. */
export function replaceOptions(options: ProcessOptions) {
  flushSync(() => setFromOutside?.(options));
}

export function setProps(extras: Partial<PanelProps>) {
  flushSync(() => setExtras?.(extras));
}

/** The options as JSON, a logo as its name and size. */
export function read() {
  const options = JSON.parse(
    JSON.stringify(current, (_key, value) => (value instanceof Blob ? { blob: value instanceof File ? value.name : '', size: value.size } : value)),
  );
  return { options, changes, stitchCalls };
}
