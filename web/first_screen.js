// The terminal's screen before the terminal library has loaded, as lines of
// text: the page shows the first prompt without waiting for the library,
// which then takes over from the same bytes. Pure, tested under Node.

// It knows what a first prompt needs: text wrapped at the columns, CR, LF,
// Backspace and the clear, the rows scrolling up as a terminal's do; other
// escape sequences and control bytes are passed over.
export class FirstScreen {
  constructor(columns, rows) {
    this.columns = Math.max(1, columns);
    this.rows = Math.max(1, rows);
    this.decoder = new TextDecoder();
    this.clear();
    this.escape = ""; // an escape sequence not ended yet
  }

  clear() {
    this.lines = [[]];
    this.row = 0;
    this.column = 0;
  }

  // The screen's text, trailing blanks removed.
  get text() {
    return this.lines.map((line) => line.join("").trimEnd()).join("\n").trimEnd();
  }

  write(bytes) {
    for (const character of this.decoder.decode(bytes, { stream: true })) this.put(character);
  }

  put(character) {
    if (this.escape !== "") this.continueEscape(character);
    else if (character === "\x1b") this.escape = character;
    else if (character === "\r") this.column = 0;
    else if (character === "\n") this.newLine();
    else if (character === "\b") this.column = Math.max(0, this.column - 1);
    else if (character >= " " && character !== "\x7f") this.print(character);
  }

  // An escape sequence: a CSI one ends at its final byte, any other at its
  // second character.
  continueEscape(character) {
    this.escape += character;
    if (this.escape[1] === "[" && (this.escape.length === 2 || !/[@-~]/.test(character))) return;
    if (this.escape === "\x1b[2J") this.clear();
    else if (this.escape === "\x1b[H") this.row = this.column = 0;
    this.escape = "";
  }

  newLine() {
    this.column = 0;
    if (this.row + 1 < this.rows) {
      this.row += 1;
      if (this.lines.length <= this.row) this.lines.push([]);
      return;
    }
    this.lines.shift();
    this.lines.push([]);
  }

  print(character) {
    if (this.column >= this.columns) this.newLine();
    this.lines[this.row][this.column] = character;
    this.column += 1;
  }
}
