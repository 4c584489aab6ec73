// Account linking in the browser against the real server with its development identity
// provider: a visitor links Google through the provider's page, the site's data is
// cleared, Google signs in to the same player; a second visitor cannot link the same
// Google person; volumes, language and quality survive a reload. Phone (844x390, an
// Android browser) and desktop (1280x720) screens are photographed.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startSite } from './site-server.mjs';
import { Driver } from './journey/driver.mjs';
import { apiCall, cloud, prepareReturningPlayer, signInCustom, visitorSave } from './journey/server-api.mjs';
import { closePopups, reachHub, signInAsVisitor, startGame } from './journey/flows.mjs';
import { root, site, serverBin, artifactsRoot, chromiumPath, CHROMIUM_FLAGS } from './options.mjs';

const artifacts = join(artifactsRoot, 'linking');
const ANDROID_UA = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36';
const PHONE = { viewport: { width: 844, height: 390 }, userAgent: ANDROID_UA, isMobile: true, hasTouch: true };
const DESKTOP = { viewport: { width: 1280, height: 720 } };

describe('account linking through the development provider page', () => {
  let browser;
  let served;
  const report = { notes: [] };

  before(async () => {
    if (!serverBin || !existsSync(serverBin) || !existsSync(join(site, 'index.html'))) return;
    mkdirSync(artifacts, { recursive: true });
    served = await startSite({ site, serverBin, contentDir: join(root, 'content', 'game') });
    browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: CHROMIUM_FLAGS });
  });

  after(async () => {
    if (browser) await browser.close();
    if (served) {
      await served.stop();
      writeFileSync(join(artifacts, 'linking.json'), `${JSON.stringify(report, null, 2)}\n`);
    }
  });

  async function open(prefix, device, { save = null } = {}) {
    const ctx = await browser.newContext(device);
    if (save) {
      await ctx.addInitScript((xml) => {
        if (!localStorage.getItem('gemguard:save')) localStorage.setItem('gemguard:save', xml);
      }, save);
    }
    const page = await ctx.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
    await start(page);
    const d = new Driver(page, { artifacts, prefix, touch: !!device.hasTouch });
    return { ctx, page, d, errors };
  }
  async function start(page) {
    await page.goto(served.url);
    await page.waitForFunction(() => window.gemguardFailure || (window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null),
      null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.gemguardFailure || null), null, 'the game started');
  }

  // Presses the control that opens the provider's page and signs in there as `person`.
  async function throughProviderPage(d, control, person, { cancel = false } = {}) {
    const popupOpened = d.page.context().waitForEvent('page', { timeout: 20000 });
    await d.click(control);
    const popup = await popupOpened;
    await popup.waitForSelector('#devIdpName', { timeout: 20000 });
    const named = await popup.evaluate(() => window.gemguard.objects().map((o) => o.name));
    assert.deepEqual(named, ['devIdpName', 'devIdpConfirm', 'devIdpCancel'], 'the page names its controls');
    await popup.fill('#devIdpName', person);
    await popup.screenshot({ path: join(artifacts, `${d.prefix}-provider-page-${control}.png`) });
    const closed = popup.waitForEvent('close', { timeout: 20000 });
    // The page closes itself in the button's handler, which can end the click's own wait.
    try {
      await popup.click(cancel ? '#devIdpCancel' : '#devIdpConfirm');
    } catch (e) {
      if (!popup.isClosed()) throw e;
    }
    await closed;
  }

  async function dialogText(d) {
    await d.waitActive('confirmBtn', { timeout: 20000 });
    return (await d.find('contentText'))?.text;
  }

  // The stored settings of the page, read back from its key-value store.
  async function storedSettings(page) {
    const xml = await page.evaluate(() => localStorage.getItem('gemguard:save') || '');
    const field = (name) => (xml.match(new RegExp(`<${name}>([^<]*)</${name}>`)) || [])[1];
    return { soundsValue: Number(field('soundsValue')), musicValue: Number(field('musicValue')),
      language: field('language'), qualityIndex: Number(field('qualityIndex')),
      loginWithVisitor: field('loginWithVisitor'), loginWithGoogle: field('loginWithGoogle') };
  }

  async function slideTo(d, name, share) {
    const o = await d.find(name);
    assert.ok(o && o.rect, `${name} is on the screen`);
    await d.tapAt(o.rect.x + o.rect.w * share, o.rect.y + o.rect.h / 2);
  }

  test('a visitor links Google, clears the site, signs in with Google and is the same player; a second visitor is refused', async (t) => {
    if (!served) { t.skip('no game server or site was built'); return; }
    const id = `e2e-link-${Date.now()}`;
    const person = `Person ${Date.now()}`;
    const player = await prepareReturningPlayer(served.url, id);
    const first = await open('phone-visitor', PHONE, { save: visitorSave(id) });
    try {
      const { d, page } = first;
      await signInAsVisitor(d, { name: 'Link Tester' });
      await startGame(d, { expectTerms: true });
      await reachHub(d);

      await d.click('settingObject');
      await d.waitActive('settingsPanel');
      await d.waitActive('googleBtn');
      await d.shot('settings-open');
      assert.ok(await d.find('facebookBtn'), 'an Android visitor may link Facebook');
      assert.equal(await d.find('appleBtn'), null, 'an Android visitor is offered no Apple link');
      assert.ok(await d.find('accountTitle'));

      // Volumes, language and quality, stored at once.
      await slideTo(d, 'soundsSlider', 0.3);
      await slideTo(d, 'musicSlider', 0.7);
      await d.click('highBtn');
      await d.click('twBtn');
      await d.frames(3);
      await d.shot('settings-chosen-tw');
      let stored = await storedSettings(page);
      assert.ok(Math.abs(stored.soundsValue - 0.3) < 0.05, `sounds stored at once: ${stored.soundsValue}`);
      assert.ok(Math.abs(stored.musicValue - 0.7) < 0.05, `music stored at once: ${stored.musicValue}`);
      assert.equal(stored.qualityIndex, 3);
      assert.equal(stored.language, 'TW');
      assert.equal((await d.find('soundsCaption')).text, '音效', 'texts follow the language');

      // A cancelled provider page changes nothing.
      await throughProviderPage(d, 'googleBtn', person, { cancel: true });
      await d.frames(10);
      assert.equal(await d.find('confirmBtn'), null, 'no message after a cancelled sign-in');
      assert.ok(await d.find('googleBtn'));

      await throughProviderPage(d, 'googleBtn', person);
      await d.waitLog(/^LinkGoogleSuccess : /, 20000);
      assert.equal(await dialogText(d), '綁定成功');
      await d.shot('settings-linked');
      await d.click('confirmBtn');
      await d.frames(10);
      assert.equal(await d.find('googleBtn'), null, 'the linked provider is no longer offered');
      stored = await storedSettings(page);
      assert.equal(stored.loginWithVisitor, 'true', 'linking keeps the way of signing in');
      assert.equal(stored.loginWithGoogle, 'false');
      await d.click('settingsCloseBtn');

      // A reload keeps the settings and the language.
      await start(page);
      await d.waitScene('MainScene', 30000);
      await d.waitActive('startBtn', { timeout: 30000 });
      await startGame(d, { expectTerms: false });
      await reachHub(d);
      stored = await storedSettings(page);
      assert.ok(Math.abs(stored.soundsValue - 0.3) < 0.05 && Math.abs(stored.musicValue - 0.7) < 0.05);
      assert.equal(stored.qualityIndex, 3);
      assert.equal(stored.language, 'TW');
      await d.click('settingObject');
      await d.waitActive('soundsCaption');
      assert.equal((await d.find('soundsCaption')).text, '音效');
      await d.shot('settings-after-reload');
      assert.deepEqual(first.errors, []);
    } finally { await first.ctx.close(); }

    // What the server holds for the visitor.
    const visitor = await signInCustom(served.url, id, false);
    const data = await cloud(served.url, visitor.sessionTicket, 'makeGrantPlayerData');
    const team = await cloud(served.url, visitor.sessionTicket, 'makeGrantPlayerTeamData');
    assert.equal(data.name, 'Link Tester');

    // Site data cleared (a fresh browser profile): Google signs in to the same player.
    const again = await open('phone-google', PHONE);
    try {
      const { d } = again;
      await d.waitScene('MainScene', 30000);
      await d.waitActive('googleIcon');
      await d.shot('signin-buttons');
      assert.ok(await d.find('facebookIcon'));
      assert.ok(await d.find('visitorIcon'));
      await throughProviderPage(d, 'googleIcon', person);
      await d.waitLog(/^OnLoginSuccess : google$/, 20000);
      await d.waitActive('enBtn');
      await d.click('enBtn');
      // The player has a name already: no name is asked for.
      await d.waitActive('startBtn');
      await startGame(d, { expectTerms: true });
      await reachHub(d);
      const objects = await d.objects();
      const shown = objects.filter((o) => o.active && typeof o.text === 'string').map((o) => o.text);
      assert.ok(shown.includes('Link Tester'), 'the hub shows the same name');
      assert.ok(shown.some((s) => s.includes(String(data.coin))), `the hub shows the same coins (${data.coin})`);

      // The next start signs in with Google by itself: the provider still knows the person,
      // so no page opens.
      await start(again.page);
      await d.waitScene('MainScene', 30000);
      await d.waitLog(/^OnLoginSuccess : google$/, 20000);
      await d.waitActive('startBtn');
      assert.equal(again.ctx.pages().length, 1, 'no sign-in window opened');
      await d.shot('signin-returning-google');
      assert.deepEqual(again.errors, []);
    } finally { await again.ctx.close(); }

    // The server agrees: the Google person is the visitor's player, with its team.
    const issued = await fetch(new URL('dev-idp/issue', served.url), { method: 'POST',
      headers: { 'content-type': 'application/json' }, body: JSON.stringify({ provider: 'google', name: person }) })
      .then((r) => r.json());
    const google = await apiCall(served.url, 'login/google', { serverAuthCode: issued.credential, createAccount: false });
    assert.equal(google.playerId, player.playerId);
    assert.deepEqual(await cloud(served.url, google.sessionTicket, 'makeGrantPlayerTeamData'), team);

    // A second visitor trying to link the same Google person is told it is taken.
    const otherId = `e2e-link-other-${Date.now()}`;
    await prepareReturningPlayer(served.url, otherId);
    const second = await open('tablet-second-visitor', { ...DESKTOP, userAgent: ANDROID_UA }, { save: visitorSave(otherId) });
    try {
      const { d } = second;
      await signInAsVisitor(d, { name: 'Second Visitor' });
      await startGame(d, { expectTerms: true });
      await reachHub(d);
      await d.click('settingObject');
      await d.waitActive('googleBtn');
      await throughProviderPage(d, 'googleBtn', person);
      const text = await dialogText(d);
      assert.equal(text, 'This account is already linked to another player and cannot be linked here.');
      await d.shot('settings-claimed-elsewhere');
      assert.deepEqual(second.errors, []);
    } finally { await second.ctx.close(); }
    report.notes.push(`visitor ${player.playerId} linked Google and signed in with it; second visitor refused`);
  });

  test('desktop: the sign-in screen and the settings panel of a browser that is not Android', async (t) => {
    if (!served) { t.skip('no game server or site was built'); return; }
    const id = `e2e-desktop-${Date.now()}`;
    await prepareReturningPlayer(served.url, id);
    const desk = await open('desktop', DESKTOP, { save: visitorSave(id) });
    try {
      const { d } = desk;
      await d.waitScene('MainScene', 30000);
      await d.waitActive('visitorIcon');
      await d.shot('signin-buttons');
      assert.ok(await d.find('appleIcon'), 'a browser offers Apple where the provider page is on');
      assert.equal(await d.find('googleIcon'), null);
      await signInAsVisitor(d, { name: 'Desk Player' });
      await startGame(d, { expectTerms: true });
      await reachHub(d);
      await d.click('settingObject');
      await d.waitActive('appleBtn');
      assert.ok(await d.find('facebookBtn'));
      assert.equal(await d.find('googleBtn'), null, 'a browser that is not Android links Apple, not Google');
      await d.shot('settings');
      await throughProviderPage(d, 'appleBtn', `Apple ${id}`);
      await d.waitLog(/^LinkAppleSuccess : /, 20000);
      assert.equal(await dialogText(d), 'Link Success');
      await d.shot('settings-linked-apple');
      assert.deepEqual(desk.errors, []);
    } finally { await desk.ctx.close(); }
  });
});
