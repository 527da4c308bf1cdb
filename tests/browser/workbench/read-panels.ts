// Reads what a person sees in a mounted panel: texts, classes, tooltips, enabled buttons.

const texts = (elements: Iterable<Element>) => [...elements].map((e) => e.textContent ?? '');

export function readResults(scope: ParentNode = document) {
  const panel = scope.querySelector('.results');
  if (panel === null) return null;
  const list = panel.querySelector('ul.file-list.results-list') as HTMLElement | null;
  return {
    title: panel.querySelector('.results-head h3')?.textContent ?? null,
    headButtons: texts(panel.querySelectorAll('.results-head button')),
    summary: panel.querySelector('.results-summary')?.textContent ?? null,
    listMaxHeight: list?.style.maxHeight ?? null,
    rows: [...(list?.querySelectorAll('li.file-item') ?? [])].map((row) => ({
      name: row.querySelector('.file-name')?.textContent,
      nameTitle: row.querySelector('.file-name')?.getAttribute('title'),
      metas: [...row.querySelectorAll('.file-meta')].map((m) => ({ text: m.textContent, className: m.className, title: m.getAttribute('title') })),
      buttons: texts(row.querySelectorAll('button')),
    })),
    toggle: panel.querySelector('button.link')?.textContent ?? null,
    errors: panel.querySelector('.errors') === null ? null : texts(panel.querySelectorAll('.errors p')),
  };
}

export function readRecipes(scope: ParentNode = document) {
  const fieldset = scope.querySelector('fieldset.recipes') as HTMLFieldSetElement | null;
  if (fieldset === null) return null;
  const input = fieldset.querySelector('#recipe-name') as HTMLInputElement | null;
  const save = fieldset.querySelector('button.primary') as HTMLButtonElement | null;
  return {
    disabled: fieldset.disabled,
    legend: fieldset.querySelector('legend')?.textContent,
    listBlock: fieldset.querySelector('.field > ul.recipe-list') !== null,
    items: [...fieldset.querySelectorAll('.recipe-list li.file-item')].map((item) => ({
      name: item.querySelector('.file-name')?.textContent,
      title: item.querySelector('.file-name')?.getAttribute('title'),
      buttons: texts(item.querySelectorAll('button')),
    })),
    name: input?.value,
    placeholder: input?.placeholder,
    label: fieldset.querySelector('label[for="recipe-name"]')?.textContent,
    save: save?.textContent,
    saveEnabled: save !== null && !save.matches(':disabled'),
    controlsEnabled: [...fieldset.querySelectorAll('button, input')].filter((c) => !c.matches(':disabled')).length,
    hint: fieldset.querySelector('p.field-hint')?.textContent,
    alerts: texts(fieldset.querySelectorAll('[role="alert"] p')),
    stored: localStorage.getItem('quorvane:recipes'),
  };
}
