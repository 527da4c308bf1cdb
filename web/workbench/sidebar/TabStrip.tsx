import { memo } from 'react';

interface TabStripProps<T extends string> {
  tabs: readonly { id: T; label: string }[];
  selected: string;
  onSelect: (id: T) => void;
}

function TabStripView<T extends string>({ tabs, selected, onSelect }: TabStripProps<T>) {
  return (
    <div className="tabs" role="tablist">
      {tabs.map((tab) => (
        <button
          key={tab.id}
          type="button"
          role="tab"
          aria-selected={tab.id === selected}
          className={tab.id === selected ? 'active' : undefined}
          onClick={() => onSelect(tab.id)}
        >
          {tab.label}
        </button>
      ))}
    </div>
  );
}

// Memoised (its labels are made once per language), keeping the strip's generic type.
export const TabStrip = memo(TabStripView) as typeof TabStripView;
