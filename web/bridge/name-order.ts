// The order a file manager shows a folder in: by name, ignoring case, with each run of digits
// compared by its value, so IMG_2 comes before IMG_10.

function isDigit(code: number): boolean {
  return code >= 48 && code <= 57;
}

function digitRunEnd(text: string, start: number): number {
  let end = start;
  while (end < text.length && isDigit(text.charCodeAt(end))) end += 1;
  return end;
}

/** Two runs of digits by value: without leading zeros the longer is larger, equal lengths compare as text. */
function compareValues(a: string, b: string): number {
  const valueA = a.replace(/^0+(?=\d)/, '');
  const valueB = b.replace(/^0+(?=\d)/, '');
  if (valueA.length !== valueB.length) return valueA.length - valueB.length;
  return valueA < valueB ? -1 : valueA > valueB ? 1 : 0;
}

/** Negative when `a` is shown before `b`; names equal but for case or leading zeros keep one fixed order. */
export function compareShownNames(a: string, b: string): number {
  const left = a.toLowerCase();
  const right = b.toLowerCase();
  let i = 0;
  let j = 0;
  while (i < left.length && j < right.length) {
    const codeA = left.charCodeAt(i);
    const codeB = right.charCodeAt(j);
    if (isDigit(codeA) && isDigit(codeB)) {
      const endA = digitRunEnd(left, i);
      const endB = digitRunEnd(right, j);
      const order = compareValues(left.slice(i, endA), right.slice(j, endB));
      if (order !== 0) return order;
      i = endA;
      j = endB;
      continue;
    }
    if (codeA !== codeB) return codeA - codeB;
    i += 1;
    j += 1;
  }
  const rest = left.length - i - (right.length - j);
  if (rest !== 0) return rest;
  return a < b ? -1 : a > b ? 1 : 0;
}
