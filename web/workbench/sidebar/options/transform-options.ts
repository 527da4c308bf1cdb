import type { TransformSpec } from '../../../engine/types';

export const rotationSteps: readonly number[] = [0, 90, 180, 270];

export const freeAngleField = { id: 'rotate-free', min: -180, max: 180 } as const;

/** Every stored transform starts from this, so the three base fields are always present. */
export const baseTransform: Readonly<Required<Pick<TransformSpec, 'rotate' | 'flipH' | 'flipV'>>> = {
  rotate: 0,
  flipH: false,
  flipV: false,
};
