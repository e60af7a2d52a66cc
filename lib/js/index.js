// cnid: the rules of the resident identity numbers of the People's Republic of
// China, in Node and in the browser: libcnid compiled to WebAssembly, the same
// rules, texts and region tables as the cnid program. Every call runs in-process;
// no number is sent anywhere.
import createModule from './cnid_wasm.js';

const wasm = await createModule();

const RULES = { strict: 0, menu: 1 };
const CENTURIES = [18, 19, 20];
const LEVELS = ['province', 'prefecture', 'county'];
const SLOTS = wasm._cnid_js_verdict_slots();
// The places of a flat verdict (lib/js/wasm_exports.cc).
const MAX_FINDINGS = 10;
const AT = {
  valid: 0,
  findingCount: 1,
  firstFinding: 2,
  expectedCheck: 2 + MAX_FINDINGS,
  sex: 3 + MAX_FINDINGS,
  regionCode: 4 + MAX_FINDINGS,
  birthYear: 5 + MAX_FINDINGS,
  birthMonth: 6 + MAX_FINDINGS,
  birthDay: 7 + MAX_FINDINGS,
  age: 8 + MAX_FINDINGS,
  sameBirthday: 9 + MAX_FINDINGS,
};
// A batch is judged in slices of this many texts, so that its buffers in the
// WebAssembly memory stay a few megabytes whatever the batch's length.
const SLICE = 65536;
// The fields of a verdict after `valid`, in the order of `cnid check --format jsonl`.
const FACT_FIELDS = ['errors', 'expected_check', 'region_code', 'region', 'in_force', 'current',
  'birth_date', 'sex', 'age', 'same_birthday', 'region_status'];

export const version = wasm.UTF8ToString(wasm._cnid_version());

function lastError() {
  return wasm.UTF8ToString(wasm._cnid_last_error());
}

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  return typeof value;
}

function requireString(value, name) {
  if (typeof value !== 'string') {
    throw new TypeError(`${name} must be a string, not ${describe(value)}`);
  }
  return value;
}

function requireOptions(options, name = 'options') {
  if (options === undefined) return {};
  if (options === null || typeof options !== 'object' || Array.isArray(options)) {
    throw new TypeError(`${name} must be an object, not ${describe(options)}`);
  }
  return options;
}

function requireBoolean(value, name) {
  if (typeof value !== 'boolean') {
    throw new TypeError(`${name} must be a boolean, not ${describe(value)}`);
  }
  return value;
}

// The tables opened so far, one per choice of editions and permits: opening one
// builds its index, which a caller judging number by number must not pay again.
const tables = new Map();

function tableFor(editions = 'all', permits = false) {
  requireString(editions, 'regions');
  requireBoolean(permits, 'permits');
  const key = `${permits ? '+' : '-'}${editions}`;
  let table = tables.get(key);
  if (table === undefined) {
    const pointer = withText(editions, (text) => wasm._cnid_table_open(text, permits ? 1 : 0));
    if (pointer === 0) throw new RangeError(`regions: ${lastError()}`);
    table = { pointer, latest: wasm._cnid_js_latest_year(pointer), regions: new Map() };
    tables.set(key, table);
  }
  return table;
}

function rulesNumber(rules = 'strict') {
  requireString(rules, 'rules');
  if (!Object.hasOwn(RULES, rules)) {
    throw new RangeError(`rules must be 'strict' or 'menu', not '${rules}'`);
  }
  return RULES[rules];
}

// The day of judging: a Date (its local day), 'YYYY-MM-DD', or the local date today.
// The local day is read from the clock once until the next local midnight.
const localDay = { day: null, until: 0 };

function dayOf(today) {
  if (today === undefined || today === null) {
    const now = Date.now();
    if (now >= localDay.until) {
      const date = new Date(now);
      localDay.day = [date.getFullYear(), date.getMonth() + 1, date.getDate()];
      localDay.until = new Date(date.getFullYear(), date.getMonth(), date.getDate() + 1).getTime();
    }
    return localDay.day;
  }
  if (today instanceof Date) {
    if (Number.isNaN(today.getTime())) throw new RangeError('today is an invalid Date');
    return [today.getFullYear(), today.getMonth() + 1, today.getDate()];
  }
  if (typeof today !== 'string') {
    throw new TypeError(`today must be a Date or a 'YYYY-MM-DD' string, not ${describe(today)}`);
  }
  const parts = /^(\d{4})-(\d{2})-(\d{2})$/.exec(today);
  if (parts === null) throw new RangeError(`today must be 'YYYY-MM-DD', not '${today}'`);
  return [Number(parts[1]), Number(parts[2]), Number(parts[3])];
}

const encoder = new TextEncoder();

