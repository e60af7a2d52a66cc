// The npm package cnid in Node: the crafted cases of the rules, the shared
// conversions, the arguments it refuses, and agreement with the command line on
// generated numbers and on the region codes.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

const cnid = await import(join(process.env.CNID_JS_PACKAGE, 'index.js'));
const DATA = process.env.CNID_TEST_DATA;
const PROGRAM = process.env.CNID_BINARY;
// The day and the table the crafted verdicts were judged by (see the file's head).
const JUDGED_ON = '2026-12-13';
const VALID = '11010519491231002X';

function rows(name) {
  const lines = readFileSync(join(DATA, name), 'utf8').split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'));
  const header = lines[0].split('\t');
  return lines.slice(1).map((line) => {
    const cells = line.split('\t');
    return Object.fromEntries(header.map((key, i) => [key, cells[i] ?? '']));
  });
}

const unescaped = (text) => text.replace(/\\(\\|0)/g, (_, c) => (c === '0' ? '\0' : '\\'));
const findings = (listed) => (listed === '' ? [] : listed.split(',').map(Number));
const TEXTS = new Map(rows('finding_texts.tsv').map((row) => [Number(row.number), row]));

function run(...args) {
  return execFileSync(PROGRAM, args, { encoding: 'utf8', maxBuffer: 1 << 30 });
}

for (const rules of ['menu', 'strict']) {
  test(`the crafted numbers under the ${rules} rules`, () => {
    const crafted = rows('crafted_verdicts.tsv');
    const texts = crafted.map((row) => unescaped(row.number));
    const options = { regions: '2011', rules, today: JUDGED_ON };
    const valid = cnid.checkMany(texts, options);
    const columns = cnid.checkColumns(texts, options);
    crafted.forEach((row, i) => {
      const verdict = cnid.check(texts[i], options);
      const expected = findings(row[rules]);
      assert.deepEqual(verdict.errors.map((e) => e.code), expected, row.number);
      for (const error of verdict.errors) {
        assert.equal(error.text, TEXTS.get(error.code).zh);
        assert.equal(error.text_en, TEXTS.get(error.code).en);
      }
      assert.equal(verdict.valid, expected.length === 0, row.number);
      assert.equal(cnid.isValid(texts[i], options), verdict.valid, row.number);
      assert.equal(valid[i], verdict.valid ? 1 : 0, row.number);
      assert.deepEqual(columns.errors[i], verdict.errors, row.number);
      assert.equal(columns.region[i], verdict.region, row.number);
      assert.equal(verdict.expected_check ?? '', row.expected_check, row.number);
      if (!verdict.valid) {
        assert.equal(verdict.region_code, null);
        return;
      }
      const facts = [verdict.region_code, verdict.birth_date, verdict.sex, verdict.age,
        verdict.same_birthday].map((fact) => (fact === null ? '' : String(fact)));
      assert.deepEqual(facts, [row.region_code, row.birth_date, row.sex, row.age,
        row.same_birthday], row.number);
    });
  });
}

test('a batch with texts that are not ASCII judges each text whole', () => {
  // Texts of two, three and four bytes a character between valid numbers, with the
  // findings of their characters, one position each (a full-width digit is a
  // character that is not a digit): a text cut at its characters' count instead of its bytes' would be
  // judged on the wrong characters, a misplaced end would spoil its neighbours.
  const cases = [
    [VALID, []],
    ['北京市11010519491231002X', [1, 8, 9, 12, 15]],
    ['１１0105194912310０2X', [1, 5]],
    [VALID, []],
    ['é', [1, 3, 5, 6, 15]],
    ['😀11010519491231002X', [1, 9, 15]],
    ['1101051949123１002X', [3]],
    [VALID, []],
  ];
  const texts = cases.map(([text]) => text);
  const valid = cnid.checkMany(texts);
  const columns = cnid.checkColumns(texts);
  cases.forEach(([text, findings], i) => {
    assert.deepEqual(columns.errors[i].map((e) => e.code), findings, text);
    assert.deepEqual(cnid.check(text).errors.map((e) => e.code), findings, text);
    assert.equal(valid[i], findings.length === 0 ? 1 : 0, text);
  });
});

