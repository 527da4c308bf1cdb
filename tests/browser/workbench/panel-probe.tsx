// Mounts one workbench panel under the language provider so that a test can click it.
import type { ReactNode } from 'react';
import { useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import type { Root } from 'react-dom/client';
import type { ProcessOptions, ProcessResult } from '../../../web/engine/types';
import { LanguageProvider } from '../../../web/i18n/LanguageProvider';
import type { BatchError, BatchReport } from '../../../web/pipeline/types';
import { processFile } from '../../../web/pipeline/process-file';
import { ResultsPanel } from '../../../web/workbench/results/ResultsPanel';
import { RecipesPanel } from '../../../web/workbench/sidebar/panels/RecipesPanel';
import { makePng } from '../page-tools';

let root: Root | undefined;

function mount(node: ReactNode) {
  root?.unmount();
  document.getElementById('probe')?.remove();
  const element = document.createElement('div');
  element.id = 'probe';
  document.body.append(element);
  root = createRoot(element);
  flushSync(() => root?.render(<LanguageProvider>{node}</LanguageProvider>));
}

export function unmount() {
  root?.unmount();
  root = undefined;
}

/** `count` real WebP results of painted images, each a little different in size. */
export async function realResults(count: number, icoSizes?: number[]): Promise<ProcessResult[]> {
  const results = [];
  for (let i = 0; i < count; i++) {
    const file = await makePng(`图${i + 1}.png`, 20 + i, 12 + i, (x, y) => [(x * 37 + i * 11) % 256, (y * 53) % 256, (x * y) % 256, 255]);
    results.push(await processFile(file, { output: { format: 'image/webp', quality: 0.8, ...(icoSizes && { icoSizes }) } }));
  }
  return results;
}

export function errors(count: number): BatchError[] {
  return Array.from({ length: count }, (_, i) => ({ name: `坏${i + 1}.png`, message: `解码失败 ${i + 1}` }));
}

export function mountResults(report: BatchReport) {
  mount(<ResultsPanel report={report} />);
}

let applied: ProcessOptions[] = [];

function RecipesHost({ initial, disabled }: { initial: ProcessOptions; disabled: boolean }) {
  const [options, setOptions] = useState(initial);
  const apply = (next: ProcessOptions) => {
    applied = [...applied, next];
    setOptions(next);
  };
  return <RecipesPanel options={options} onApply={apply} disabled={disabled} />;
}

export function mountRecipes(initial: ProcessOptions, disabled = false) {
  applied = [];
  mount(<RecipesHost initial={initial} disabled={disabled} />);
}

/** Every options record the panel handed to its `onApply`, in order. */
export function appliedOptions(): ProcessOptions[] {
  return applied;
}
