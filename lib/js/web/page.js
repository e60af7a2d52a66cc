// The page's own script. The page's build puts it after the package's API
// (lib/js/index.js) in one module, so check(), to18() and the rest are in scope.
const $ = (id) => document.getElementById(id);
const SEX = { f: '女 female', m: '男 male' };

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  Object.assign(node, attributes);
  node.append(...children);
  return node;
}

function tableChoice() {
  return { regions: $('regions').value, permits: $('permits').checked };
}

function showVerdict() {
  const text = $('number').value.trim();
  const out = $('verdict');
  out.replaceChildren();
  if (text === '') return;
  const verdict = check(text, { ...tableChoice(), rules: $('rules').value });
  if (!verdict.valid) {
    out.append(element('p', { className: 'invalid' }, `✗ 无效 · invalid: ${verdict.errors.length} 项`));
    out.append(element('ol', { className: 'findings' }, ...verdict.errors.map((finding) =>
      element('li', { value: finding.code }, finding.text,
        element('span', { className: 'en' }, `${finding.code}. ${finding.text_en}`)))));
    if (verdict.expected_check !== null && verdict.errors.some((f) => f.code === 7)) {
      out.append(element('p', {}, `第18位应为 · character 18 should be: ${verdict.expected_check}`));
    }
    return;
  }
  const facts = [
    ['地区 region', `${verdict.region} (${verdict.region_code})`],
    ['区划 in force', `${verdict.in_force?.join('–') ?? '—'}${verdict.region_status ? ` · ${verdict.region_status}` : ''}`],
    ['出生日期 born', verdict.birth_date],
    ['性别 sex', SEX[verdict.sex]],
    ['年龄 age', verdict.age === null ? '—' : String(verdict.age)],
    ['同生日同性别 same birthday and sex', `≥ ${verdict.same_birthday}`],
  ];
  out.append(element('p', { className: 'valid' }, '✓ 有效 · valid'));
  out.append(element('dl', { className: 'report' },
    ...facts.flatMap(([name, value]) => [element('dt', {}, name), element('dd', {}, value)])));
}

function convert(to) {
  const text = $('convert-input').value.trim();
  const century = $('century').value === '' ? null : Number($('century').value);
  const result = to === 18 ? to18(text, { ...tableChoice(), century })
    : to15(text, { ...tableChoice(), rules: $('rules').value });
  if (result !== null) {
    $('converted').textContent = result;
    return;
  }
  const verdict = check(text, { ...tableChoice(), rules: $('rules').value });
  $('converted').textContent = `✗ ${verdict.errors.map((f) => f.text).join(' ') || '—'}`;
}

function generateNumbers() {
  const value = (id) => $(id).value.trim();
  const options = { ...tableChoice(), unique: $('gen-unique').checked };
  if (value('gen-seed') !== '') options.seed = Number(value('gen-seed'));
  for (const [id, key] of [['gen-region', 'region'], ['gen-born', 'born'], ['gen-sex', 'sex'],
    ['gen-invalid', 'invalid']]) {
    if (value(id) !== '') options[key] = value(id);
  }
  const link = $('download');
  try {
    const numbers = generate(Number(value('gen-count')), options);
    const text = numbers.join('\n') + '\n';
    $('generated').textContent = numbers.slice(0, 1000).join('\n') +
      (numbers.length > 1000 ? `\n… (${numbers.length})` : '');
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.hidden = false;
  } catch (error) {
    $('generated').textContent = `✗ ${error.message}`;
    link.hidden = true;
  }
}

function checkColumn() {
  const texts = $('column').value.split(/\r?\n/).map((line) => line.trim()).filter((line) => line !== '');
  const columns = checkColumns(texts, { ...tableChoice(), rules: $('rules').value });
  const valid = columns.valid.reduce((sum, v) => sum + v, 0);
  $('column-totals').textContent = `${texts.length} 个 · numbers: ${valid} 有效 valid, ${texts.length - valid} 无效 invalid`;
  $('column-results').replaceChildren(...texts.slice(0, 5000).map((text, i) => element('tr', {},
    element('td', {}, text),
    element('td', { className: columns.valid[i] ? 'valid' : 'invalid' }, columns.valid[i] ? '✓' : '✗'),
    element('td', {}, columns.valid[i] ? columns.region[i] : columns.errors[i].map((f) => f.code).join(',')))));
}

$('version').textContent = version;
for (const id of ['number', 'rules', 'regions', 'permits']) $(id).addEventListener('input', showVerdict);
$('to18').addEventListener('click', () => convert(18));
$('to15').addEventListener('click', () => convert(15));
$('generate').addEventListener('click', generateNumbers);
$('check-column').addEventListener('click', checkColumn);
document.body.dataset.ready = 'true';
showVerdict();
