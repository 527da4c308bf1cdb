/** Rows shown while a longer list is collapsed. */
export const resultsCollapseAt = 8;

/** The list's height limit in CSS pixels; it scrolls inside. */
export const resultsListMaxHeight = 260;

/** Errors listed one by one before the count of all of them. */
export const resultsErrorsShown = 5;