test('the shared conversions', () => {
  for (const row of rows('conversion_cases.tsv')) {
    if (row.to === '18' && row.rules !== 'strict') continue;  // to18 judges by the strict rules
    const century = row.century === '' ? undefined : Number(row.century);
    const result = row.to === '18'
      ? cnid.to18(row.input, { century })
      : cnid.to15(row.input, { rules: row.rules });
    assert.equal(result ?? '', row.result, `${row.input} to ${row.to}`);
  }
});

test('a day of judging, given, makes the answer the same on every day', () => {
  const born2030 = '110105203001010028';
  assert.deepEqual(cnid.check(born2030, { today: '2029-12-31' }).errors.map((e) => e.code), [16]);
  assert.equal(cnid.check(born2030, { today: '2030-01-01' }).age, 0);
  assert.equal(cnid.check(VALID, { today: new Date(2026, 11, 30) }).age, 76);
  assert.equal(cnid.check(VALID, { today: '2026-12-31' }).age, 77);
  assert.equal(cnid.check(born2030, { rules: 'menu', today: '2026-12-13' }).age, null);
});

test('bad arguments throw a TypeError or a RangeError that names the argument', () => {
  const cases = [
    [() => cnid.check(110105), TypeError, /^text must be a string/],
    [() => cnid.check(VALID, 'strict'), TypeError, /^options must be an object/],
    [() => cnid.check(VALID, { rules: 'lenient' }), RangeError, /^rules must be/],
    [() => cnid.check(VALID, { rules: 'toString' }), RangeError, /^rules must be/],
    [() => cnid.check(VALID, { regions: '1066' }), RangeError, /^regions: /],
    [() => cnid.check(VALID, { regions: 2011 }), TypeError, /^regions must be a string/],
    [() => cnid.check(VALID, { permits: 'yes' }), TypeError, /^permits must be a boolean/],
    [() => cnid.check(VALID, { today: 20261213 }), TypeError, /^today must be a Date/],
    [() => cnid.check(VALID, { today: '13/12/2026' }), RangeError, /^today must be 'YYYY-MM-DD'/],
    [() => cnid.check(VALID, { today: '2026-02-30' }), RangeError, /^today: /],
    [() => cnid.check(VALID, { today: new Date(NaN) }), RangeError, /^today is an invalid Date/],
    [() => cnid.checkMany(VALID), TypeError, /^texts must be an array/],
    [() => cnid.checkMany([VALID, 7]), TypeError, /^texts\[1\] must be a string/],
    [() => cnid.to18('110105491231002', { century: 21 }), RangeError, /^century must be/],
    [() => cnid.to18('110105491231002', { century: '19' }), TypeError, /^century must be/],
    [() => cnid.to15(VALID, { rules: 'loose' }), RangeError, /^rules must be/],
    [() => cnid.generate(-1), RangeError, /^count must lie/],
    [() => cnid.generate(1.5), TypeError, /^count must be an integer/],
    [() => cnid.generate(1, { seed: 2 ** 32 }), RangeError, /^seed must lie/],
    [() => cnid.generate(1, { seed: '7' }), TypeError, /^seed must be an integer/],
    [() => cnid.generate(1, { sex: 'x' }), RangeError, /^sex must be 'f' or 'm'/],
    [() => cnid.generate(1, { unique: 1 }), TypeError, /^unique must be a boolean/],
    [() => cnid.generate(1, { invalid: ['check', 3] }), TypeError, /^invalid\[1\] must be/],
    [() => cnid.generate(1, { born: '1990..1980' }), RangeError, /^born '1990..1980'/],
    [() => cnid.generate(1, { region: '99' }), RangeError, /region/],
    [() => cnid.generate(1, { invalid: 'nope' }), RangeError, /^invalid: /],
    [() => cnid.generate(2000, { seed: 1, region: '110105', born: '2000-01-01..2000-01-01',
      sex: 'f', unique: true }), RangeError, /^the filters admit only 499 distinct numbers/],
    [() => cnid.regions('1066'), RangeError, /^regions: /],
  ];
  for (const [call, kind, message] of cases) {
    assert.throws(call, (error) => error instanceof kind && message.test(error.message),
      `${call} should throw ${kind.name} ${message}`);
  }
});

