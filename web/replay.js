// The keys of a run, replayed and recorded: the text of a link's &input=
// (or of a rerun's answers) typed as keys, the link that replays a run, and
// a run's answers one step a line. Pure functions, tested under Node.

// The longest &input= text a link may type, in UTF-8 bytes: a longer one is
// refused, so that a crafted link cannot hold the page for minutes.
export const kMaxReplayBytes = 64 * 1024;

const kEnter = 13;
const kBackspace = 127;
const kEscape = 27;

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

// A function key or Alt with a key: Esc and more in one key.
function isSequence(key) {
  return key[0] === kEscape && key.length > 1;
}

// The keys typed as text, each Enter a line end; the sequences (cursor and
// function keys, Alt with a key), which change no line, left out.
export function typedText(keys) {
  const kept = keys.filter((key) => !isSequence(key));
  const bytes = new Uint8Array(kept.reduce((sum, key) => sum + key.length, 0));
  let at = 0;
  for (const key of kept) {
    bytes.set(key, at);
    at += key.length;
  }
  return new TextDecoder().decode(bytes).replace(/\r/g, "\n");
}

// The link that replays a run from the page's address: its example, or the
// keys typed in its dialogue, corrections included.
export function runLink(pageUrl, run) {
  const url = new URL(pageUrl);
  const input = run.example !== null ? `&example=${encodeURIComponent(run.example)}`
    : `&input=${encodeURIComponent(typedText(run.typed))}`;
  url.search = `?program=${encodeURIComponent(run.name)}${input}`;
  url.hash = "";
  return url.href;
}

// The answers the keys gave, one line for each Enter, as the line editor
// took them: Backspace takes back a character, a lone Esc the whole line,
// sequences change nothing. A line typed after the last Enter is kept too.
export function answerLines(keys) {
  const lines = [];
  let line = [];
  for (const key of keys) {
    if (isSequence(key)) continue;
    const text = new TextDecoder().decode(key);
    if (key.length === 1 && key[0] === kEnter) {
      lines.push(line.join(""));
      line = [];
    } else if (key.length === 1 && key[0] === kBackspace) {
      line.pop();
    } else if (key.length === 1 && key[0] === kEscape) {
      line = [];
    } else if (key[0] >= 32) {
      line.push(text);
    }
  }
  if (line.length > 0) lines.push(line.join(""));
  return lines.join("\n") + (lines.length > 0 ? "\n" : "");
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
