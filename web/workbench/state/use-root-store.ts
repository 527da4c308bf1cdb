import { useCallback, useRef, useState } from 'react';
import { initialRootState, rootReducer } from './root-reducer';
import type { RootEvent } from './root-reducer';
import type { RootState } from './types';

export interface RootStore {
  state: RootState;
  /** Applies an event at once; false when the reducer refused it (a re-entry, say). */
  send(event: RootEvent): boolean;
  /** The state as of the last event, for a job that starts now. */
  current(): RootState;
}

/**
 * The root reducer behind a ref, so that two clicks in one frame see each other's effect:
 * a start refused by the reducer is known before any job begins.
 */
export function useRootStore(): RootStore {
  const latest = useRef<RootState>(initialRootState);
  const [state, setState] = useState<RootState>(initialRootState);
  const send = useCallback((event: RootEvent) => {
    const next = rootReducer(latest.current, event);
    if (next === latest.current) return false;
    latest.current = next;
    setState(next);
    return true;
  }, []);
  const current = useCallback(() => latest.current, []);
  return { state, send, current };
}
