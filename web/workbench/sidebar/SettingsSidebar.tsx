import { memo, useMemo, useState } from 'react';
import type { ReactNode } from 'react';
import type { ProcessOptions } from '../../engine/types';
import { useTranslator } from '../../i18n/use-translator';
import type { StitchDirection } from '../../pipeline/run-stitch';
import type { FileEdit, ProgressState } from '../../pipeline/types';
import type { CanvasTool, EditChange, WorkbenchMode } from '../state/types';
import { ModeSwitch } from './ModeSwitch';
import { AdjustPanel } from './panels/AdjustPanel';
import { ExportPanel } from './panels/ExportPanel';
import { RecipesPanel } from './panels/RecipesPanel';
import { RefineToolsPanel } from './panels/RefineToolsPanel';
import { TransformPanel } from './panels/TransformPanel';
import { WatermarkPanel } from './panels/WatermarkPanel';
import { SidebarFoot } from './SidebarFoot';
import { TabStrip } from './TabStrip';
import { batchTabs, refineTabs } from './tabs';
import type { BatchTabId } from './tabs';

export interface SettingsSidebarProps {
  options: ProcessOptions;
  onChange: (options: ProcessOptions) => void;
  /** A batch run is in flight. */
  disabled: boolean;
  fileCount: number;
  progress: ProgressState | null | undefined;
  onRun: () => void;
  canStitch: boolean;
  stitching: boolean;
  onStitch: (direction: StitchDirection) => void;
  saveSlot?: ReactNode;
  mode: WorkbenchMode;
  onModeChange: (mode: WorkbenchMode) => void;
  tool: CanvasTool;
  onToolChange: (tool: CanvasTool) => void;
  hasSelection: boolean;
  edit: FileEdit | null | undefined;
  onEditChange: (change: EditChange) => void;
}

/** The sidebar pane below its head: mode switch, tab strip, one panel, and the run foot. */
export function SettingsSidebar(props: SettingsSidebarProps) {
  const { mode, tool } = props;
  // The run's progress and the save slot are shown in the foot alone; the panels never see them.
  const { progress: _progress, saveSlot: _saveSlot, ...panelProps } = props;
  const t = useTranslator();
  // Kept while single-image mode is visited, so the batch strip comes back where it was.
  const [batchTab, setBatchTab] = useState<BatchTabId>('export');
  const batchLabels = useMemo(() => batchTabs.map(({ id, labelKey }) => ({ id, label: t(labelKey) })), [t]);
  const refineLabels = useMemo(() => refineTabs.map(({ id, labelKey }) => ({ id, label: t(labelKey) })), [t]);
  return (
    <>
      <ModeSwitch mode={mode} onModeChange={props.onModeChange} />
      {mode === 'batch' ? (
        <TabStrip tabs={batchLabels} selected={batchTab} onSelect={setBatchTab} />
      ) : (
        <TabStrip tabs={refineLabels} selected={tool} onSelect={props.onToolChange} />
      )}
      <div className="pane-body">
        <div className="panel">{mode === 'batch' ? <BatchPanel tab={batchTab} {...panelProps} /> : <RefinePanel {...panelProps} />}</div>
      </div>
      <SidebarFoot
        mode={mode}
        disabled={props.disabled}
        fileCount={props.fileCount}
        progress={props.progress}
        onRun={props.onRun}
        saveSlot={props.saveSlot}
      />
    </>
  );
}

type PanelProps = Omit<SettingsSidebarProps, 'progress' | 'saveSlot'>;

// Memoised: a run's progress steps render the foot and leave the open panel alone.
const BatchPanel = memo(function BatchPanel({ tab, options, onChange, disabled, canStitch, stitching, onStitch }: PanelProps & { tab: BatchTabId }) {
  switch (tab) {
    case 'export':
      return <ExportPanel options={options} onChange={onChange} canStitch={canStitch} stitching={stitching} onStitch={onStitch} />;
    case 'adjust':
      return <AdjustPanel options={options} onChange={onChange} />;
    case 'transform':
      return <TransformPanel options={options} onChange={onChange} />;
    case 'watermark':
      return <WatermarkPanel options={options} onChange={onChange} />;
    case 'recipes':
      return <RecipesPanel options={options} onApply={onChange} disabled={disabled} />;
  }
});

const RefinePanel = memo(function RefinePanel({ hasSelection, tool, edit, onEditChange, disabled }: PanelProps) {
  const t = useTranslator();
  if (!hasSelection) return <p className="field-hint">{t('sidebar.selectFirst')}</p>;
  return <RefineToolsPanel tool={tool === 'compare' ? 'crop' : tool} edit={edit} onChange={onEditChange} disabled={disabled} />;
});
