// The record of a run as the programs keep it (the text every saved file
// carries, which the program also hands the page as its values are
// accepted), read on the page: the program a saved file's record names, and
// a record's options and answers. Pure functions, tested under Node.

// How a record begins: its form's line, then the program's.
const kRecordStart = "#practicum-input 1\n#program ";
const kQuestion = "#? ";
const kOption = "#option ";
// The longest line the programs' line editor takes, in UTF-8 bytes: an
// answer line never passes it.
export const kLineBytes = 4096;

// The program a saved file's record names, among the names given, or null:
// the record stands uncompressed in every kind of saved file (a PNG's chunk,
// the SVG's and the report's markup, the PDF's metadata, the workbook's
// stored sheet), its first lines as plain ASCII. Only the name is read: the
// program itself reads the whole record, and refuses a damaged one.
export function recordedProgram(bytes, names) {
  const text = new TextDecoder("latin1").decode(bytes);
  const at = text.indexOf(kRecordStart);
  if (at < 0) return null;
  const start = at + kRecordStart.length;
  const end = text.indexOf("\n", start);
  const name = text.slice(start, end < 0 ? text.length : end);
  return names.includes(name) ? name : null;
}

// The record's options and answers: each question (as the dialogue showed
// it) with the values accepted for it, in order.
export function readRecord(text) {
  const record = { options: [], answers: [] };
  for (const line of text.split("\n")) {
    if (line.startsWith(kOption)) record.options.push(line.slice(kOption.length));
    else if (line.startsWith(kQuestion)) record.answers.push({ question: line.slice(kQuestion.length), values: [] });
    else if (line !== "" && !line.startsWith("#") && record.answers.length > 0) record.answers.at(-1).values.push(line);
  }
  return record;
}

// The answers to type again: a line for each question that took values, its
// values apart by blanks, as a person answers it (a question's values
// continued on a next line where one line would pass the editor's limit).
// The values are read in the same order however the lines break, so the
// dialogue goes as it went.
export function answersText(record) {
  const encoder = new TextEncoder();
  const lines = [];
  for (const { values } of record.answers) {
    let line = null;
    for (const value of values) {
      if (line !== null && encoder.encode(`${line} ${value}`).length <= kLineBytes) {
        line = `${line} ${value}`;
        continue;
      }
      if (line !== null) lines.push(line);
      line = value;
    }
    if (line !== null) lines.push(line);
  }
  return lines.map((line) => `${line}\n`).join("");
}
