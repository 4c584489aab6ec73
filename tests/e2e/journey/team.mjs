// The team panel as a player uses it: the three tabs, a character into a slot, a
// skill and a formation equipped; and what the battle then gets.
import assert from 'node:assert/strict';
import { cloud } from './server-api.mjs';

// Takes every entry of the player's mailbox through the backend's own calls (the
// way the mailbox panel takes them).
export async function takeMailbox(base, ticket) {
  let box = await cloud(base, ticket, 'makePlayerRewards');
  const taken = [];
  for (let round = 0; round < 20; round++) {
    const open = (box.rewards || []).filter((r) => !r.received && r.itemId);
    if (!open.length) break;
    const entry = open[0];
    box = await cloud(base, ticket, 'makeReceiveReward', { datas: open, data: entry });
    taken.push(entry);
  }
  return taken;
}

// The index of an owned item in the team record's list, by its kind.
export function indexOfKind(list, kind) {
  const i = list.findIndex((item) => item.CharacterName === kind);
  assert.ok(i >= 0, `the team record owns a ${kind}: ${JSON.stringify(list.map((c) => c.CharacterName))}`);
  return i;
}

export async function openTeamPanel(d) {
  await d.click('teamBtn');
  await d.waitLog(/^OnGrantPlayerTeamDataSuccess : /, 20000);
  await d.waitActive('teamTab0');
  await d.frames(5);
}

// The last team record the panel received, as the log shows it.
export async function lastTeamRecord(d) {
  const lines = (await d.log()).filter((l) => l.startsWith('OnGrantPlayerTeamDataSuccess : '));
  assert.ok(lines.length, 'the panel received a team record');
  return JSON.parse(lines[lines.length - 1].slice('OnGrantPlayerTeamDataSuccess : '.length));
}

// Screenshots of the three tabs as they stand (the line-up with a preview).
export async function shootTabs(d, label, { previewCard }) {
  await d.click('teamTab0');
  if (previewCard) await d.click(previewCard);
  await d.frames(5);
  await d.shot(`${label}-tab0-lineup`);
  await d.click('teamTab1');
  await d.frames(5);
  await d.shot(`${label}-tab1-skills`);
  await d.click('teamTab2');
  await d.frames(5);
  await d.shot(`${label}-tab2-formations`);
  await d.click('teamTab0');
}
