#!/usr/bin/env node
// The speed of the npm package cnid in Node: start-up (the import, which
// instantiates the WebAssembly, and the first table), checkMany per number beside
// npm's idcard.verify on the same million numbers, and one check() or isValid()
// call per number beside checkMany. Not a test: it prints figures.
//
//   node bench/js_speed.mjs BUILD
//
// BUILD is the test build (BUILD/lib/js/package holds the package); idcard is
// installed from npm into BUILD/bench-js, only to be timed.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';

const build = resolve(process.argv[2] ?? 'build-test');
const benchFolder = join(build, 'bench-js');
if (!existsSync(join(benchFolder, 'node_modules', 'idcard'))) {
  mkdirSync(benchFolder, { recursive: true });
  execFileSync('npm', ['install', '--no-audit', '--no-fund', '--prefix', benchFolder, 'idcard'],
    { stdio: 'inherit' });
}
const idcard = createRequire(join(benchFolder, 'package.json'))('idcard');

let started = performance.now();
const cnid = await import(join(build, 'lib/js/package/index.js'));
const importMs = performance.now() - started;
started = performance.now();
cnid.isValid('11010519491231002X');
const firstTableMs = performance.now() - started;

const COUNT = 1_000_000;
// A million numbers, one in ten spoilt, all upper-case: what a web form sends.
const numbers = [
  ...cnid.generate(COUNT * 0.9, { seed: 1 }),
  ...cnid.generate(COUNT * 0.1, { seed: 2, invalid: 'check,date,region' }),
];

// The best of `rounds` runs of `run`, in nanoseconds per number.
function best(rounds, count, run) {
  let fastest = Infinity;
  for (let round = 0; round < rounds; ++round) {
    const begin = process.hrtime.bigint();
    run();
    fastest = Math.min(fastest, Number(process.hrtime.bigint() - begin));
  }
  return fastest / count;
}

let sink = 0;
const many = best(5, COUNT, () => { sink += cnid.checkMany(numbers)[7]; });
const theirs = best(5, COUNT, () => {
  for (const number of numbers) sink += idcard.verify(number) ? 1 : 0;
});
const SINGLE = 200_000;
const single = numbers.slice(0, SINGLE);
const one = best(3, SINGLE, () => { for (const number of single) sink += cnid.check(number).valid; });
const oneValid = best(3, SINGLE, () => { for (const number of single) sink += cnid.isValid(number); });
const columns = best(3, SINGLE, () => { sink += cnid.checkColumns(single).valid[0]; });

const agree = numbers.filter((number, i) => (idcard.verify(number) ? 1 : 0) ===
  cnid.checkMany([number])[0]).length;
console.log(`start-up: import ${importMs.toFixed(1)} ms, first table ${firstTableMs.toFixed(1)} ms`);
console.log(`checkMany            ${many.toFixed(1)} ns a number (1,000,000 numbers, best of 5)`);
console.log(`idcard.verify        ${theirs.toFixed(1)} ns a number (the same numbers): ` +
  `checkMany ${(theirs / many).toFixed(1)}x faster`);
console.log(`check, one a call    ${one.toFixed(1)} ns a number: ${(one / many).toFixed(1)}x checkMany's`);
console.log(`isValid, one a call  ${oneValid.toFixed(1)} ns a number: ${(oneValid / many).toFixed(1)}x checkMany's`);
console.log(`checkColumns         ${columns.toFixed(1)} ns a number`);
console.log(`idcard and cnid agree on ${agree} of ${COUNT} numbers (${sink > 0 ? 'ran' : ''})`);
