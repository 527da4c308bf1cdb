import { useState } from 'react';
import type { ProcessOptions, ResizeSpec } from '../../../engine/types';
import type { StitchDirection } from '../../../pipeline/run-stitch';
import { useTranslator } from '../../../i18n/use-translator';
import { CheckBox } from '../controls/CheckBox';
import { Field } from '../controls/Field';
import { NumberInput } from '../controls/NumberInput';
import { SegButtons } from '../controls/SegButtons';
import { SliderField } from '../controls/SliderField';
import { TextInput } from '../controls/TextInput';
import {
  customEdgeResize,
  icoSizes,
  outputFormats,
  presetForResize,
  qualityField,
  renameModes,
  renameStartField,
  resizePresets,
  stitchDirections,
} from '../options/export-options';
import type { RenameModeValue, ResizePresetValue } from '../options/export-options';
import { withOutput, withRename, withRenameMode } from '../options/option-updates';

interface ExportPanelProps {
  options: ProcessOptions;
  onChange: (options: ProcessOptions) => void;
  canStitch: boolean;
  stitching: boolean;
  onStitch: (direction: StitchDirection) => void;
}

export function ExportPanel({ options, onChange, canStitch, stitching, onStitch }: ExportPanelProps) {
  const t = useTranslator();
  const output = options.output;
  // The resize record that the "custom" choice stored last: while it is still the stored one,
  // the select keeps reading "custom" even where it equals a preset's record.
  const [customResize, setCustomResize] = useState<ResizeSpec | null>(null);
  const resize = output.resize;
  const preset: ResizePresetValue = resize !== undefined && resize === customResize ? 'custom' : presetForResize(resize);
  const quality = Math.round((output.quality ?? qualityField.default) * 100);
  const rename = options.rename;
  const renameMode: RenameModeValue = (rename?.mode as RenameModeValue | undefined) ?? 'keep';

  const storeCustom = (next: ResizeSpec) => {
    setCustomResize(next);
    onChange(withOutput(options, { resize: next }));
  };
  const choosePreset = (value: ResizePresetValue) => {
    const entry = resizePresets.find((candidate) => candidate.value === value);
    if (entry === undefined) return;
    if (value === 'custom') {
      storeCustom(customEdgeResize(null));
      return;
    }
    setCustomResize(null);
    onChange(withOutput(options, { resize: entry.resize === undefined ? undefined : { ...entry.resize } }));
  };

  return (
    <>
      <Field label={t('export.format')}>
        <SegButtons
          buttons={outputFormats.map(({ format, label }) => ({ value: format, label }))}
          active={output.format}
          onPick={(format) => onChange(withOutput(options, { format }))}
        />
      </Field>
      <SliderField
        bounds={qualityField}
        label={t('export.quality')}
        shown={`${quality}%`}
        value={quality}
        disabled={output.format === 'image/png'}
        onValue={(value) => onChange(withOutput(options, { quality: value / 100 }))}
      />
      <Field htmlFor="resize" label={t('export.resize')}>
        <select id="resize" value={preset} onChange={(event) => choosePreset(event.currentTarget.value as ResizePresetValue)}>
          {resizePresets.map((entry) => (
            <option key={entry.value} value={entry.value}>
              {t(entry.labelKey)}
            </option>
          ))}
        </select>
      </Field>
      {preset === 'custom' && (
        <Field htmlFor="resize-custom" label={`${t('resize.custom')} (px)`}>
          <NumberInput
            id="resize-custom"
            min={16}
            value={resize?.mode === 'longest' ? resize.value : undefined}
            onEntry={(typed) => storeCustom(customEdgeResize(typed))}
          />
        </Field>
      )}
      <div className="field checks">
        <CheckBox
          label={t('export.ico')}
          checked={output.icoSizes !== undefined}
          onToggle={(checked) => onChange(withOutput(options, { icoSizes: checked ? [...icoSizes] : undefined }))}
        />
      </div>
      <Field htmlFor="rename" label={t('export.rename')}>
        <select id="rename" value={renameMode} onChange={(event) => onChange(withRenameMode(options, event.currentTarget.value))}>
          {renameModes.map((mode) => (
            <option key={mode.value} value={mode.value}>
              {t(mode.labelKey)}
            </option>
          ))}
        </select>
      </Field>
      {renameMode === 'sequence' && (
        <div className="field two-col">
          <div>
            <label htmlFor="rename-prefix">{t('rename.prefixLabel')}</label>
            <TextInput
              id="rename-prefix"
              value={rename?.prefix}
              placeholder={t('rename.prefixPlaceholder')}
              onText={(prefix) => onChange(withRename(options, { prefix }))}
            />
          </div>
          <div>
            <label htmlFor={renameStartField.id}>{t('rename.start')}</label>
            <NumberInput
              id={renameStartField.id}
              min={renameStartField.min}
              value={rename?.startIndex ?? renameStartField.default}
              onEntry={(typed) => onChange(withRename(options, { startIndex: typed ?? 0 }))}
            />
          </div>
        </div>
      )}
      {renameMode === 'prefix' && (
        <Field htmlFor="rename-only-prefix" label={t('rename.prefixOnly')}>
          <TextInput id="rename-only-prefix" value={rename?.prefix} onText={(prefix) => onChange(withRename(options, { prefix }))} />
        </Field>
      )}
      {renameMode === 'suffix' && (
        <Field htmlFor="rename-suffix" label={t('rename.suffixLabel')}>
          <TextInput id="rename-suffix" value={rename?.suffix} onText={(suffix) => onChange(withRename(options, { suffix }))} />
        </Field>
      )}
      <Field label={t('export.stitch')}>
        <SegButtons
          buttons={stitchDirections.map(({ direction, labelKey }) => ({ value: direction, label: stitching ? t('stitch.busy') : t(labelKey) }))}
          disabled={!canStitch || stitching}
          onPick={onStitch}
        />
      </Field>
      <p className="field-hint">{t('export.hint')}</p>
    </>
  );
}
