// The types of the package cnid: the rules of the resident identity numbers of
// the People's Republic of China, over libcnid compiled to WebAssembly.

/** The rules a number is judged by: 'strict' (the command line's) or 'menu'. */
export type Rules = 'strict' | 'menu';

/** Which region codes are listed: editions of GB/T 2260 and the permits' codes. */
export interface TableOptions {
  /** 'all' (the default), 'all-history', '2011' or a year of an edition. */
  regions?: string;
  /** Also admit the codes of the residence permits of Hong Kong, Macao and Taiwan. */
  permits?: boolean;
}

export interface JudgeOptions extends TableOptions {
  rules?: Rules;
  /** The day of judging (the age, and the strict rules' birth date after today):
   * a Date (its local day) or 'YYYY-MM-DD'; the local date when left out. */
  today?: Date | string;
}

/** A failed rule: its number (1..16) and its texts in Chinese and English. */
export interface Finding {
  readonly code: number;
  /** As the program writes it, e.g. "输入数据错误7：第18位验证码错误。" */
  readonly text: string;
  readonly text_en: string;
}

/** The verdict on one number, with the fields of `cnid check --format jsonl`.
 * The holder's facts are null unless the number is valid. */
export interface Verdict {
  valid: boolean;
  errors: Finding[];
  /** The check character that characters 1 to 17 call for; null unless they are 17 digits. */
  expected_check: string | null;
  /** Characters 1 to 6, e.g. '110105'. */
  region_code: string | null;
  /** The region's full name. */
  region: string | null;
  /** The years of the first and the last edition that list the region. */
  in_force: [number, number] | null;
  /** Whether the latest edition lists the region. */
  current: boolean | null;
  /** 'YYYY-MM-DD'. */
  birth_date: string | null;
  sex: 'f' | 'm' | null;
  /** Whole years on the day of judging; null for a birth date after it. */
  age: number | null;
  /** At least this many people share the holder's birthday and sex. */
  same_birthday: number | null;
  /** 'abolished FIRST-LAST' for a region the latest edition no longer lists. */
  region_status: string | null;
}

/** The verdicts of a batch as columns, one per field, each as long as the batch. */
export interface VerdictColumns {
  valid: Uint8Array;
  errors: Finding[][];
  expected_check: (string | null)[];
  region_code: (string | null)[];
  region: (string | null)[];
  in_force: ([number, number] | null)[];
  current: (boolean | null)[];
  birth_date: (string | null)[];
  sex: ('f' | 'm' | null)[];
  age: (number | null)[];
  same_birthday: (number | null)[];
  region_status: (string | null)[];
}

/** A region code of a table, as `cnid regions` lists it. */
export interface Region {
  region_code: string;
  region: string;
  level: 'province' | 'prefecture' | 'county';
  /** The years of the first and the last edition that list the code. */
  first_year: number;
  last_year: number;
  /** 'current' while the latest edition lists the code, else 'abolished'. */
  status: 'current' | 'abolished';
}

export interface GenerateOptions extends TableOptions {
  /** 0 to 4294967295: the same numbers as `cnid generate --seed` for the same seed. */
  seed?: number;
  /** A 2-, 4- or 6-digit prefix of the region code. */
  region?: string;
  /** 'FROM..TO' of years or dates, or one year. */
  born?: string | number;
  /** 'A..B' of whole years. */
  age?: string;
  sex?: 'f' | 'm';
  /** No number twice. */
  unique?: boolean;
  /** Kinds of numbers that fail on purpose: 'check', 'date', 'region', 'sequence',
   * 'length', 'chars', joined by commas or as an array. */
  invalid?: string | string[];
}

/** libcnid's version. */
export const version: string;

export function check(text: string, options?: JudgeOptions): Verdict;
export function isValid(text: string, options?: JudgeOptions): boolean;
/** 1 for a valid number, 0 for an invalid one, in the order of `texts`. */
export function checkMany(texts: ArrayLike<string>, options?: JudgeOptions): Uint8Array;
export function checkColumns(texts: ArrayLike<string>, options?: JudgeOptions): VerdictColumns;
/** The 18-character form of a 15-digit number; null when refused. `century`: 18,
 * 19 (the default) or 20, or null for the years up to this one's in this century. */
export function to18(text: string, options?: TableOptions & { century?: 18 | 19 | 20 | null }): string | null;
/** The 15-digit form of a valid 18-character number; null when it is not valid. */
export function to15(text: string, options?: TableOptions & { rules?: Rules }): string | null;
export function generate(count: number, options?: GenerateOptions): string[];
export function regions(editions?: string, options?: { permits?: boolean }): Region[];
