import { useMemo } from 'react';
import { isNativeHost } from '../bridge/native-host';
import { useTranslator } from '../i18n/use-translator';
import { DropZone } from './rail/DropZone';
import { FileList } from './rail/FileList';
import { ResultsPanel } from './results/ResultsPanel';
import { ImportNoteLine } from './ImportNoteLine';
import { SaveSlot } from './SaveSlot';
import { TopBar } from './TopBar';
import { CanvasView } from './canvas/CanvasView';
import type { CanvasViewProps } from './canvas/CanvasView';
import { SettingsSidebar } from './sidebar/SettingsSidebar';
import { canStitch, resultForFile, selectedEdit, selectedFile } from './state/selectors';
import { useWorkbench } from './state/use-workbench';

export function WorkbenchApp() {
  const t = useTranslator();
  const { state, handlers } = useWorkbench();
  // The same functions for the page's life, so the memoised canvas is left alone by unrelated changes.
  const canvasChanges = useMemo<Pick<CanvasViewProps, 'onCropChange' | 'onMosaicChange' | 'onWatermarkChange'>>(
    () => ({
      onCropChange: (crop) => handlers.updateEdit({ crop }),
      onMosaicChange: (mosaic) => handlers.updateEdit({ mosaic }),
      onWatermarkChange: (watermark) => handlers.updateEdit({ watermark }),
    }),
    [handlers],
  );
  const native = isNativeHost();
  const saveSlot = native ? (
    <SaveSlot report={state.report} nativeBusy={state.nativeBusy} saveSummary={state.saveSummary} saveError={state.saveError} onSaveAll={handlers.saveAllClick} />
  ) : null;
  return (
    <div className="app">
      <TopBar />
      <main className="workbench">
        <aside className="pane" data-pane="rail" aria-label="素材">
          <div className="pane-head">
            <h2>{t('rail.title')}</h2>
            {state.files.length > 0 && (
              <button type="button" className="icon" onClick={handlers.clearAll} disabled={state.batchRunning}>
                {t('rail.clear')}
              </button>
            )}
          </div>
          <div className="pane-body">
            <DropZone onFiles={handlers.onPickedFiles} />
            {native && (
              <button
                type="button"
                onClick={handlers.importFolderClick}
                disabled={state.nativeBusy !== null || state.batchRunning}
              >
                {state.nativeBusy === 'import' ? t('native.importing') : t('native.importFolder')}
              </button>
            )}
            {native && <ImportNoteLine note={state.importNote} />}
            <FileList
              files={state.files}
              selectedIndex={state.selectedIndex}
              onSelect={handlers.selectFile}
              onRemove={handlers.removeFile}
              disabled={state.batchRunning}
              edits={state.edits}
            />
          </div>
          {state.report !== null && (
            <div className="pane-foot">
              <ResultsPanel report={state.report} />
            </div>
          )}
        </aside>
        <section className="pane" data-pane="canvas" aria-label="画布">
          <div className="pane-head">
            <h2>{state.mode === 'single' ? t('canvas.editingTitle') : t('canvas.title')}</h2>
            {state.stitchReport !== null && (
              <button type="button" className="icon" onClick={handlers.closeStitch}>
                {t('canvas.closeStitch')}
              </button>
            )}
          </div>
          <div className="pane-body">
            <CanvasView
              file={selectedFile(state)}
              result={resultForFile(state.report, selectedFile(state))}
              edit={selectedEdit(state)}
              mode={state.mode}
              tool={state.tool}
              options={state.options}
              onToolChange={handlers.setTool}
              onCropChange={canvasChanges.onCropChange}
              onMosaicChange={canvasChanges.onMosaicChange}
              onWatermarkChange={canvasChanges.onWatermarkChange}
            />
            {state.stitchReport !== null && <ResultsPanel report={state.stitchReport} />}
          </div>
        </section>
        <aside className="pane" data-pane="sidebar" aria-label="处理参数">
          <div className="pane-head">
            <h2>{state.mode === 'single' ? t('sidebar.singleTitle') : t('sidebar.batchTitle')}</h2>
          </div>
          <SettingsSidebar
            options={state.options}
            onChange={handlers.setOptions}
            disabled={state.batchRunning}
            fileCount={state.files.length}
            progress={state.progress}
            onRun={handlers.runBatch}
            canStitch={canStitch(state)}
            stitching={state.stitching}
            onStitch={handlers.runStitch}
            saveSlot={saveSlot}
            mode={state.mode}
            onModeChange={handlers.setMode}
            tool={state.tool}
            onToolChange={handlers.setTool}
            hasSelection={state.selectedIndex !== null}
            edit={selectedEdit(state)}
            onEditChange={handlers.updateEdit}
          />
        </aside>
      </main>
      <footer className="app-footer">{t('footer.privacy')}</footer>
    </div>
  );
}
