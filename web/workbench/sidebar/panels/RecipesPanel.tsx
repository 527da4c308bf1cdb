import { useState } from 'react';
import type { ProcessOptions } from '../../../engine/types';
import type { Recipe, StorageRefusal } from '../../../recipes/recipe-types';
import { deleteRecipe, loadRecipes, recipeToOptions, saveRecipe, storageRefusal } from '../../../recipes/recipe-store';
import type { Translator } from '../../../i18n/types';
import { useTranslator } from '../../../i18n/use-translator';

interface RecipesPanelProps {
  options: ProcessOptions;
  onApply: (options: ProcessOptions) => void;
  disabled: boolean;
}

/** A save or delete that storage refused, told until the next save or delete. */
interface RefusedChange {
  change: 'save' | 'delete';
  name: string;
  refusal: StorageRefusal;
}

function refusedChangeText(t: Translator, { change, name, refusal }: RefusedChange): string {
  const reason = t(refusal === 'full' ? 'recipes.storageFull' : 'recipes.storageRefused');
  return t(change === 'save' ? 'recipes.notSaved' : 'recipes.notDeleted', { name, reason });
}

/** Saved option sets: listed from storage when shown, loaded whole, saved under a name. */
export function RecipesPanel({ options, onApply, disabled }: RecipesPanelProps) {
  const t = useTranslator();
  const [recipes, setRecipes] = useState<Recipe[]>(loadRecipes);
  const [name, setName] = useState('');
  const [saving, setSaving] = useState(false);
  const [refused, setRefused] = useState<RefusedChange | null>(null);

  // A failed save, load or delete leaves the list and the name field as they were; only storage's refusal is told.
  const save = async () => {
    const trimmed = name.trim();
    if (trimmed === '' || saving) return;
    setSaving(true);
    setRefused(null);
    try {
      setRecipes(await saveRecipe(trimmed, options));
      setName('');
    } catch (error) {
      // An unreadable logo is not storage's doing: nothing was stored and nothing is said.
      const refusal = storageRefusal(error);
      if (refusal !== null) setRefused({ change: 'save', name: trimmed, refusal });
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
    setRefused(null);
    try {
      setRecipes(deleteRecipe(recipeName));
    } catch (error) {
      // The stored and the shown list are unchanged.
      setRefused({ change: 'delete', name: recipeName, refusal: storageRefusal(error) ?? 'refused' });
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
      {refused !== null && (
        <div className="errors" role="alert">
          <p>⚠ {refusedChangeText(t, refused)}</p>
        </div>
      )}
      <p className="field-hint">{t('recipes.hint')}</p>
    </fieldset>
  );
}