// Runs `use` with a NUL-terminated copy of `text` in the WebAssembly memory.
function withText(text, use) {
  const size = wasm.lengthBytesUTF8(text) + 1;
  const pointer = wasm._malloc(size);
  try {
    wasm.stringToUTF8(text, pointer, size);
    return use(pointer, size - 1);
  } finally {
    wasm._free(pointer);
  }
}

// Writes the UTF-8 bytes of `texts[from..to)` (strings, as maxBytes found) one
// after the other at `bytes`, and where each one ends at `ends` (32-bit). An
// ASCII text, which is what numbers nearly always are, is copied code by code:
// cheaper than the encoder's call for 18 characters.
function writeTexts(texts, from, to, bytes, ends) {
  const heap = wasm.HEAPU8;
  const endsOf = wasm.HEAPU32.subarray(ends >> 2, (ends >> 2) + (to - from));
  let at = bytes;
  for (let i = from; i < to; ++i) {
    const text = texts[i];
    const length = text.length;
    let k = 0;
    for (; k < length; ++k) {
      const c = text.charCodeAt(k);
      if (c > 0x7f) break;
      heap[at + k] = c;
    }
    at += k === length ? length : encoder.encodeInto(text, heap.subarray(at)).written;
    endsOf[i - from] = at - bytes;
  }
}

// The byte size that the UTF-8 texts of `texts[from..to)` may take at most.
function maxBytes(texts, from, to, name) {
  let size = 0;
  for (let i = from; i < to; ++i) {
    const text = texts[i];
    if (typeof text !== 'string') {
      throw new TypeError(`${name}[${i}] must be a string, not ${describe(text)}`);
    }
    size += text.length * 3;
  }
  return size;
}

// Judges `texts` in slices; `take(outPointer, from, to, table)` reads each slice's answers.
// The WebAssembly memory a batch's slice is judged in, kept from call to call and
// grown to the largest slice: one check() then costs no allocation.
const scratch = { pointer: 0, size: 0 };

function scratchOf(size) {
  if (size > scratch.size) {
    wasm._free(scratch.pointer);
    scratch.pointer = wasm._malloc(size);
    scratch.size = size;
  }
  return scratch.pointer;
}

function judgeBatch(texts, options, validOnly, take) {
  if (typeof texts === 'string' || texts === null || typeof texts !== 'object' ||
      typeof texts.length !== 'number') {
    throw new TypeError(`texts must be an array of strings, not ${describe(texts)}`);
  }
  const { table, rules, day } = judging(options);
  for (let from = 0; from < texts.length || from === 0; from += SLICE) {
    const to = Math.min(texts.length, from + SLICE);
    const count = to - from;
    // The answers first, then the ends, then the texts: each part 4-byte aligned.
    const outSize = (validOnly ? count + 3 : count * SLOTS * 4) & ~3;
    const textSize = maxBytes(texts, from, to, 'texts');
    const out = scratchOf(outSize + count * 4 + textSize + 4);
    const ends = out + outSize;
    const bytes = ends + count * 4;
    writeTexts(texts, from, to, bytes, ends);
    const judged = wasm._cnid_js_judge(table.pointer, bytes, ends, count, rules, day[0], day[1],
                                       day[2], validOnly ? 1 : 0, out);
    if (judged < 0) throw new RangeError(`today: ${lastError()}`);
    take(out, from, to, table);
    if (to >= texts.length) break;
  }
  return table;
}

function judging(options) {
  const { regions, permits, rules, today } = requireOptions(options);
  return {
    table: tableFor(regions, permits),
    rules: rulesNumber(rules),
    day: dayOf(today),
  };
}

// What the verdicts say of each region code judged so far: its name and years in
// force, which cross from the WebAssembly memory once, not once a verdict.
const yearsPointer = wasm._malloc(8);

function regionFacts(table, code) {
  let facts = table.regions.get(code);
  if (facts === undefined) {
    const listed = wasm._cnid_js_region_years(table.pointer, code, yearsPointer) === 1;
    const [first, last] = wasm.HEAP32.subarray(yearsPointer >> 2, (yearsPointer >> 2) + 2);
    const current = listed ? last === table.latest : null;
    facts = {
      code: String(code).padStart(6, '0'),
      name: wasm.UTF8ToString(wasm._cnid_region_name(table.pointer, code)),
      inForce: listed ? [first, last] : null,
      current,
      status: current === false ? `abolished ${first}-${last}` : null,
    };
    table.regions.set(code, facts);
  }
  return facts;
}

const findingTexts = new Map();

function findingOf(code) {
  let finding = findingTexts.get(code);
  if (finding === undefined) {
    finding = Object.freeze({
      code,
      text: wasm.UTF8ToString(wasm._cnid_finding_text(code, 0)),
      text_en: wasm.UTF8ToString(wasm._cnid_finding_text(code, 1)),
    });
    findingTexts.set(code, finding);
  }
  return finding;
}

