/*
 * Holds two complete HTML pages as string constants and hands out references to them. The script
 * of each page ends its work by posting a `gemguard-identity` message to another window of the
 * page's own origin. The first page gets a credential over HTTP for a name typed in or remembered;
 * the second reads one from the address it was opened with. Both put the request value of that
 * address into the message, so the receiver can match an answer to what it asked. The server fills
 * nothing into the text; what varies is read by the scripts.
 */
#include "DevIdpPage.h"

namespace gg::server {

// With `mode=silent` the script does not wait for the form: it takes the name kept in localStorage
// for the provider, asks for a credential and posts to `window.parent`, or posts `login_required`
// when no name is kept. Otherwise the buttons or Enter start it, and it posts to `window.opener`
// and closes the window. A failed request in the form shows its message and leaves the window open
// for another try. Access to localStorage is wrapped because a browser may refuse it; the sign-in
// then works but is not remembered.
const std::string& DevIdpPageHtml() {
    static const std::string page = R"HTML(<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1">
<title>Development sign-in</title>
<style>
  html,body{margin:0;height:100%;font-family:system-ui,"Noto Sans CJK TC",sans-serif;background:#20304a;color:#f4f1e8}
  main{box-sizing:border-box;max-width:560px;margin:0 auto;padding:4vh 20px;display:flex;flex-direction:column;gap:2.5vh;min-height:100%;justify-content:center}
  h1{margin:0;font-size:clamp(18px,5vh,28px)} p{margin:0;font-size:clamp(14px,3.6vh,18px);line-height:1.35;color:#cfd7e6}
  label{font-size:clamp(14px,3.8vh,18px)}
  input{font-size:clamp(16px,4.5vh,22px);padding:1.4vh 12px;border-radius:8px;border:2px solid #8fa3c4;width:100%;box-sizing:border-box}
  .row{display:flex;gap:16px} button{flex:1;font-size:clamp(16px,4.5vh,22px);padding:1.8vh 12px;border-radius:10px;border:0;font-weight:600;cursor:pointer}
  #devIdpConfirm{background:#f2b33d;color:#2a1c00} #devIdpCancel{background:#56627a;color:#fff}
  #devIdpError{color:#ffb0a0;min-height:1.2em}
</style></head>
<body><main>
  <h1 id="devIdpTitle">Development sign-in</h1>
  <p id="devIdpHint">Test provider of this server &middot; 本伺服器的測試登入</p>
  <label for="devIdpName">Test person's name &middot; 測試人員名稱</label>
  <input id="devIdpName" autocomplete="off" maxlength="64" autofocus>
  <div class="row"><button id="devIdpConfirm">Sign in &middot; 登入</button><button id="devIdpCancel">Cancel &middot; 取消</button></div>
  <p id="devIdpError" role="alert"></p>
</main>
<script>
(() => {
  const query = new URLSearchParams(location.search);
  const provider = query.get('provider') || '';
  const request = query.get('request') || '';
  const silent = query.get('mode') === 'silent';
  const names = { google: 'Google', apple: 'Apple', facebook: 'Facebook' };
  const label = names[provider] || provider;
  document.getElementById('devIdpTitle').textContent = label + ' \u00b7 development sign-in';
  const field = document.getElementById('devIdpName');
  const error = document.getElementById('devIdpError');
  // The provider's own session: the person last signed in here, as a provider remembers it.
  const sessionKey = 'gemguard-dev-idp:' + provider;
  const send = (message) => {
    const target = silent ? window.parent : window.opener;
    if (target && target !== window) {
      target.postMessage(Object.assign({ type: 'gemguard-identity', provider, request }, message), location.origin);
    }
    if (!silent) window.close();
  };
  async function issue(name) {
    const answer = await fetch('/dev-idp/issue', { method: 'POST', headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ provider, name }) });
    const body = await answer.json();
    if (!answer.ok || !body.credential) throw new Error(body.errorMessage || 'The sign-in failed');
    return body;
  }
  async function confirm() {
    const name = field.value.trim();
    if (!name) { error.textContent = 'Please enter a name \u00b7 請輸入名稱'; return; }
    try {
      const body = await issue(name);
      try { localStorage.setItem(sessionKey, name); } catch (e) { /* private mode: no session */ }
      send({ credential: body.credential, userId: body.userId });
    } catch (e) { error.textContent = e.message || 'The server did not answer \u00b7 伺服器沒有回應'; }
  }
  if (silent) {
    let name = null;
    try { name = localStorage.getItem(sessionKey); } catch (e) { name = null; }
    if (!name) send({ error: 'login_required', errorText: 'No ' + label + ' session here' });
    else issue(name).then((b) => send({ credential: b.credential, userId: b.userId }))
      .catch((e) => send({ error: 'failed', errorText: e.message }));
  }
  document.getElementById('devIdpConfirm').addEventListener('click', confirm);
  document.getElementById('devIdpCancel').addEventListener('click', () => send({ cancelled: true }));
  field.addEventListener('keydown', (e) => { if (e.key === 'Enter') confirm(); });
  // The automation interface: the page's controls by name, with their rectangles.
  window.gemguard = { objects: () => ['devIdpName', 'devIdpConfirm', 'devIdpCancel'].map((name) => {
    const r = document.getElementById(name).getBoundingClientRect();
    return { name, tag: '', active: true, text: name === 'devIdpName' ? field.value : document.getElementById(name).textContent,
      kind: name === 'devIdpName' ? 'input' : 'button', rect: { x: r.x, y: r.y, w: r.width, h: r.height }, screen: null };
  }) };
})();
</script></body></html>
)HTML";
    return page;
}

// Browsers do not send the fragment of an address to the server, so the values are gathered by the
// script. Those of the fragment are set last and replace query values of the same name. The
// credential is the first non-empty one of `id_token`, `access_token` and `code`; without one,
// `access_denied` and `user_cancelled_authorize` count as a cancellation and the rest as an error,
// `failed` when none is named.
const std::string& IdentityReturnPageHtml() {
    static const std::string page = R"HTML(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width,initial-scale=1">
<title>Signing in</title></head>
<body style="font-family:system-ui,sans-serif;background:#20304a;color:#f4f1e8;text-align:center;padding-top:30vh">
<p>Signing in&hellip; &middot; 登入中&hellip;</p>
<script>
(() => {
  const values = new URLSearchParams(location.search);
  for (const [k, v] of new URLSearchParams(location.hash.replace(/^#/, ''))) values.set(k, v);
  const credential = values.get('id_token') || values.get('access_token') || values.get('code') || '';
  const message = { type: 'gemguard-identity', request: values.get('state') || '' };
  if (credential) message.credential = credential;
  else if (values.get('error') === 'access_denied' || values.get('error') === 'user_cancelled_authorize') message.cancelled = true;
  else { message.error = values.get('error') || 'failed'; message.errorText = values.get('error_description') || 'The sign-in failed.'; }
  if (window.opener) window.opener.postMessage(message, location.origin);
  window.close();
})();
</script></body></html>
)HTML";
    return page;
}

}  // namespace gg::server
