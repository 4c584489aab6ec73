// The protected credential store of the page.
//
// One AES-GCM 256-bit key per browser profile and origin, generated with
// extractable = false: script can use it but never read its bytes, and it is
// kept as a CryptoKey object in IndexedDB (never in localStorage, never in the
// page's text). Each credential is stored in IndexedDB as
//   { k: name, iv: 12 random bytes, ct: AES-GCM(value, additional data = name) }
// so a record cannot be moved to another name without failing to decrypt.
//
// The game reads synchronously, WebCrypto answers asynchronously, so:
//   open()  before the game starts: gets or creates the key and decrypts every
//           record; takeDecrypted() hands the values to the game once and
//           forgets them here.
//   put() / erase()  write-through from the game: each is appended to one
//           promise chain, so operations reach IndexedDB in call order (the
//           last write for a name wins), each with a fresh IV.
// A record that no longer decrypts (its key was lost or it was altered) is
// removed and reported as a warning without its content. Without WebCrypto or
// IndexedDB (a page not served from a secure origin) nothing is stored: the game
// keeps its credentials in memory for the session only, never in clear storage.

const DB_NAME = 'gemguard-vault';
const DB_VERSION = 1;
const KEYS = 'keys';
const VALUES = 'values';
const KEY_ID = 'credentials-v1';

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}
function done(tx) {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error || new Error('transaction aborted'));
  });
}

export class CredentialVault {
  constructor(warn) {
    this.warn = warn || (() => {});
    this.db = null;
    this.key = null;
    this.ok = false;
    this.decrypted = [];
    this.chain = Promise.resolve();
    this.failures = 0;
  }

  available() { return this.ok; }

  async open() {
    try {
      if (!window.isSecureContext || !window.crypto || !crypto.subtle || !window.indexedDB) {
        throw new Error('protected storage needs a secure origin with WebCrypto and IndexedDB');
      }
      this.db = await new Promise((resolve, reject) => {
        const r = indexedDB.open(DB_NAME, DB_VERSION);
        r.onupgradeneeded = () => {
          const db = r.result;
          if (!db.objectStoreNames.contains(KEYS)) db.createObjectStore(KEYS);
          if (!db.objectStoreNames.contains(VALUES)) db.createObjectStore(VALUES, { keyPath: 'k' });
        };
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
        r.onblocked = () => reject(new Error('the credential database is blocked by another tab'));
      });
      this.key = await this.loadOrCreateKey();
      await this.decryptAll();
      this.ok = true;
    } catch (e) {
      this.ok = false;
      this.warn(`credentials are kept for this session only: ${e && e.message || e}`);
    }
  }

  async loadOrCreateKey() {
    const read = async () => request(this.db.transaction(KEYS, 'readonly').objectStore(KEYS).get(KEY_ID));
    let key = await read();
    if (key) return key;
    const fresh = await crypto.subtle.generateKey({ name: 'AES-GCM', length: 256 }, false,
      ['encrypt', 'decrypt']);
    try {
      const tx = this.db.transaction(KEYS, 'readwrite');
      tx.objectStore(KEYS).add(fresh, KEY_ID);  // add, not put: another tab may have won
      await done(tx);
      return fresh;
    } catch (e) {
      key = await read();
      if (key) return key;
      throw e;
    }
  }

  async decryptAll() {
    const records = await request(this.db.transaction(VALUES, 'readonly').objectStore(VALUES).getAll());
    const enc = new TextEncoder();
    const dec = new TextDecoder();
    const broken = [];
    for (const rec of records) {
      try {
        const plain = await crypto.subtle.decrypt(
          { name: 'AES-GCM', iv: rec.iv, additionalData: enc.encode(rec.k) }, this.key, rec.ct);
        this.decrypted.push([rec.k, dec.decode(plain)]);
      } catch (e) {
        broken.push(rec.k);
      }
    }
    if (broken.length) {
      const tx = this.db.transaction(VALUES, 'readwrite');
      for (const k of broken) tx.objectStore(VALUES).delete(k);
      await done(tx);
      this.warn(`${broken.length} stored credential(s) could not be decrypted and were removed`);
    }
  }

  // The decrypted values, once; afterwards the page holds none of them.
  takeDecrypted() {
    const out = this.decrypted;
    this.decrypted = [];
    return out;
  }

  put(name, value) {
    if (!this.ok) return;
    this.enqueue(async () => {
      const iv = crypto.getRandomValues(new Uint8Array(12));
      const ct = await crypto.subtle.encrypt(
        { name: 'AES-GCM', iv, additionalData: new TextEncoder().encode(name) }, this.key,
        new TextEncoder().encode(value));
      const tx = this.db.transaction(VALUES, 'readwrite');
      tx.objectStore(VALUES).put({ k: name, iv, ct });
      await done(tx);
    });
  }

  erase(name) {
    if (!this.ok) return;
    this.enqueue(async () => {
      const tx = this.db.transaction(VALUES, 'readwrite');
      tx.objectStore(VALUES).delete(name);
      await done(tx);
    });
  }

  enqueue(op) {
    this.chain = this.chain.then(op).catch((e) => {
      this.failures++;
      this.warn(`a credential could not be stored: ${e && e.name || e}`);
    });
  }

  // Resolves once every queued write has reached IndexedDB.
  flush() { return this.chain.then(() => ({ failures: this.failures })); }

  // Names of stored records (no values), for checks.
  async storedNames() {
    if (!this.ok) return [];
    return request(this.db.transaction(VALUES, 'readonly').objectStore(VALUES).getAllKeys());
  }
}