// The verdict of the flat slots at `base` of HEAP32, with the names and values of
// `cnid check --format jsonl`.
function verdictAt(table, base) {
  const heap = wasm.HEAP32;
  const valid = heap[base + AT.valid] === 1;
  const errors = [];
  for (let i = 0; i < heap[base + AT.findingCount]; ++i) {
    errors.push(findingOf(heap[base + AT.firstFinding + i]));
  }
  const expected = heap[base + AT.expectedCheck];
  const verdict = {
    valid,
    errors,
    expected_check: expected === 0 ? null : String.fromCharCode(expected),
    region_code: null,
    region: null,
    in_force: null,
    current: null,
    birth_date: null,
    sex: null,
    age: null,
    same_birthday: null,
    region_status: null,
  };
  if (!valid) return verdict;
  const region = regionFacts(table, heap[base + AT.regionCode]);
  const month = heap[base + AT.birthMonth];
  const day = heap[base + AT.birthDay];
  verdict.region_code = region.code;
  verdict.region = region.name;
  verdict.in_force = region.inForce && [...region.inForce];
  verdict.current = region.current;
  // Birth years lie from 1840: four digits.
  verdict.birth_date = `${heap[base + AT.birthYear]}-${month < 10 ? '0' : ''}${month}-${day < 10 ? '0' : ''}${day}`;
  verdict.sex = String.fromCharCode(heap[base + AT.sex]);
  // The menu's rules pass a birth date after today, which has no age yet.
  verdict.age = heap[base + AT.age] < 0 ? null : heap[base + AT.age];
  verdict.same_birthday = heap[base + AT.sameBirthday];
  verdict.region_status = region.status;
  return verdict;
}

/**
 * Judges one number by every rule: the verdict, with the fields of
 * `cnid check --format jsonl`.
 */
export function check(text, options) {
  requireString(text, 'text');
  let verdict;
  judgeBatch([text], options, false, (out, from, to, table) => {
    verdict = verdictAt(table, out >> 2);
  });
  return verdict;
}

/** Whether no rule fails. */
export function isValid(text, options) {
  requireString(text, 'text');
  let valid = false;
  judgeBatch([text], options, true, (out) => {
    valid = wasm.HEAPU8[out] === 1;
  });
  return valid;
}

/** Judges an array of texts in one call: a Uint8Array, 1 for a valid number. */
export function checkMany(texts, options) {
  const valid = new Uint8Array(texts?.length ?? 0);
  judgeBatch(texts, options, true, (out, from, to) => {
    valid.set(wasm.HEAPU8.subarray(out, out + (to - from)), from);
  });
  return valid;
}

/**
 * Judges an array of texts into columns, one per field of the verdict, each as
 * long as the array: `valid` a Uint8Array, the others arrays (null where a fact
 * is absent).
 */
export function checkColumns(texts, options) {
  const columns = { valid: new Uint8Array(texts?.length ?? 0) };
  for (const field of FACT_FIELDS) columns[field] = [];
  judgeBatch(texts, options, false, (out, from, to, table) => {
    for (let i = from; i < to; ++i) {
      const verdict = verdictAt(table, (out >> 2) + (i - from) * SLOTS);
      columns.valid[i] = verdict.valid ? 1 : 0;
      for (const field of FACT_FIELDS) columns[field].push(verdict[field]);
    }
  });
  return columns;
}

function converted(table, use) {
  const out = wasm._malloc(20);
  try {
    const result = use(out);
    if (result < 0) throw new RangeError(lastError());
    return result === 1 ? wasm.UTF8ToString(out) : null;
  } finally {
    wasm._free(out);
  }
}

/**
 * The 18-character form of a 15-digit number, its two-digit birth year put in
 * `century` (18, 19 or 20; null: the years up to this one's in this century, the
 * later ones in the last); null when refused (check() says why).
 */
export function to18(text, options) {
  requireString(text, 'text');
  const { century = 19, regions, permits } = requireOptions(options);
  if (century !== null && typeof century !== 'number') {
    throw new TypeError(`century must be a number or null, not ${describe(century)}`);
  }
  if (century !== null && !CENTURIES.includes(century)) {
    throw new RangeError(`century must be 18, 19, 20 or null, not ${century}`);
  }
  const table = tableFor(regions, permits);
  return withText(text, (pointer, length) => converted(table, (out) =>
    wasm._cnid_to18(table.pointer, pointer, length, century ?? 0, out, 0)));
}

/** The 15-digit form of a valid 18-character number; null when it is not valid. */
export function to15(text, options) {
  requireString(text, 'text');
  const { rules, regions, permits } = requireOptions(options);
  const table = tableFor(regions, permits);
  const chosen = rulesNumber(rules);
  return withText(text, (pointer, length) => converted(table, (out) =>
    wasm._cnid_to15(table.pointer, pointer, length, chosen, out, 0)));
}

