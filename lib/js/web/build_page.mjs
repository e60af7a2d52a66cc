// Composes the offline page: the template with the style, the WebAssembly
// module, the package's API and the page's script all inline, so that the one
// file works from file:// and from any static host, and a Content-Security-Policy
// that admits exactly these inline blocks (by their hashes) and nothing from
// any other origin.
//
//   node build_page.mjs TEMPLATE STYLE WASM_MODULE API PAGE_SCRIPT OUT
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';

const [template, style, wasmModule, api, pageScript, out] = process.argv.slice(2);
const read = (path) => readFileSync(path, 'utf8');

// Each rewrite must happen exactly once: a change of emscripten's output or of
// the API's head fails the build instead of making a page that does not run.
function replaceOnce(text, pattern, replacement, what) {
  const matches = text.match(new RegExp(pattern, 'gm'));
  if (matches === null || matches.length !== 1) {
    throw new Error(`build_page: expected one ${what}, found ${matches?.length ?? 0}`);
  }
  return text.replace(new RegExp(pattern, 'm'), replacement);
}

// One module: the loader's default export becomes the factory the API calls,
// the API's exports become plain declarations in the module's scope.
const loader = replaceOnce(read(wasmModule), /export default (\w+);/.source,
  'const createModule = $1;', "loader's default export");
let library = replaceOnce(read(api), /^import createModule from '\.\/cnid_wasm\.js';$/.source, '',
  "API's import of the loader");
library = library.replace(/^export (function|const) /gm, '$1 ');
const script = `${loader}\n${library}\n${read(pageScript)}`;
const css = read(style);
if (/<\/script/i.test(script) || /<\/style/i.test(css)) {
  throw new Error('build_page: an inline block would end its element early');
}

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const policy = [
  "default-src 'none'",
  `script-src ${hash(script)} 'wasm-unsafe-eval'`,
  `style-src ${hash(css)}`,
  "img-src 'none'",
  // The loader fetches the WebAssembly inline in it as a data: URL: no origin.
  "connect-src data:",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

let page = read(template);
page = replaceOnce(page, '@CSP@', policy, 'policy placeholder');
// Functions as replacements: the script's own text may hold '$' patterns.
page = page.replace('@STYLE@', () => css).replace('@SCRIPT@', () => script);
writeFileSync(out, page);
