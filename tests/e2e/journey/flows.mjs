// The steps of a player's way through the menus, shared by the journeys.
import assert from 'node:assert/strict';

// Message dialogs and news pop-ups that may cover a screen: closed as a player would.
export async function closePopups(d, { rounds = 4 } = {}) {
  for (let i = 0; i < rounds; i++) {
    const open = await d.waitAny(['newsCloseBtn', 'confirmBtn'], 1500);
    if (!open) return;
    await d.shot(`popup-${open}`);
    await d.click(open);
    await d.frames(10);
  }
}

// From the sign-in screen to the point where "startBtn" is offered: visitor
// sign-in, then the language and the name when the game asks for them.
export async function signInAsVisitor(d, { name, english = true } = {}) {
  await d.waitScene('MainScene', 30000);
  const first = await d.waitAny(['visitorIcon', 'startBtn', 'settingPanel'], 15000);
  assert.ok(first, 'the sign-in screen offers the visitor sign-in');
  await d.shot('MainScene-signin');
  if (first === 'visitorIcon') await d.click('visitorIcon');
  await d.waitLog(/^OnLoginSuccess : visitor$/, 20000);
  const next = await d.waitAny(['enBtn', 'nameText', 'startBtn'], 20000);
  assert.ok(next, `after the sign-in: ${JSON.stringify((await d.log()).slice(-6))}`);
  const steps = { language: false, name: false };
  if (next === 'enBtn') {
    await d.shot('MainScene-language');
    await d.click(english ? 'enBtn' : 'twBtn');
    steps.language = true;
  }
  const then = await d.waitAny(['nameText', 'startBtn'], 20000);
  assert.ok(then, 'a name or the start is asked for');
  if (then === 'nameText') {
    await d.shot('MainScene-name');
    const typed = await d.typeInto('nameText', name);
    assert.equal(typed, name, 'the typed name reached the name field');
    await d.shot('MainScene-name-typed');
    await d.click('nameBtn');
    await d.waitLog(/^OnUpdateDisplayNameSuccess : /, 20000);
    steps.name = true;
  }
  await d.waitActive('startBtn');
  await d.shot('MainScene-start');
  return steps;
}

// "startBtn": the update check, the terms of use when not yet accepted, the
// progress fetch; the game then opens the hub or the tutorial.
export async function startGame(d, { expectTerms }) {
  await d.click('startBtn');
  const shown = await d.waitAny(['lawPanel', 'lawScrollRect', 'versionPanel'], expectTerms ? 20000 : 3000);
  if (expectTerms) {
    assert.ok(shown === 'lawPanel' || shown === 'lawScrollRect', `the terms of use are shown (got ${shown})`);
    await d.shot('MainScene-terms');
    // The accept control shows once the text was read to its end.
    const early = await d.find('lawBtn');
    assert.equal(early, null, 'the terms cannot be accepted before they were read');
    await d.page.evaluate(() => window.gemguard.scroll('lawScrollRect', 0));
    await d.waitActive('lawBtn', { timeout: 5000 });
    await d.shot('MainScene-terms-read');
    await d.click('lawBtn');
  } else {
    assert.notEqual(shown, 'versionPanel', 'no update is asked for');
    assert.equal(shown, null, 'the terms accepted before are not asked again');
  }
}

export async function reachHub(d) {
  await d.waitScene('SelectScene', 40000);
  await d.frames(20);
  await d.shot('SelectScene-hub');
  await closePopups(d);
  await d.waitActive('war');
  await d.shot('SelectScene-hub-clear');
}
