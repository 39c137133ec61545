// The gallery in a real browser: Debian's Chromium, headless, driven by
// playwright-core (no browser of its own).  A gallery is built for a few
// families; the pages must load without a console error, every preview and
// still must decode, the search and the family filter must show exactly the
// codes `duvivu list` gives for the same words, and a copy button must hand
// over a command that renders its code.
//   node gallery_test.js DUVIVU WORKDIR
// Exit 0 on success, 77 when no Chromium is installed, 1 on a failure.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const [duvivuArg, workArg] = process.argv.slice(2);
if (!duvivuArg || !workArg) {
  console.error('usage: node gallery_test.js DUVIVU WORKDIR');
  process.exit(2);
}
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
if (!fs.existsSync(chromiumPath)) {
  console.log(`SKIP: no Chromium at ${chromiumPath} (apt-get install chromium, or set CHROMIUM)`);
  process.exit(77);
}
let chromium;
try {
  ({ chromium } = require('playwright-core'));
} catch (e) {
  console.error('playwright-core is not installed: run tools/install-deps.sh (npm ci in tests/browser)');
  process.exit(1);
}

const duvivu = path.resolve(duvivuArg);
const families = ['plain', 'radial_sweeps', 'iris', 'peels'];
const work = path.resolve(workArg);
const site = path.join(work, 'site');
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

function tool(args, options = {}) {
  return execFileSync(duvivu, args, { encoding: 'utf8', maxBuffer: 64 << 20, ...options });
}
// The codes `duvivu list` gives for these families and words.
function listed(words = []) {
  const args = ['list', '--json'];
  if (words.length) args.push('--search', ...words);
  const doc = JSON.parse(tool(args));
  return doc.effects.filter((e) => families.includes(e.family)).map((e) => String(e.code));
}

let failures = 0;
function check(ok, what) {
  if (ok) {
    console.log(`ok   ${what}`);
  } else {
    console.log(`FAIL ${what}`);
    ++failures;
  }
}
function same(got, want, what) {
  const ok = JSON.stringify(got) === JSON.stringify(want);
  check(ok, ok ? what : `${what}: got ${got.length} [${got.slice(0, 8)}...], want ${want.length} [${want.slice(0, 8)}...]`);
}

// Every image of the page decoded: scrolled through so the lazy ones load.
async function allImagesDecode(page, what) {
  const count = await page.locator('img').count();
  const height = await page.evaluate(() => document.documentElement.scrollHeight);
  for (let y = 0; y < height; y += 600) {
    await page.evaluate((top) => window.scrollTo(0, top), y);
    await page.waitForTimeout(30);
  }
  await page.waitForFunction(
    () => Array.from(document.images).filter((i) => i.offsetParent !== null).every((i) => i.complete),
    null, { timeout: 30000 });
  const broken = await page.evaluate(() =>
    Array.from(document.images).filter((i) => i.offsetParent !== null && !(i.naturalWidth > 0)).map((i) => i.src));
  check(count > 0 && broken.length === 0, `${what}: ${count} images decode${broken.length ? `, broken: ${broken.slice(0, 5)}` : ''}`);
  await page.evaluate(() => window.scrollTo(0, 0));
}

async function visibleCodes(page) {
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('.tile')).filter((t) => !t.hidden && t.offsetParent !== null)
      .map((t) => t.dataset.code));
}

