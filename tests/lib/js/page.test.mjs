// The offline page in headless Chromium, opened from file:// at a phone's width:
// a valid number shows the holder report, an invalid one its numbered findings,
// the converter, the generator and the column box answer as the package does,
// and the page makes no request beyond its own file. Chromium is driven over
// its DevTools pipe (--remote-debugging-pipe) by the small client below; a
// screenshot is kept beside the page in the build.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

const cnid = await import(join(process.env.CNID_JS_PACKAGE, 'index.js'));
const PAGE = process.env.CNID_JS_PAGE;
const SCREENSHOT = process.env.CNID_JS_SCREENSHOT;
const PHONE = { width: 390, height: 844 };

/** Chromium with a DevTools connection over fds 3 (commands) and 4 (replies). */
class Browser {
  constructor() {
    this.profile = mkdtempSync(join(tmpdir(), 'cnid-chromium-'));
    this.process = spawn(process.env.CHROMIUM ?? 'chromium', [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-default-apps', '--remote-debugging-pipe', `--user-data-dir=${this.profile}`,
      'about:blank',
    ], { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffered = '';
    this.process.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        this.dispatch(message);
      }
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const { resolve, reject } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(`${message.error.message} (${message.error.code})`));
      else resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) });
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.process.stdio[3].write(`${message}\0`);
    });
  }

  /** The first event `method` of the session for which `accept` holds. */
  waitFor(method, accept = () => true) {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.method === method && accept(message.params)) {
          this.listeners.splice(this.listeners.indexOf(listener), 1);
          resolve(message.params);
        }
      };
      this.listeners.push(listener);
    });
  }

  async close() {
    const exited = new Promise((resolve) => this.process.once('exit', resolve));
    await this.send('Browser.close').catch(() => this.process.kill());
    await exited;
    rmSync(this.profile, { recursive: true, force: true });
  }
}

let browser;
let session;
const requests = [];
const complaints = [];

// The value of `expression` in the page (awaited when it is a promise).
async function evaluate(expression) {
  const { result, exceptionDetails } = await browser.send('Runtime.evaluate',
    { expression, awaitPromise: true, returnByValue: true }, session);
  if (exceptionDetails) throw new Error(`in the page: ${exceptionDetails.exception?.description}`);
  return result.value;
}

// Types `text` into the field `id` as a person would: focus, clear, the keys' text.
async function type(id, text) {
  await evaluate(`(() => { const f = document.getElementById('${id}'); f.focus(); f.select(); })()`);
  await browser.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Backspace', code: 'Backspace',
    windowsVirtualKeyCode: 8 }, session);
  await browser.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Backspace', code: 'Backspace',
    windowsVirtualKeyCode: 8 }, session);
  await browser.send('Input.insertText', { text }, session);
}

const click = (id) => evaluate(`document.getElementById('${id}').click()`);
const textOf = (id) => evaluate(`document.getElementById('${id}').innerText`);

before(async () => {
  browser = new Browser();
  const { targetInfos } = await browser.send('Target.getTargets');
  const page = targetInfos.find((target) => target.type === 'page');
  ({ sessionId: session } = await browser.send('Target.attachToTarget',
    { targetId: page.targetId, flatten: true }));
  browser.listeners.push((message) => {
    if (message.sessionId !== session) return;
    if (message.method === 'Network.requestWillBeSent') requests.push(message.params.request.url);
    if (message.method === 'Log.entryAdded') complaints.push(message.params.entry.text);
    if (message.method === 'Runtime.exceptionThrown') {
      complaints.push(message.params.exceptionDetails.exception?.description);
    }
  });
  for (const domain of ['Network', 'Page', 'Runtime', 'Log']) {
    await browser.send(`${domain}.enable`, {}, session);
  }
  await browser.send('Emulation.setDeviceMetricsOverride',
    { ...PHONE, deviceScaleFactor: 2, mobile: true }, session);
  const loaded = browser.waitFor('Page.loadEventFired');
  await browser.send('Page.navigate', { url: pathToFileURL(PAGE).href }, session);
  await loaded;
  // The page's module waits for the WebAssembly before it marks itself ready.
  // A script the page's policy refuses never gets there: the wait gives up.
  await evaluate(`new Promise((resolve, reject) => { const until = Date.now() + 30000;
    const ready = () => (document.body.dataset.ready ? resolve()
      : Date.now() > until ? reject(new Error('the page never got ready'))
      : setTimeout(ready, 20));
    ready(); })`);
});

