// Player journeys through the real game server in Debian's Chromium, with real
// pointer input at the screen points window.gemguard.objects() gives. Run by
// run.mjs (same options: --site, --server, --artifacts, --chromium).
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { startSite } from './site-server.mjs';
import { Driver } from './journey/driver.mjs';
import { prepareReturningPlayer, signInCustom, cloud, visitorSave } from './journey/server-api.mjs';
import { signInAsVisitor, startGame, reachHub, closePopups } from './journey/flows.mjs';
import { playUntil, pieces } from './journey/battle.mjs';
import { toPage, shotBoth, textOf, numbered, waitLogCount, logCount, readDialog } from './journey/hub.mjs';
import { takeMailbox, indexOfKind, openTeamPanel, lastTeamRecord, shootTabs } from './journey/team.mjs';
import { root, site, serverBin, battleSim, artifactsRoot, chromiumPath, CHROMIUM_FLAGS } from './options.mjs';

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

  // The level documents the page fetched and the results it reported, with their replays.
  function watchBattleCalls(page) {
    const seen = { level: null, report: null };
    page.on('response', async (res) => {
      if (!/\/api\/cloud\/make(GetCheckpointData|GetRankData)$/.test(res.url())) return;
      try { seen.level = (await res.json()).result; } catch (e) { /* not an answer */ }
    });
    page.on('request', (req) => {
      if (!/\/api\/cloud\/make(GetMissionComplete|GetRankComplete)$/.test(req.url())) return;
      try { seen.report = req.postDataJSON(); } catch (e) { /* not JSON */ }
    });
    return seen;
  }

  // The reported replay played by the native battle-sim against the fetched level and seed.
  function replayNatively(level, id, replay) {
    const dir = mkdtempSync(join(tmpdir(), 'gemguard-e2e-replay-'));
    try {
      writeFileSync(join(dir, 'level.json'), JSON.stringify(level));
      writeFileSync(join(dir, 'replay.json'), replay);
      return JSON.parse(execFileSync(battleSim, ['--level', join(dir, 'level.json'), '--id', id,
        '--seed', String(level.battleSeed), '--script', join(dir, 'replay.json')], { encoding: 'utf8' }));
    } finally { rmSync(dir, { recursive: true, force: true }); }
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
    const { ctx, page, d, errors, done } = await open(t, 'returning', { save: visitorSave(id) });
    const calls = watchBattleCalls(page);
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
      // The page reported its battle with the input it recorded; replayed against the level
      // and seed the server issued, it gives the battle the page showed.
      assert.ok(calls.level && Number.isInteger(calls.level.battleSeed), 'the level came with its seed');
      assert.equal(typeof calls.report?.replay, 'string', 'the report carried the replay');
      if (battleSim && existsSync(battleSim)) {
        const replayed = replayNatively(calls.level, '1-1', calls.report.replay);
        report.notes.push(`1-1 replayed natively: ${replayed.result} at ${replayed.clock.toFixed(2)} s`);
        assert.equal(replayed.result, end.shown === 'WinGroup' ? 'win' : 'lose');
        assert.equal(calls.report.isPass, end.shown === 'WinGroup');
      }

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

  test('a kept clear of 1-1 plays back from the mission screen at 4x and returns there', async (t) => {
    if (!needServer(t)) return;
    const campaignCheck = battleSim && join(dirname(battleSim), '..', 'campaign-check', 'campaign-check');
    if (!campaignCheck || !existsSync(campaignCheck)) { t.skip('no campaign-check was built'); return; }
    const id = `e2e-watch-${Date.now()}`;
    const player = await prepareReturningPlayer(served.url, id);
    // An honest win of 1-1, recorded as the game records it on this window, reported and
    // verified by the server before the browser comes in.
    const level = await cloud(served.url, player.sessionTicket, 'makeGetCheckpointData', { mission: '1-1' });
    const fetchedAt = Date.now();
    const dir = mkdtempSync(join(tmpdir(), 'gemguard-e2e-watch-'));
    let replay;
    try {
      writeFileSync(join(dir, '1-1.json'), JSON.stringify(level));
      execFileSync(campaignCheck, ['--level-file', join(dir, '1-1.json'), '--level', '1-1',
        '--scripts', dir, '--recorded', '1280x720'], { stdio: 'ignore' });
      replay = readFileSync(join(dir, `1-1-seed${level.battleSeed}.json`), 'utf8');
    } finally { rmSync(dir, { recursive: true, force: true }); }
    const { ctx, d, errors, done } = await open(t, 'watch', { save: visitorSave(id) });
    try {
      await signInAsVisitor(d, { name: 'Watcher Di' });
      await startGame(d, { expectTerms: true });
      await reachHub(d);
      // The server takes a win after half the battle's length in real time at the soonest.
      const replayed = replayNatively(level, '1-1', replay);
      assert.equal(replayed.result, 'win');
      const wait = replayed.clock * 500 + 1500 - (Date.now() - fetchedAt);
      if (wait > 0) await new Promise((r) => setTimeout(r, wait));
      const won = await cloud(served.url, player.sessionTicket, 'makeGetMissionComplete',
        { checkpoint: '1-1', doubleReward: false, isPass: true, replay });
      assert.ok(won.coin > 0, 'the verified win was paid');

      await d.click('war');
      await d.waitScene('MissionScene');
      await d.waitActive('watchBtn1');
      await d.shot('MissionScene-watch');
      await d.click('watchBtn1');
      await d.waitScene('BattleScene', 30000);
      await d.waitActive('replaySpeedBtn');
      await d.frames(30);
      await d.shot('BattleScene-watching');
      await d.click('replaySpeedBtn');
      await d.click('replaySpeedBtn');
      await d.frames(60);
      await d.shot('BattleScene-watching-4x');
      await d.waitScene('MissionScene', 60000);
      const progress = await cloud(served.url, player.sessionTicket, 'makeGetPlayerCheckPoint');
      assert.equal(progress.mission[0], 1, 'watching reported nothing');
      assert.deepEqual(errors, []);
    } finally { done(); await ctx.close(); }
  });

  test('a ranked battle ends with its score and returns to the hub', async (t) => {
    if (!needServer(t)) return;
    const id = `e2e-ranked-${Date.now()}`;
    await prepareReturningPlayer(served.url, id);
    const { ctx, page, d, errors, done } = await open(t, 'ranked', { save: visitorSave(id) });
    const calls = watchBattleCalls(page);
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
      // The server keeps the score of its own replay of the battle: the one the page showed.
      assert.ok(JSON.stringify(board).includes(String(score)), `the leaderboard holds the score ${score}`);
      assert.equal(calls.report?.score, score);
      const kept = await cloud(served.url, login.sessionTicket, 'makeGetReplay',
        { playerId: login.playerId, checkpoint: 'rank' });
      assert.equal(kept.replay, calls.report.replay, 'the run is kept to watch');
      if (battleSim && existsSync(battleSim)) {
        assert.equal(replayNatively(kept.level, 'Rank', kept.replay).score, score, 'the kept run plays to the same score');
      }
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

  test('a new player draws with coins, takes the mailbox and a news reward, buys diamonds through the store sheet, cancels a purchase, and finds a ranked score on the leaderboard', async (t) => {
    if (!needServer(t)) return;
    const id = `e2e-hub-${Date.now()}`;
    const player = await prepareReturningPlayer(served.url, id);
    const name = 'Hub Kim';
    const { ctx, d, errors, done } = await open(t, 'hub', { save: visitorSave(id) });
    const api = async (fn, params = {}) => {
      const login = await signInCustom(served.url, id, false);
      return cloud(served.url, login.sessionTicket, fn, params);
    };
    try {
      await signInAsVisitor(d, { name });
      await startGame(d, { expectTerms: true });
      await reachHub(d);
      const coins = async () => Number(await textOf(d, 'coinText'));
      const diamonds = async () => Number(await textOf(d, 'diamondText'));
      const start = { coin: await coins(), diamond: await diamonds() };
      const bag0 = (await api('makeGrantPlayerTeamData')).characters.length;

      // One coin draw: the price goes, one card shows in the middle slot.
      await toPage(d, 'coinLotteryBtn');
      await shotBoth(d, 'SelectScene-draw-page');
      const price = Number(await textOf(d, 'coinChestPrice'));
      assert.ok(price > 0, 'the coin draw shows its price');
      await d.click('coinLotteryBtn');
      await d.waitActive('confirmBtn', { timeout: 15000 });
      const slots = (await numbered(d, 'lotterySlot')).map((o) => o.name);
      assert.deepEqual(slots, ['lotterySlot2'], 'one card, in slot 2');
      await shotBoth(d, 'SelectScene-lottery');
      const fetched = await logCount(d, /^OnGetPlayerDataSuccess : /);
      await d.click('confirmBtn');
      await waitLogCount(d, /^OnGetPlayerDataSuccess : /, fetched);
      await d.frames(5);
      assert.equal(await coins(), start.coin - price, 'the coins fell by the price');
      const bag1 = (await api('makeGrantPlayerTeamData')).characters.length;

      // Every mailbox reward, until the list is empty.
      await toPage(d, 'reward');
      await d.click('reward');
      await d.waitActive('rewardCell0');
      const mail = (await numbered(d, 'rewardCell')).length;
      assert.ok(mail >= 1, 'the mailbox has the welcome gifts');
      await shotBoth(d, 'SelectScene-mailbox');
      for (let i = 0; i < mail; i++) {
        const taken = await logCount(d, /^OnReceiveRewardSuccess : /);
        await d.click('rewardTakeBtn0');
        await waitLogCount(d, /^OnReceiveRewardSuccess : /, taken);
        await readDialog(d);
      }
      assert.equal((await numbered(d, 'rewardCell')).length, 0, 'the mailbox is empty');
      await shotBoth(d, 'SelectScene-mailbox-empty');
      const closed = await logCount(d, /^OnGetPlayerDataSuccess : /);
      await d.click('rewardCloseBtn');
      await waitLogCount(d, /^OnGetPlayerDataSuccess : /, closed);
      await d.frames(5);
      const afterMail = { coin: await coins(), diamond: await diamonds() };
      assert.ok(afterMail.coin > start.coin - price, 'the mailbox coins reached the balance');
      assert.ok(afterMail.diamond > start.diamond, 'the mailbox diamonds reached the balance');
      const bag2 = (await api('makeGrantPlayerTeamData')).characters.length;
      report.notes.push(`hub: bag ${bag0} -> ${bag1} (draw) -> ${bag2} (mailbox); coins ${start.coin} -> ${afterMail.coin}`);
      assert.ok(bag2 > bag1 || bag1 > bag0, 'the team bag grew');
      // The team panel's bag shows every character the player owns now.
      await toPage(d, 'teamBtn');
      await openTeamPanel(d);
      await d.frames(10);
      assert.equal((await numbered(d, 'bagCard')).length, bag2, 'the bag lists the drawn and received characters');
      await d.shot('SelectScene-team-bag');
      await d.click('teamCloseBtn');
      await d.frames(10);

      // A news reward, once.
      await toPage(d, 'news');
      await d.click('news');
      await d.waitActive('newsReceiveBtn0');
      await shotBoth(d, 'SelectScene-news');
      const got = await logCount(d, /^OnGetActivityRewardSuccess : /);
      await d.click('newsReceiveBtn0');
      await waitLogCount(d, /^OnGetActivityRewardSuccess : /, got);
      await d.frames(5);
      assert.equal(await d.find('newsReceiveBtn0'), null, 'the taken reward has no button');
      assert.ok(await d.find('newsReceived0'), 'the received mark shows');
      const afterNews = await coins();
      assert.ok(afterNews > afterMail.coin, 'the news coins reached the balance');
      const news = (await api('makeGrantPlayerData')).titleNews.News[0];
      const again = await api('makeReceiveActivityReward', { data: news.Body.reward, id: news.NewsId }).catch((e) => e.message);
      assert.match(String(again), /RewardAlreadyReceived/, 'the server grants it once');
      await shotBoth(d, 'SelectScene-news-received');
      await d.click('newsPanelCloseBtn');
      await d.frames(10);

      // diamond_300 through the store sheet; then a purchase cancelled.
      await toPage(d, 'shop');
      await d.click('shop');
      await d.waitActive('diamond_300');
      await shotBoth(d, 'SelectScene-shop');
      const shopBefore = Number(await textOf(d, 'shopDiamondText'));
      await d.click('diamond_300');
      await d.waitActive('storeConfirmBtn');
      assert.equal(await textOf(d, 'storeProduct'), 'diamond_300');
      assert.equal(await textOf(d, 'storeNote'), 'test purchase: no money moves');
      await shotBoth(d, 'SelectScene-store-sheet');
      await d.click('storeConfirmBtn');
      await d.waitLog(/^OnAddPlayerDiamondSuccess : /);
      assert.equal(await readDialog(d), 'Get 300 diamonds');
      assert.equal(Number(await textOf(d, 'shopDiamondText')), shopBefore + 300, 'diamonds rose by 300');
      await d.click('diamond_100');
      await d.waitActive('storeCancelBtn');
      await d.click('storeCancelBtn');
      assert.equal(await readDialog(d), 'The purchase did not complete: UserCancelled');
      assert.equal(Number((await api('makeGrantPlayerData')).diamond), shopBefore + 300, 'once, and the cancel changed nothing');
      await d.click('shopCloseBtn');
      await d.frames(10);

      // A short ranked battle (left to itself), then its score on the leaderboard.
      await toPage(d, 'rank');
      await d.click('rank');
      await d.waitScene('RankScene', 30000);
      await d.waitActive('RankGroup', { timeout: 300000, withRect: false });
      await d.waitLog(/^OnUpdateRankScoreSuccess : /, 10000);
      const score = Number(((await d.find('RankText'))?.text || '').replace(/\D+/g, ''));
      await d.waitScene('SelectScene', 20000);
      await closePopups(d);
      await toPage(d, 'leaderboard');
      await d.click('leaderboard');
      await d.waitActive('leaderCell0', { timeout: 15000 });
      await d.frames(5);
      await shotBoth(d, 'SelectScene-leaderboard');
      const rows = await numbered(d, 'leaderName');
      const mine = rows.filter((o) => o.text === name);
      assert.ok(mine.length >= 1, `the leaderboard names ${name}: ${JSON.stringify(rows.map((o) => o.text))}`);
      const scores = (await numbered(d, 'leaderScore')).map((o) => Number(o.text));
      assert.ok(scores.includes(score), `the leaderboard shows the score ${score}: ${JSON.stringify(scores)}`);
      report.notes.push(`hub: ranked score ${score}; player ${player.playerId}`);
      await d.click('leaderCloseBtn');
      assert.deepEqual(errors, []);
    } finally { done(); await ctx.close(); }
  });
});