async function main() {
  const args = ['gallery', site, '-q', '--frames', '12'];
  for (const f of families) args.push('--family', f);
  tool(args);

  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true });
  const errors = [];
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    await context.grantPermissions(['clipboard-read', 'clipboard-write']).catch(() => {});
    const page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
    page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()}`));

    // The first page: the tiles in view decode before anything is scrolled.
    await page.goto(pathToFileURL(path.join(site, 'index.html')).href, { waitUntil: 'load' });
    await page.waitForFunction(() => {
      const inView = Array.from(document.images).filter((i) => i.getBoundingClientRect().top < innerHeight);
      return inView.length > 0 && inView.every((i) => i.complete && i.naturalWidth > 0);
    }, null, { timeout: 30000 });
    check(true, 'the previews in view decode');
    const lazy = await page.evaluate(() => Array.from(document.images).every((i) => i.loading === 'lazy'));
    check(lazy, 'every preview is lazy-loaded');
    same(await visibleCodes(page), listed(), 'the page holds every listed code of the families');
    await allImagesDecode(page, 'transitions');

    // The search box, as `duvivu list --search` reads the words.
    for (const words of [['1500'], ['ellipse', 'closing'], ['counterclockwise', 'two'], ['quarters', 'bottom-left'],
      ['nothing']]) {
      await page.fill('#search', words.join(' '));
      same(await visibleCodes(page), listed(words), `search "${words.join(' ')}"`);
    }
    await page.fill('#search', 'no such words at all');
    check(await page.isVisible('#none'), 'a search without matches says so');

    // The family filter, alone and with the search.
    await page.fill('#search', '');
    await page.selectOption('#family', 'iris');
    const iris = listed().filter((c) => c.startsWith('15') || c.startsWith('16'));
    same(await visibleCodes(page), iris, 'family filter iris');
    const sections = await page.evaluate(() =>
      Array.from(document.querySelectorAll('section.family')).filter((s) => !s.hidden).map((s) => s.dataset.family));
    same(sections, ['iris'], 'only the iris section shows');
    await page.fill('#search', 'rolls');
    same(await visibleCodes(page), listed(['rolls']).filter((c) => iris.includes(c)), 'family iris and search "rolls"');
    check((await page.textContent('#count')).startsWith(String(listed(['rolls']).filter((c) => iris.includes(c)).length)),
      'the count follows the filters');

    // The copy button: the command on the clipboard (where the browser lets
    // the test read it) and in the page's field; the command renders the code.
    await page.fill('#search', '15001');
    await page.click('#e15001 button.copy');
    await page.waitForFunction(() => document.getElementById('copied').value !== '');
    const command = await page.evaluate(() => document.getElementById('copied').value);
    check(command === 'duvivu render --effect 15001 -o 15001.webp', `the copy button gives "${command}"`);
    const clip = await page.evaluate(() => navigator.clipboard.readText().catch((e) => `unreadable: ${e.message}`));
    check(clip === command, `the clipboard holds "${clip}"`);
    const parts = command.split(' ');
    check(parts[0] === 'duvivu', 'the command runs duvivu');
    tool([...parts.slice(1), '--size', '64x36', '--duration', '0.2'], { cwd: work });
    check(fs.statSync(path.join(work, '15001.webp')).size > 0, 'the copied command renders 15001.webp');

    // Far down the page the copied command stays in view.
    await page.fill('#search', '');
    await page.selectOption('#family', '');
    const last = page.locator('.tile').last();
    await last.scrollIntoViewIfNeeded();
    await last.locator('button.copy').click();
    const lastCode = await last.getAttribute('data-code');
    const field = await page.evaluate(() => {
      const r = document.getElementById('copied').getBoundingClientRect();
      return { value: document.getElementById('copied').value, top: r.top, bottom: r.bottom, height: innerHeight };
    });
    check(field.value === `duvivu render --effect ${lastCode} -o ${lastCode}.webp` && field.top >= 0 &&
      field.bottom <= field.height, `the last tile's command (${lastCode}) shows in view`);

    // A screenshot of the page as a user sees it, for the log.
    await page.fill('#search', '');
    await page.selectOption('#family', '');
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.waitForTimeout(200);
    const shot = path.join(work, 'gallery.png');
    await page.screenshot({ path: shot });
    console.log(`screenshot: ${shot}`);

    // The pages of stills.
    for (const [file, want] of [['gradients.html', 36], ['fills.html', 7], ['text.html', 12], ['shapes.html', 80]]) {
      await page.goto(pathToFileURL(path.join(site, file)).href, { waitUntil: 'load' });
      check((await page.locator('.tile').count()) === want, `${file}: ${want} tiles`);
      await allImagesDecode(page, file);
      await page.click('.tile button.copy');
      const c = await page.evaluate(() => document.getElementById('copied').value);
      check(c.startsWith('duvivu '), `${file}: the copy button gives "${c}"`);
    }
    const stillShot = path.join(work, 'shapes.png');
    await page.screenshot({ path: stillShot });
    console.log(`screenshot: ${stillShot}`);
  } finally {
    await browser.close();
  }
  check(errors.length === 0, `no console errors${errors.length ? `: ${errors.join('; ')}` : ''}`);
  if (failures) {
    console.log(`${failures} check(s) failed`);
    process.exit(1);
  }
  console.log('every check passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
