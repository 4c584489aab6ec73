// The game server's HTTP API as the tests use it to prepare a player, and to
// read back what a journey in the browser changed.

export async function apiCall(base, path, body = {}, ticket = null) {
  const headers = { 'content-type': 'application/json' };
  if (ticket) headers.authorization = `Bearer ${ticket}`;
  const r = await fetch(new URL(`api/${path}`, base), { method: 'POST', headers, body: JSON.stringify(body) });
  const text = await r.text();
  let json;
  try { json = JSON.parse(text); } catch { throw new Error(`${path}: status ${r.status}, not JSON: ${text.slice(0, 200)}`); }
  if (!r.ok) throw new Error(`${path}: status ${r.status} ${json.error}: ${json.errorDetails || json.errorMessage}`);
  return json;
}

export async function signInCustom(base, customId, createAccount = true) {
  return apiCall(base, 'login/custom', { customId, createAccount });
}

export async function cloud(base, ticket, name, params = {}) {
  return (await apiCall(base, `cloud/${name}`, params, ticket)).result;
}

// A player who has played the tutorial before: the account exists and the
// server's progress record says the tutorial is done. No display name yet, so
// the sign-in screen still asks for one.
export async function prepareReturningPlayer(base, customId) {
  const login = await signInCustom(base, customId, true);
  const done = await cloud(base, login.sessionTicket, 'makeCompleteTutorial', { skip1: true, skip2: true });
  const progress = await cloud(base, login.sessionTicket, 'makeGetPlayerCheckPointBasic');
  return { ...login, done, progress };
}

// The device-side settings of a visitor who signed in on this device before:
// the same visitor id, nothing else chosen yet.
export function visitorSave(customId) {
  const esc = customId.replace(/[<>&]/g, (c) => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;' })[c]);
  return `<?xml version="1.0" encoding="utf-16"?><SaveState><guid>${esc}</guid></SaveState>`;
}
