// The hub's pages and panels as a player reaches them, and screenshots of a
// panel on a phone held landscape and on a desktop window.

export const PHONE = { width: 844, height: 390 };
export const DESKTOP = { width: 1280, height: 720 };

// Flips the hub's pages with the arrow until `name` shows.
export async function toPage(d, name) {
  for (let i = 0; i < 3 && !(await d.find(name)); i++) {
    await d.click('rightBtn');
    await d.frames(10);
  }
  if (!(await d.find(name))) throw new Error(`no page of the hub shows "${name}"`);
}

// The same screen at both window sizes; the journey goes on at the desktop size.
export async function shotBoth(d, label) {
  for (const [size, view] of [['phone', PHONE], ['desktop', DESKTOP]]) {
    await d.page.setViewportSize(view);
    await d.frames(8);
    await d.shot(`${label}-${size}`);
  }
}

export async function textOf(d, name) {
  return (await d.find(name))?.text ?? null;
}

// Every active object whose name is `prefix` and a number, in number order.
export async function numbered(d, prefix) {
  const re = new RegExp(`^${prefix}(\\d+)$`);
  return (await d.objects()).filter((o) => o.active && re.test(o.name))
    .sort((a, b) => Number(a.name.match(re)[1]) - Number(b.name.match(re)[1]));
}

// Waits for the next log line matching the pattern after `seen` such lines.
export async function waitLogCount(d, pattern, seen, timeout = 20000) {
  const src = pattern.source;
  await d.page.waitForFunction(([s, n]) => window.gemguard.log().filter((l) => new RegExp(s).test(l)).length > n,
    [src, seen], { timeout, polling: 100 });
}

export async function logCount(d, pattern) {
  return (await d.log()).filter((l) => pattern.test(l)).length;
}

// The open message dialog's text, closed with its button.
export async function readDialog(d) {
  const text = (await d.waitActive('contentText', { timeout: 10000 }).catch(() => null))?.text ?? null;
  await d.click('confirmBtn');
  await d.frames(10);
  return text;
}
