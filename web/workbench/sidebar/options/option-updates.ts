// Each update hands back a new record that differs from the old one in one member only.
import type { AdjustSpec, OutputSpec, ProcessOptions, RenameRule, TransformSpec, WatermarkSpec } from '../../../engine/types';
import { adjustControlBase } from './adjust-options';
import { baseTransform } from './transform-options';

/** `changes` names the fields to set; a field given as undefined is removed. */
function overlay<T extends object>(base: T, changes: Partial<T>): T {
  const next = { ...base, ...changes };
  for (const [field, value] of Object.entries(changes)) {
    if (value === undefined) delete (next as Record<string, unknown>)[field];
  }
  return next;
}

/** Sets or removes one member of the options. */
function withMember<K extends keyof ProcessOptions>(options: ProcessOptions, member: K, value: ProcessOptions[K]): ProcessOptions {
  return overlay(options, { [member]: value } as Partial<ProcessOptions>);
}

export function withOutput(options: ProcessOptions, changes: Partial<OutputSpec>): ProcessOptions {
  return withMember(options, 'output', overlay(options.output, changes));
}

export function withRename(options: ProcessOptions, changes: Partial<RenameRule>): ProcessOptions {
  return withMember(options, 'rename', overlay(options.rename ?? { mode: 'keep' }, changes));
}

/** "keep" removes the rule; another mode starts a rule of that mode alone. */
export function withRenameMode(options: ProcessOptions, mode: string): ProcessOptions {
  return withMember(options, 'rename', mode === 'keep' ? undefined : { mode });
}

export function withTransform(options: ProcessOptions, changes: Partial<TransformSpec>): ProcessOptions {
  return withMember(options, 'transform', overlay({ ...baseTransform, ...options.transform }, changes));
}

export function withAdjustControl(options: ProcessOptions, changes: Partial<AdjustSpec>): ProcessOptions {
  return withMember(options, 'adjust', overlay({ ...adjustControlBase, ...options.adjust }, changes));
}

/** A preset replaces the record whole: what it does not name returns to its default. */
export function withAdjustPreset(options: ProcessOptions, preset: AdjustSpec): ProcessOptions {
  return withMember(options, 'adjust', { ...preset });
}

export function withWatermark(options: ProcessOptions, watermark: WatermarkSpec | undefined): ProcessOptions {
  return withMember(options, 'watermark', watermark === undefined ? undefined : { ...watermark });
}

/** Changes the watermark only while it is of `kind`. */
export function withWatermarkOf(options: ProcessOptions, kind: 'text' | 'image', changes: Partial<WatermarkSpec>): ProcessOptions {
  const current = options.watermark;
  if (current === undefined || current.kind !== kind) return options;
  return withMember(options, 'watermark', overlay(current, changes));
}