test('generate gives the numbers of cnid generate for the same seed and options', () => {
  const options = { seed: 7, region: '4201', born: '1990..1999', sex: 'f' };
  const numbers = cnid.generate(20, options);
  assert.deepEqual(numbers, run('generate', '-n', '20', '--seed', '7', '--region', '4201',
    '--born', '1990..1999', '--sex', 'f').split('\n').filter(Boolean));
  assert.ok(cnid.checkMany(numbers).every((valid) => valid === 1));
  const spoilt = cnid.generate(20, { seed: 7, invalid: ['check', 'date'] });
  assert.deepEqual(spoilt, cnid.generate(20, { seed: 7, invalid: 'check,date' }));
  assert.ok(cnid.checkMany(spoilt).every((valid) => valid === 0));
  assert.equal(new Set(cnid.generate(5000, { seed: 3, region: '110105', unique: true })).size, 5000);
});

test('the region codes are the command line\'s', () => {
  const expected = run('regions', '--regions', 'all-history', '--format', 'jsonl')
    .split('\n').filter(Boolean).map((line) => JSON.parse(line));
  const listed = cnid.regions('all-history');
  assert.equal(listed.length, expected.length);
  listed.forEach((row, i) => assert.deepEqual(row, expected[i]));
  assert.equal(cnid.regions('2011').length, 3503);
});

test('verdicts equal the command line\'s on 100,000 generated numbers', () => {
  const numbers = [
    ...cnid.generate(50000, { seed: 11 }),
    ...cnid.generate(50000, { seed: 12, invalid: 'check,date,region,sequence,length,chars' }),
  ];
  const day = new Date().toDateString();
  const fields = ['region_code', 'region', 'in_force', 'current', 'birth_date', 'sex', 'age',
    'same_birthday', 'region_status'];
  const run = spawnSync(PROGRAM, ['check', '--format', 'jsonl', '--fields',
    ['input', 'valid', 'errors', 'expected_check', ...fields].join(',')], {
    input: numbers.join('\n') + '\n', encoding: 'utf8', maxBuffer: 1 << 30,
  });
  // Exit status 1: some numbers are invalid, as they are meant to be.
  assert.equal(run.status, 1, run.stderr);
  const judged = run.stdout.split('\n').filter(Boolean).map((line) => JSON.parse(line));
  const valid = cnid.checkMany(numbers);
  const columns = cnid.checkColumns(numbers);
  assert.equal(new Date().toDateString(), day, 'the day changed while judging; run again');
  assert.equal(judged.length, numbers.length);
  const seen = new Set();
  numbers.forEach((text, i) => {
    const record = judged[i];
    assert.equal(record.input, text);
    assert.equal(valid[i], record.valid ? 1 : 0, text);
    assert.deepEqual(columns.errors[i].map(({ code, text: zh }) => ({ code, text: zh })),
      record.errors, text);
    // The command line gives the check character only beside finding 7.
    if (record.expected_check !== null) {
      assert.equal(columns.expected_check[i], record.expected_check, text);
    }
    for (const key of fields) {
      assert.deepEqual(columns[key][i], record[key], `${text} ${key}`);
    }
    for (const error of record.errors) seen.add(error.code);
  });
  assert.ok([2, 7, 15].every((code) => seen.has(code)));
  assert.ok(valid.reduce((sum, v) => sum + v, 0) >= 50000);
  const sample = numbers.filter((_, i) => i % 997 === 0);
  for (const text of sample) {
    assert.deepEqual(cnid.check(text), Object.fromEntries(Object.keys(columns).map((key) =>
      [key, key === 'valid' ? columns.valid[numbers.indexOf(text)] === 1
        : columns[key][numbers.indexOf(text)]])), text);
  }
});
