// The keys of a run replayed: the text of a link's &input= (or of a rerun's
// answers) typed as keys, paced, and the link that replays a run. Pure
// functions, tested under Node.

// The longest &input= text a link may type, in UTF-8 bytes: a longer one is
// refused, so that a crafted link cannot hold the page for minutes.
export const kMaxReplayBytes = 64 * 1024;

// A line end of the text (LF, CR LF or CR) as the Enter key sends it.
function asKeys(text) {
  return text.replace(/\r\n?/g, "\n").replace(/\n/g, "\r");
}

// The text as the keys that type it, a key for each character, read a byte
// at a time in linear time. A timed read (the rest of an escape sequence)
// never takes the next key's first byte, so an Esc of the text stays a lone
// Esc, as it was typed.
export class Replay {
  constructor(text) {
    this.bytes = new TextEncoder().encode(asKeys(text));
    this.at = 0;
    this.keyEnd = 0;
  }

  get done() {
    return this.at >= this.bytes.length;
  }

  // The next byte; -1 for a timed read at the end of a key; null once every
  // key is read. A new key is handed to onKey as it starts.
  nextByte(timed, onKey = () => {}) {
    if (this.at < this.keyEnd) return this.bytes[this.at++];
    if (this.done) return null;
    if (timed) return -1;
    let end = this.at + 1;
    while (end < this.bytes.length && (this.bytes[end] & 0xc0) === 0x80) ++end;
    this.keyEnd = end;
    onKey(this.bytes.slice(this.at, end));
    return this.bytes[this.at++];
  }

  // No more keys: the rest of the text is dropped.
  stop() {
    this.at = this.bytes.length;
  }
}

// Whether a link's &input= text is short enough to replay.
export function replayable(text) {
  return new TextEncoder().encode(text).length <= kMaxReplayBytes;
}

// The link that replays a run from the page's address: its example, or the
// answers it took, typed as keys (a run that met a typo replays as it went
// on, not to the typo); &exact=1 where it showed the exact solution.
export function runLink(pageUrl, { name, example, answers, exact }) {
  const url = new URL(pageUrl);
  const input = example !== null ? `&example=${encodeURIComponent(example)}` : `&input=${encodeURIComponent(answers)}`;
  url.search = `?program=${encodeURIComponent(name)}${input}${exact ? "&exact=1" : ""}`;
  url.hash = "";
  return url.href;
}

// Paces a replay: a value comes at once while the page's time slice lasts
// (sliceMs by now()), and after that only once the page has had its turn
// (yieldToPage: frames drawn, keys and taps handled), so a long replay never
// freezes the tab.
export function pacer(now, yieldToPage, sliceMs) {
  let sliceStart = now();
  return (value) => {
    if (now() - sliceStart < sliceMs) return Promise.resolve(value);
    return yieldToPage().then(() => {
      sliceStart = now();
      return value;
    });
  };
}
