// Player journeys through the real game server in Debian's Chromium, with real
// pointer input at the screen points window.gemguard.objects() gives. Run by
// run.mjs (same options: --site, --server, --artifacts, --chromium).
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startSite } from './site-server.mjs';
import { Driver } from './journey/driver.mjs';
import { prepareReturningPlayer, signInCustom, cloud, visitorSave } from './journey/server-api.mjs';
import { signInAsVisitor, startGame, reachHub, closePopups } from './journey/flows.mjs';
import { playUntil, pieces } from './journey/battle.mjs';
import { takeMailbox, indexOfKind, openTeamPanel, lastTeamRecord, shootTabs } from './journey/team.mjs';
import { root, site, serverBin, artifactsRoot, chromiumPath, CHROMIUM_FLAGS } from './options.mjs';

const artifacts = join(artifactsRoot, 'journey');

describe('player journeys against the real server', () => {
  let browser;
  let served;
  const report = { scenes: {}, offScreen: {}, notes: [] };

  before(async () => {
    if (!serverBin || !existsSync(serverBin) || !existsSync(join(site, 'index.html'))) return;
    mkdirSync(artifacts, { recursive: true });
    served = await startSite({ site, serverBin, contentDir: join(root, 'content', 'game') });
    browser = await chromium.launch({ executablePath: chromiumPath, headless: true,
      args: CHROMIUM_FLAGS });
  });

  after(async () => {
    if (browser) await browser.close();
    if (served) await served.stop();
    if (served) writeFileSync(join(artifacts, 'journeys.json'), `${JSON.stringify(report, null, 2)}\n`);
  });

  async function open(t, prefix, { save = null, context = null } = {}) {
    const ctx = context || await browser.newContext({ viewport: { width: 1280, height: 720 } });
    if (save) {
      await ctx.addInitScript((xml) => {
        if (!localStorage.getItem('gemguard:save')) localStorage.setItem('gemguard:save', xml);
      }, save);
    }
    const page = await ctx.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
    await page.goto(served.url);
    await page.waitForFunction(() => window.gemguardFailure || (window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null),
      null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.gemguardFailure || null), null, 'the game started');
    const d = new Driver(page, { artifacts, prefix });
    const done = () => { report.scenes[prefix] = d.scenesSeen; report.offScreen[prefix] = d.offScreen; };
    return { ctx, page, d, errors, done };
  }

  function needServer(t) {
    if (!served) { t.skip('no game server or site was built'); return false; }
    return true;
  }

  test('a returning player signs in, reaches the hub, plays 1-1 from its story to the chest and is back at the missions', async (t) => {
    if (!needServer(t)) return;
    const id = `e2e-returning-${Date.now()}`;
    const player = await prepareReturningPlayer(served.url, id);
    assert.equal(player.progress.isTutorial, true, 'the server knows the tutorial is done');
    const { ctx, d, errors, done } = await open(t, 'returning', { save: visitorSave(id) });
    try {
      const steps = await signInAsVisitor(d, { name: 'Journey Ann' });
      assert.deepEqual(steps, { language: true, name: true });
      await startGame(d, { expectTerms: true });
      await reachHub(d);

      await d.click('war');
      await d.waitScene('MissionScene');
      await d.waitActive('chapter1');
      await d.shot('MissionScene');
      await d.click('chapter1');
      // A new chapter starts at its first stage: the story of 1-1 comes first.
      await d.waitScene('AvgScene', 30000);
      await d.waitActive('content');
      await d.shot('AvgScene-story');
      let lines = 0;
      while (await d.scene() === 'AvgScene' && lines < 60) {
        const box = await d.find('content');
        if (box && box.rect) await d.click('content');
        else await d.frames(10);
        lines += 1;
        if (lines === 2) await d.shot('AvgScene-story-2');
        await d.frames(20);
      }
      await d.waitScene('BattleScene', 40000);
      await d.page.waitForFunction(() => window.gemguard.objects().filter((o) => o.tag === 'Chess' && o.active).length > 0,
        null, { timeout: 20000 });
      await d.frames(30);
      await d.shot('BattleScene-start');
      assert.ok((await pieces(d)).length >= 1, 'pieces stand on the screen');
      const end = await playUntil(d, ['WinGroup', 'LoseGroup'], { timeout: 300000 });
      report.notes.push(`1-1 ended with ${end.shown} after ${end.seconds.toFixed(0)} s and ${end.taps} taps`);
      await d.frames(20);
      await d.shot(`BattleScene-${end.shown}`);
      await d.waitActive('SkipButton');
      await d.click('SkipButton');
      await d.waitLog(/^OnGetMissionCompleteSuccess : /, 20000);
      await d.waitActive('ChestGroup');
      await d.shot('BattleScene-chest');
      await d.waitActive('CoinReward', { timeout: 10000 });
      await d.shot('BattleScene-chest-open');
      await d.waitScene('MissionScene', 20000);
      await d.frames(20);
      await d.shot('MissionScene-after-battle');

      // The server saw the same player: progress moved when it was a win.
      const again = await signInCustom(served.url, id, false);
      assert.equal(again.playerId, player.playerId);
      const progress = await cloud(served.url, again.sessionTicket, 'makeGetPlayerCheckPoint');
      report.notes.push(`progress after 1-1: mission ${JSON.stringify(progress.mission)}, stamina ${progress.stamina}`);
      assert.equal(progress.stamina, 9, 'the battle cost one stamina');
      if (end.shown === 'WinGroup') assert.ok(progress.mission[0] >= 1, 'the win of 1-1 moved chapter 1 on');
      assert.deepEqual(errors, []);
    } finally { done(); await ctx.close(); }
  });

  test('a ranked battle ends with its score and returns to the hub', async (t) => {
    if (!needServer(t)) return;
    const id = `e2e-ranked-${Date.now()}`;
    await prepareReturningPlayer(served.url, id);
    const { ctx, d, errors, done } = await open(t, 'ranked', { save: visitorSave(id) });
    try {
      await signInAsVisitor(d, { name: 'Ranked Bo' });
      await startGame(d, { expectTerms: true });
      await reachHub(d);
      // The ranked battle sits on another page of the hub.
      for (let i = 0; i < 3 && !(await d.find('rank')); i++) {
        await d.click('rightBtn');
        await d.frames(30);
      }
      await d.shot('SelectScene-rank-page');
      await d.click('rank');
      await d.waitScene('RankScene', 30000);
      await d.frames(30);
      await d.shot('RankScene-start');
      const end = await playUntil(d, ['RankGroup'], { timeout: 420000, shotEvery: 60000 });
      await d.waitLog(/^OnUpdateRankScoreSuccess : /, 10000);
      const text = (await d.find('RankText'))?.text || '';
      report.notes.push(`ranked battle: "${text}" after ${end.seconds.toFixed(0)} s`);
      assert.match(text, /^Score : \d+$/);
      await d.shot('RankScene-score');
      const score = Number(text.replace(/\D+/g, ''));
      await d.waitScene('SelectScene', 20000);
      await d.shot('SelectScene-after-rank');
      const login = await signInCustom(served.url, id, false);
      const board = await cloud(served.url, login.sessionTicket, 'makeGetPlayerLeaderboard');
      assert.ok(JSON.stringify(board).includes(String(score)), `the leaderboard holds the score ${score}`);
      assert.deepEqual(errors, []);
    } finally { done(); await ctx.close(); }
  });

  test('a brand-new visitor plays the whole tutorial to the hub; signing in again goes straight to the hub', async (t) => {
    if (!needServer(t)) return;
    const { ctx, page, d, errors, done } = await open(t, 'tutorial');
    try {
      await signInAsVisitor(d, { name: 'New Cy' });
      await startGame(d, { expectTerms: true });
      const tutorial = await import('./journey/tutorial.mjs');
      const result = await tutorial.playTutorial(d, { timeout: 420000 });
      report.notes.push(`tutorial: ${JSON.stringify(result.trail)} ${JSON.stringify(result.actions)}`);
      assert.ok((await d.log()).some((l) => l.startsWith('OnMakeGrantItemsToUserSuccess : ')), 'the completion was reported');
      await reachHub(d);
      // The same visitor on the next start: straight on to the hub.
      await page.reload();
      await page.waitForFunction(() => window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null);
      const again = new Driver(page, { artifacts, prefix: 'tutorial-again' });
      await again.waitScene('MainScene', 30000);
      await again.waitLog(/^OnLoginSuccess : visitor$/, 20000);
      await again.waitActive('startBtn');
      await again.shot('MainScene-start');
      await startGame(again, { expectTerms: false });
      await reachHub(again);
      assert.deepEqual(errors, []);
    } finally { done(); await ctx.close(); }
  });
  test('a new player takes the welcome gifts, builds the team in the team panel, and the battle of 1-1 brings the new piece and the equipped skill', async (t) => {
    if (!needServer(t)) return;
    const id = `e2e-team-${Date.now()}`;
    const player = await prepareReturningPlayer(served.url, id);
    // The welcome gifts: a character, a skill and a formation among them.
    const taken = await takeMailbox(served.url, player.sessionTicket);
    const gift = (type) => taken.find((r) => r.type === type);
    for (const type of ['Chess', 'Skill', 'BattleFormat']) assert.ok(gift(type), `the mailbox held a ${type}`);
    const record = await cloud(served.url, player.sessionTicket, 'makeGrantPlayerTeamData');
    const horseKind = gift('Chess').chessData.id;
    const bagIndex = indexOfKind(record.characters, horseKind);
    const newId = record.characters[bagIndex].CharacterId;
    assert.equal(record.skills.length, 2, 'the starting skill and the gift');
    assert.equal(record.battleFormats.length, 2, 'the starting formation and the gift');
    const skillId = record.skills[1].CharacterId;
    const aowId = record.battleFormats[1].CharacterId;
    const slot = 6;

    const { ctx, page, d, errors, done } = await open(t, 'team-desktop', { save: visitorSave(id) });
    try {
      await signInAsVisitor(d, { name: 'Team Dee' });
      await startGame(d, { expectTerms: true });
      await reachHub(d);
      await openTeamPanel(d);
      await d.shot('team-opened');
      // A slot, then the received character from the bag: the whole line-up is sent.
      await d.click(`currentTeam${slot}`);
      await d.click(`bagCard${bagIndex}`);
      await d.waitLog(/^OnMakeUpdateTeamSuccess : /, 20000);
      await d.frames(5);
      assert.ok(await d.find(`bagCard${bagIndex}InTeam`), 'the bag marks the character as in the team');
      const preview = await d.find('previewCardSubLevel');
      assert.equal(preview?.text, 'LV 1');
      assert.ok((await d.objects()).some((o) => o.name.startsWith('statusCell0Title') && o.text === 'HP'),
        'the preview shows its status cells');
      await d.shot('team-lineup-changed');
      // The second skill and the second formation.
      await d.click('teamTab1');
      await d.click('skillItem1');
      assert.match((await d.find('skillDescription'))?.text || '', /^Thousand Sword Attack : Attack all enemies \d+ HP , CD \d+ second$/);
      await d.click('equipSkillBtn');
      await d.waitLog(/^OnMakeUpdateSkillSuccess : /, 20000);
      await d.click('teamTab2');
      await d.click('aowItem1');
      assert.match((await d.find('aowDescription'))?.text || '', /^Thunder strategy : dizzy effect [\d.]+ second$/);
      await d.click('equipAowBtn');
      await d.waitLog(/^OnMakeUpdateAowSuccess : /, 20000);
      await shootTabs(d, 'team-desktop', { previewCard: `bagCard${bagIndex}` });
      // Its picture as the head photo: the hub's avatar card follows at once.
      await d.click('photoBtn');
      await d.waitLog(/^OnMakeUpdatePhotoSuccess : /, 20000);
      await d.click('teamCloseBtn');
      await d.frames(5);
      assert.equal(await d.find('teamPanel'), null, 'the panel closed');
      await d.shot('SelectScene-new-avatar');
      const drawnHub = JSON.stringify(await d.page.evaluate(() => window.gemguard.drawList()));
      assert.ok(drawnHub.includes('Card/star4'), 'the avatar card shows the new character\'s four stars');

      // Level 1-1: its document carries the new piece, the skill and the formation.
      await d.click('war');
      await d.waitScene('MissionScene');
      await d.waitActive('chapter1');
      await d.click('chapter1');
      await d.waitScene('AvgScene', 30000);
      for (let lines = 0; await d.scene() === 'AvgScene' && lines < 60; lines++) {
        const box = await d.find('content');
        if (box && box.rect) await d.click('content');
        else await d.frames(10);
        await d.frames(20);
      }
      await d.waitScene('BattleScene', 40000);
      const levelLine = (await d.log()).filter((l) => l.startsWith('OnGetCheckpointDataSuccess : ')).pop();
      assert.ok(levelLine, 'the level came from the backend');
      const level = JSON.parse(levelLine.slice('OnGetCheckpointDataSuccess : '.length));
      const ids = level.chessDataRoot.map((c) => c.id);
      report.notes.push(`1-1 pieces after the team change: ${JSON.stringify(ids)}; skill ${level.skillData.id}; formation ${level.formationData.id}`);
      assert.ok(ids.includes(horseKind), `the battle brings the ${horseKind}`);
      assert.equal(level.skillData.skillType, gift('Skill').skillData.skillType, 'the equipped skill');
      assert.equal(level.formationData.id, gift('BattleFormat').battleFormatData.id, 'the equipped formation');
      await d.page.waitForFunction(() => window.gemguard.objects().filter((o) => o.tag === 'Chess' && o.active).length > 0,
        null, { timeout: 20000 });
      await d.frames(30);
      // The new piece's card: the Thunder element among the Horses of the bar.
      const drawn = await d.page.evaluate(() => window.gemguard.drawList());
      const looks = JSON.stringify(drawn);
      report.notes.push(`battle draw list mentions Card/Character/Horse ${looks.split('Card/Character/Horse').length - 1} times`);
      assert.ok(looks.split('Card/Character/Horse').length - 1 >= 2, 'two Horse cards stand in the bar (the new one beside HorseFire2)');
      await d.shot('BattleScene-new-team');
      // The equipped skill: its button, and its name on the banner once pressed.
      await d.waitActive('SkillButton', { timeout: 20000 });
      await d.click('SkillButton');
      await d.frames(10);
      const banner = await d.find('SkillNameText');
      report.notes.push(`skill banner: ${JSON.stringify(banner?.text)}`);
      assert.equal(banner?.text, '萬劍齊發', 'the banner names the Thousand Sword Attack');
      await d.shot('BattleScene-skill');

      // A reload: the same team comes back from the backend.
      await page.reload();
      await page.waitForFunction(() => window.gemguard && window.gemguard.stats().loadToFirstFrameMs !== null);
      const again = new Driver(page, { artifacts, prefix: 'team-reload' });
      await again.waitScene('MainScene', 30000);
      await again.waitActive('startBtn');
      await startGame(again, { expectTerms: false });
      await reachHub(again);
      await openTeamPanel(again);
      const after = await lastTeamRecord(again);
      assert.equal(after.currents[slot], newId, 'the slot keeps the new character');
      assert.equal(after.currentSkill, skillId);
      assert.equal(after.currentBattleFormat, aowId);
      await again.click('teamTab1');
      assert.match((await again.find('skillDescription'))?.text || '', /^Thousand Sword Attack/, 'the equipped skill is previewed');
      await again.click('teamTab2');
      assert.match((await again.find('aowDescription'))?.text || '', /^Thunder strategy/, 'the equipped formation is previewed');
      await again.shot('team-after-reload');
      assert.deepEqual(errors, []);
    } finally { done(); await ctx.close(); }

    // The same panel on a phone held landscape, by touch.
    const phone = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
    const p = await open(t, 'team-phone', { save: visitorSave(id), context: phone });
    try {
      const pd = new Driver(p.page, { artifacts, prefix: 'team-phone', touch: true });
      // Another device: it asks for the language (Chinese this time) and the terms again.
      await signInAsVisitor(pd, { name: 'Team Dee', english: false });
      await startGame(pd, { expectTerms: true });
      await reachHub(pd);
      await openTeamPanel(pd);
      await shootTabs(pd, 'team-phone', { previewCard: `bagCard${bagIndex}` });
      report.offScreen['team-phone-panel'] = pd.offScreen;
      assert.deepEqual(p.errors, []);
    } finally { p.done(); await phone.close(); }
  });
});
