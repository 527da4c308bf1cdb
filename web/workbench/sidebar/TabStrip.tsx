interface TabStripProps<T extends string> {
  tabs: readonly { id: T; label: string }[];
  selected: string;
  onSelect: (id: T) => void;
}

export function TabStrip<T extends string>({ tabs, selected, onSelect }: TabStripProps<T>) {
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
