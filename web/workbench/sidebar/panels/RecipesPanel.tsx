import { useState } from 'react';
import type { ProcessOptions } from '../../../engine/types';
import type { Recipe } from '../../../recipes/recipe-types';
import { deleteRecipe, loadRecipes, recipeToOptions, saveRecipe } from '../../../recipes/recipe-store';
import { useTranslator } from '../../../i18n/use-translator';

interface RecipesPanelProps {
  options: ProcessOptions;
  onApply: (options: ProcessOptions) => void;
  disabled: boolean;
}

/** Saved option sets: listed from storage when shown, loaded whole, saved under a name. */
export function RecipesPanel({ options, onApply, disabled }: RecipesPanelProps) {
  const t = useTranslator();
  const [recipes, setRecipes] = useState<Recipe[]>(loadRecipes);
  const [name, setName] = useState('');
  const [saving, setSaving] = useState(false);

  // Failures of a save, load or delete are not shown: the list and the name field stay as they were.
  const save = async () => {
    const trimmed = name.trim();
    if (trimmed === '' || saving) return;
    setSaving(true);
    try {
      setRecipes(await saveRecipe(trimmed, options));
      setName('');
    } catch {
      // Unreadable logo or refused write: nothing was stored.
    } finally {
      setSaving(false);
    }
  };

  // Loading is synchronous, so only an unfinished save can be in flight when it is asked for.
  const load = (recipe: Recipe) => {
    if (saving) return;
    try {
      onApply(recipeToOptions(recipe));
    } catch {
      // A stored logo that cannot be decoded: the options stay as they are.
    }
  };

  const remove = (recipeName: string) => {
    try {
      setRecipes(deleteRecipe(recipeName));
    } catch {
      // Refused write: the stored and the shown list are unchanged.
    }
  };

  return (
    <fieldset className="recipes" disabled={disabled}>
      <legend>{t('recipes.title')}</legend>
      {recipes.length > 0 && (
        <div className="field">
          <ul className="recipe-list">
            {recipes.map((recipe, index) => (
              <li key={`${index}-${recipe.id}`} className="file-item">
                <span className="file-name" title={recipe.name}>
                  {recipe.name}
                </span>
                <button type="button" onClick={() => load(recipe)}>
                  {t('recipes.load')}
                </button>
                <button type="button" className="icon" onClick={() => remove(recipe.name)}>
                  ✕
                </button>
              </li>
            ))}
          </ul>
        </div>
      )}
      <div className="field two-col">
        <div>
          <label htmlFor="recipe-name">{t('recipes.name')}</label>
          <input id="recipe-name" type="text" placeholder={t('recipes.placeholder')} value={name} onChange={(event) => setName(event.target.value)} />
        </div>
        <div>
          <label>{'\u00a0'}</label>
          <button type="button" className="primary" disabled={name.trim() === '' || saving} onClick={() => void save()}>
            {t('recipes.save')}
          </button>
        </div>
      </div>
      <p className="field-hint">{t('recipes.hint')}</p>
    </fieldset>
  );
}