after(async () => {
  await browser?.close();
});

test('a valid number shows the holder report', async () => {
  await type('number', '11010519491231002X');
  const verdict = await textOf('verdict');
  const expected = cnid.check('11010519491231002X');
  assert.match(verdict, /有效 · valid/);
  for (const fact of [expected.region, expected.birth_date, '女 female', String(expected.age),
    `≥ ${expected.same_birthday}`]) {
    assert.ok(verdict.includes(fact), `the report lacks ${fact}:\n${verdict}`);
  }
});

test('an invalid number shows its numbered findings in Chinese and English', async () => {
  await type('number', '110105194913321231');
  const verdict = await textOf('verdict');
  const { errors } = cnid.check('110105194913321231');
  assert.deepEqual(errors.map((e) => e.code), [9, 12]);  // month 13, day 32
  assert.match(verdict, /无效 · invalid: 2/);
  for (const finding of errors) {
    assert.ok(verdict.includes(finding.text), `lacks ${finding.text}`);
    assert.ok(verdict.includes(`${finding.code}. ${finding.text_en}`), `lacks ${finding.text_en}`);
  }
  const numbers = await evaluate(`[...document.querySelectorAll('#verdict li')].map((li) => li.value)`);
  assert.deepEqual(numbers, [9, 12]);
  // The report of the valid number before is gone.
  assert.doesNotMatch(verdict, /有效 · valid/);
});

test('the converter, the generator and the column box answer as the package does', async () => {
  await type('convert-input', '110105491231002');
  await click('to18');
  assert.equal(await textOf('converted'), '11010519491231002X');
  await type('convert-input', '11010519491231002X');
  await click('to15');
  assert.equal(await textOf('converted'), '110105491231002');

  await type('gen-count', '5');
  await type('gen-seed', '7');
  await type('gen-region', '4201');
  await click('generate');
  const generated = (await textOf('generated')).split('\n');
  assert.deepEqual(generated, cnid.generate(5, { seed: 7, region: '4201' }));
  assert.equal(await evaluate(`document.getElementById('download').hidden`), false);
  assert.match(await evaluate(`document.getElementById('download').href`), /^blob:/);

  const column = ['11010519491231002X', '110105194912311234', '1101'];
  await type('column', column.join('\n'));
  await click('check-column');
  assert.match(await textOf('column-totals'), /^3 个 · numbers: 1 有效 valid, 2 无效 invalid/);
  const cells = await evaluate(`[...document.querySelectorAll('#column-results tr')]
    .map((row) => row.cells[2].textContent)`);
  const verdicts = column.map((text) => cnid.check(text));
  assert.deepEqual(cells, [verdicts[0].region, '7', verdicts[2].errors.map((e) => e.code).join(',')]);
  assert.ok(verdicts[2].errors.length > 1);
});

test('the page fits a phone, keeps a screenshot, and asks no other origin for anything', async () => {
  await type('number', '110105194913321231');
  assert.ok(await evaluate('document.documentElement.scrollWidth') <= PHONE.width,
    'the page is wider than the phone');
  const { data } = await browser.send('Page.captureScreenshot',
    { format: 'png', captureBeyondViewport: true }, session);
  writeFileSync(SCREENSHOT, Buffer.from(data, 'base64'));
  // The page's own file, and the WebAssembly inline in it, fetched as a data: URL.
  const page = pathToFileURL(PAGE).href;
  assert.equal(requests[0], page);
  assert.deepEqual(requests.filter((url) => url !== page && !url.startsWith('data:')), []);
  assert.deepEqual(complaints, []);
});