// An optional text option of generate(): undefined/null, or a string (a number is
// taken as its digits, as a year of `born`).
function optionText(value, name) {
  if (value === undefined || value === null) return null;
  if (typeof value === 'number' && Number.isInteger(value)) return String(value);
  return requireString(value, name);
}

/**
 * Numbers as `cnid generate` makes them: the same numbers for the same seed.
 * Options: seed (0 to 4294967295), region (a 2-, 4- or 6-digit prefix), born
 * ('FROM..TO' of years or dates), age ('A..B'), sex ('f' or 'm'), unique,
 * invalid (kinds of numbers that fail on purpose, joined by commas or an
 * array), regions and permits.
 */
export function generate(count, options) {
  if (typeof count !== 'number' || !Number.isInteger(count)) {
    throw new TypeError(`count must be an integer, not ${describe(count)}`);
  }
  if (count < 0 || count > 0xffffffff) throw new RangeError('count must lie from 0 to 4294967295');
  const { seed, region, born, age, sex, unique = false, invalid, regions, permits } =
    requireOptions(options);
  if (seed !== undefined && seed !== null) {
    if (typeof seed !== 'number' || !Number.isInteger(seed)) {
      throw new TypeError(`seed must be an integer, not ${describe(seed)}`);
    }
    if (seed < 0 || seed > 0xffffffff) throw new RangeError('seed must lie from 0 to 4294967295');
  }
  requireBoolean(unique, 'unique');
  const sexText = optionText(sex, 'sex');
  if (sexText !== null && sexText !== 'f' && sexText !== 'm') {
    throw new RangeError(`sex must be 'f' or 'm', not '${sexText}'`);
  }
  const kinds = Array.isArray(invalid)
    ? invalid.map((kind, i) => requireString(kind, `invalid[${i}]`)).join(',')
    : optionText(invalid, 'invalid');
  const texts = [optionText(region, 'region'), optionText(born, 'born'), optionText(age, 'age'),
    sexText, kinds];
  const table = tableFor(regions, permits);
  const pointers = texts.map((text) => (text === null ? 0 : copyText(text)));
  try {
    const generator = wasm._cnid_js_generator_open(
      table.pointer, seed === undefined || seed === null ? 0 : 1, seed ?? 0, pointers[0],
      pointers[1], pointers[2], pointers[3], unique ? 1 : 0, pointers[4]);
    if (generator === 0) throw new RangeError(lastError());
    try {
      return drawNumbers(generator, count);
    } finally {
      wasm._cnid_generator_close(generator);
    }
  } finally {
    for (const pointer of pointers) wasm._free(pointer);
  }
}

// A NUL-terminated copy of `text` in the WebAssembly memory, freed by the caller.
function copyText(text) {
  const size = wasm.lengthBytesUTF8(text) + 1;
  const pointer = wasm._malloc(size);
  wasm.stringToUTF8(text, pointer, size);
  return pointer;
}

function drawNumbers(generator, count) {
  const numbers = new Array(count);
  const decoder = new TextDecoder();
  const out = wasm._malloc(Math.max(1, Math.min(count, SLICE)) * 19);
  try {
    for (let from = 0; from < count; from += SLICE) {
      const wanted = Math.min(SLICE, count - from);
      const drawn = wasm._cnid_js_generate(generator, wanted, out);
      const heap = wasm.HEAPU8;
      for (let i = 0; i < drawn; ++i) {
        const start = out + i * 19;
        let end = start;
        while (heap[end] !== 0) ++end;
        numbers[from + i] = decoder.decode(heap.subarray(start, end));
      }
      if (drawn < wanted) {
        throw new RangeError(`the filters admit only ${from + drawn} distinct numbers, ` +
                             `fewer than ${count}`);
      }
    }
  } finally {
    wasm._free(out);
  }
  return numbers;
}

/**
 * The region codes of the editions ('all', 'all-history', '2011' or a year), in
 * code order, as `cnid regions` lists them.
 */
export function regions(editions = 'all', options) {
  const { permits = false } = requireOptions(options);
  const table = tableFor(editions, permits);
  const count = wasm._cnid_region_count(table.pointer);
  const rows = new Array(count);
  const fields = wasm._malloc(16);
  try {
    for (let i = 0; i < count; ++i) {
      const name = wasm.UTF8ToString(wasm._cnid_js_region_at(table.pointer, i, fields));
      const [code, level, first, last] = wasm.HEAP32.subarray(fields >> 2, (fields >> 2) + 4);
      rows[i] = {
        region_code: String(code).padStart(6, '0'),
        region: name,
        level: LEVELS[level - 1],
        first_year: first,
        last_year: last,
        status: last === table.latest ? 'current' : 'abolished',
      };
    }
  } finally {
    wasm._free(fields);
  }
  return rows;
}
