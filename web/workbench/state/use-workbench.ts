import { useMemo } from 'react';
import type { ProcessOptions } from '../../engine/types';
import { fileExtension, importExtensions } from '../../bridge/import-types';
import { importFolderFiles, saveAllResults } from '../../bridge/native-handlers';
import { isHeicFile } from '../../pipeline/heic';
import { runBatch as runBatchJob } from '../../pipeline/run-batch';
import { runStitch as runStitchJob } from '../../pipeline/run-stitch';
import type { StitchDirection } from '../../pipeline/run-stitch';
import type { ProgressState, Translate } from '../../pipeline/types';
import { useTranslator } from '../../i18n/use-translator';
import { afterPaint } from '../shared/after-paint';
import { latestPerFrame } from '../shared/latest-per-frame';
import type { CanvasTool, EditChange, RootState, WorkbenchMode } from './types';
import { useRootStore } from './use-root-store';

export interface WorkbenchHandlers {
  addFiles(files: readonly File[]): void;
  onPickedFiles(files: readonly File[]): void;
  removeFile(position: number): void;
  clearAll(): void;
  selectFile(position: number): void;
  setMode(mode: WorkbenchMode): void;
  setTool(tool: CanvasTool): void;
  updateEdit(change: EditChange): void;
  setOptions(options: ProcessOptions): void;
  closeStitch(): void;
  importFolderClick(): Promise<void>;
  saveAllClick(): Promise<void>;
  runBatch(): Promise<void>;
  runStitch(direction: StitchDirection): Promise<void>;
}

/** Files the workbench takes from a drop or the chooser: images, by type or by the import's own endings. */
export function keepImageFiles(files: readonly File[]): File[] {
  return files.filter(
    (file) => file.type.startsWith('image/') || isHeicFile(file) || importExtensions.includes(fileExtension(file.name)),
  );
}

/** The root state and its handlers; the jobs run on the state as it is when they start. */
export function useWorkbench(): { state: RootState; handlers: WorkbenchHandlers } {
  const { state, send, current } = useRootStore();
  const translator = useTranslator();
  const handlers = useMemo<WorkbenchHandlers>(() => {
    const translate: Translate = (key) => translator(key as Parameters<typeof translator>[0]);
    const addFiles = (files: readonly File[]) => {
      send({ type: 'filesAdded', files });
    };
    return {
      addFiles,
      onPickedFiles: (files) => addFiles(keepImageFiles(files)),
      removeFile: (position) => send({ type: 'fileRemoved', position }),
      clearAll: () => send({ type: 'queueCleared' }),
      selectFile: (position) => send({ type: 'fileSelected', position }),
      setMode: (mode) => send({ type: 'modeSwitched', mode }),
      setTool: (tool) => send({ type: 'toolChosen', tool }),
      updateEdit: (change) => send({ type: 'refinementChanged', change }),
      setOptions: (options) => send({ type: 'optionsChanged', options }),
      closeStitch: () => send({ type: 'stitchReportClosed' }),
      async importFolderClick() {
        if (!send({ type: 'nativeStarted', busy: 'import' })) return;
        try {
          const outcome = await importFolderFiles();
          if (outcome.kind === 'unlisted') {
            send({ type: 'importNoted', note: { kind: 'unlisted', folder: outcome.folder } });
          } else {
            addFiles(outcome.images.files);
            const { skipped } = outcome.images;
            if (skipped !== null) send({ type: 'importNoted', note: { kind: 'skipped', ...skipped } });
          }
        } finally {
          send({ type: 'nativeEnded' });
        }
      },
      async saveAllClick() {
        if (!send({ type: 'nativeStarted', busy: 'save' })) return;
        const results = current().report?.results ?? [];
        try {
          const outcome = await saveAllResults(results);
          send(outcome.kind === 'saved' ? { type: 'saveFinished', summary: outcome.summary } : { type: 'saveFailed', message: outcome.message });
        } finally {
          send({ type: 'nativeEnded' });
        }
      },
      async runBatch() {
        const { files, options, edits } = current();
        if (!send({ type: 'runStarted' })) return;
        let report = null;
        const progressed = latestPerFrame((progress: ProgressState) => send({ type: 'runProgressed', progress }));
        try {
          report = await runBatchJob({ queue: files, options, edits, translate }, progressed.give);
          // The full bar is seen before the run's end takes it away.
          progressed.flush();
          await afterPaint();
        } finally {
          send({ type: 'runEnded', report });
        }
      },
      async runStitch(direction) {
        const { files, options } = current();
        if (!send({ type: 'stitchStarted' })) return;
        send({ type: 'stitchEnded', report: await runStitchJob({ queue: files, options, direction, translate }) });
      },
    };
  }, [send, current, translator]);
  return { state, handlers };
}
