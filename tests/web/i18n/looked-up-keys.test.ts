import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { describe, expect, it } from 'vitest';
import { enStrings } from '../../../web/i18n/en-strings';
import { zhStrings } from '../../../web/i18n/zh-strings';

// Which argument of a call is the text key, by the name of the called function.
const keyArgument: Record<string, number> = { t: 0, translate: 0, lookUpText: 1, textIn: 2 };

/** Every literal text key the source passes to a translator or lookup function. */
function literalKeys(fileName: string, source: string): string[] {
  const file = ts.createSourceFile(fileName, source, ts.ScriptTarget.Latest, false, fileName.endsWith('x') ? ts.ScriptKind.TSX : ts.ScriptKind.TS);
  const keys: string[] = [];
  const visit = (node: ts.Node) => {
    if (ts.isCallExpression(node)) {
      const callee = node.expression;
      const name = ts.isIdentifier(callee) ? callee.text : ts.isPropertyAccessExpression(callee) ? callee.name.text : undefined;
      const position = name === undefined || !Object.hasOwn(keyArgument, name) ? undefined : keyArgument[name];
      const argument = position === undefined ? undefined : node.arguments[position];
      if (argument && (ts.isStringLiteral(argument) || ts.isNoSubstitutionTemplateLiteral(argument))) keys.push(argument.text);
    }
    ts.forEachChild(node, visit);
  };
  visit(file);
  return keys;
}

const webRoot = fileURLToPath(new URL('../../../web', import.meta.url));
const sourceFiles = readdirSync(webRoot, { recursive: true, encoding: 'utf8' }).filter((path) => /\.tsx?$/.test(path) && !path.endsWith('.d.ts'));

describe('keys looked up by the page', () => {
  it('finds literal keys in translator calls and nothing else', () => {
    const source = [
      "const a = t('a.b');",
      'const b = props.t("c.d", { n: 1 });',
      'const c = <p>{t(`e.f`)}</p>;',
      "const d = lookUpText(lang, 'g.h', {});",
      'const e = t(key) + t(`x.${y}`);',
      "const f = format('i.j') + tally('k.l');",
      "// t('m.n')",
    ].join('\n');
    expect(literalKeys('sample.tsx', source)).toEqual(['a.b', 'c.d', 'e.f', 'g.h']);
  });

  it('are all in both tables', () => {
    expect(sourceFiles).toContain(join('i18n', 'translate.ts'));
    const missing = sourceFiles.flatMap((path) =>
      literalKeys(path, readFileSync(join(webRoot, path), 'utf8'))
        .filter((key) => !Object.hasOwn(zhStrings, key) || !Object.hasOwn(enStrings, key))
        .map((key) => `web/${path}: ${key}`),
    );
    expect(missing).toEqual([]);
  });
});
