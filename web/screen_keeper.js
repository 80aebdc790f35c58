// The program's output on its way to the page's terminal, with the dialogue
// kept where a program clears the screen for its chart (the page shows the
// chart beside the terminal). Pure, tested under Node.

// Only a clear before anything else was written (the program's start, on a
// fresh terminal) passes; a later one becomes a line end.
const kClear = new TextEncoder().encode("\x1b[H\x1b[2J");
const kLineEnd = [13, 10];

function clearsAt(bytes, at) {
  return kClear.every((byte, i) => bytes[at + i] === byte);
}

export class ScreenKeeper {
  constructor() {
    this.written = false;
  }

  // The bytes to write for one flush of the program's output (a program
  // writes the clear in one piece).
  pass(bytes) {
    const out = [];
    for (let at = 0; at < bytes.length; ++at) {
      if (bytes[at] === kClear[0] && clearsAt(bytes, at)) {
        out.push(...(this.written ? kLineEnd : kClear));
        at += kClear.length - 1;
        continue;
      }
      out.push(bytes[at]);
      this.written = true;
    }
    return out;
  }
}
