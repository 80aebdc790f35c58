#!/usr/bin/python3
"""Every example's --save .xlsx against its .csv, as independent readers see
the workbook.

  workbook_test.py openpyxl|libreoffice BIN EXAMPLES WORK

openpyxl: the archive is sound, every entry dated 1980-01-01, the second
sheet stored uncompressed with the record of the run in it as it stands;
the first sheet is the CSV cell for cell, each number a numeric cell equal
to the CSV's, the header bold and frozen, each column as wide as its longest
content; the second sheet lists the questions and the record.
libreoffice: soffice converts the first sheet to CSV under ru_RU.UTF-8 and
en_US.UTF-8, and every value equals the CSV's, numbers compared as numbers
(the Russian conversion writes decimal commas).
Exit code 0 when every example passes, 1 when one fails, 77 when the reader
is missing.
"""

import csv
import io
import os
import shutil
import subprocess
import sys
import zipfile

RECORD_START = "#practicum-input 1\n#program "
SHEETS = ["Результаты", "Исходные данные"]


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def example_runs(bin_dir, examples, work):
    """(name, program, csv path, xlsx path) of each example that made a table."""
    runs = []
    for file in sorted(os.listdir(examples)):
        if not file.endswith(".txt"):
            continue
        name = file[:-4]
        program = name.split("-")[0]
        table = os.path.join(work, name + ".csv")
        book = os.path.join(work, name + ".xlsx")
        for path in (table, book):
            if os.path.exists(path):
                os.remove(path)
        with open(os.path.join(examples, file), "rb") as given:
            subprocess.run([os.path.join(bin_dir, program), "--save", table, "--save", book],
                           stdin=given, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        if os.path.exists(table) != os.path.exists(book):
            raise AssertionError(name + ": one of the CSV and the workbook was written without the other")
        if os.path.exists(table):
            runs.append((name, program, table, book))
    return runs


def read_csv(path, delimiter=","):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.reader(f, delimiter=delimiter))


def archive_faults(book):
    faults = []
    with zipfile.ZipFile(book) as archive:
        if archive.testzip() is not None:
            faults.append("an entry's CRC is wrong")
        for entry in archive.infolist():
            if entry.date_time != (1980, 1, 1, 0, 0, 0):
                faults.append(entry.filename + " is dated " + str(entry.date_time))
        second = archive.getinfo("xl/worksheets/sheet2.xml")
        if second.compress_type != zipfile.ZIP_STORED:
            faults.append("the second sheet is compressed")
    with open(book, "rb") as f:
        if (RECORD_START).encode() not in f.read():
            faults.append("the record does not stand in the file as it is")
    return faults


def openpyxl_faults(name, program, table, book):
    import openpyxl
    faults = archive_faults(book)
    workbook = openpyxl.load_workbook(book)
    if workbook.sheetnames != SHEETS:
        return faults + ["the sheets are " + str(workbook.sheetnames)]
    sheet = workbook[SHEETS[0]]
    rows = read_csv(table)
    if sheet.max_row != len(rows) or sheet.max_column != len(rows[0]):
        faults.append("the sheet is %d x %d, the CSV %d x %d" % (sheet.max_row, sheet.max_column, len(rows),
                                                               len(rows[0])))
    if sheet.freeze_panes != "A2":
        faults.append("the header is not frozen: " + str(sheet.freeze_panes))
    longest = {}
    for r, fields in enumerate(rows, start=1):
        for c, field in enumerate(fields, start=1):
            cell = sheet.cell(row=r, column=c)
            letter = cell.column_letter
            longest[letter] = max(longest.get(letter, 0), len(field))
            wanted = number(field) if r > 1 else None
            if r == 1 and not cell.font.b:
                faults.append(cell.coordinate + " of the header is not bold")
            if wanted is not None:
                if type(cell.value) not in (int, float) or cell.value != wanted:
                    faults.append("%s is %r, not the number %s" % (cell.coordinate, cell.value, field))
            elif (cell.value if cell.value is not None else "") != field:
                faults.append("%s is %r, not the text %r" % (cell.coordinate, cell.value, field))
    for letter, length in longest.items():
        width = sheet.column_dimensions[letter].width
        if width is None or width < min(length, 78):
            faults.append("column %s is %s wide for %d characters" % (letter, width, length))
    inputs = [[cell for cell in row] for row in workbook[SHEETS[1]].iter_rows(values_only=True)]
    if tuple(inputs[0][:2]) != ("Вопрос", "Значения"):
        faults.append("the second sheet starts " + str(inputs[0]))
    records = [row[1] for row in inputs if row[0] == "Запись прогона"]
    if len(records) != 1 or not str(records[0]).startswith(RECORD_START + program + "\n"):
        faults.append("the second sheet holds no record of " + program)
    makers = [row[1] for row in inputs if row[0] == "Программа"]
    if len(makers) != 1 or not str(makers[0]).startswith(program + " (Practicum) "):
        faults.append("the second sheet does not name the program")
    return faults


LANGUAGES = ("ru_RU.UTF-8", "en_US.UTF-8")


def same_number(got, wanted):
    """Equal, but for what soffice's CSV drops: it writes at most 20 digits
    after the point (3.353761712788E-12 as 0.00000000000335376171)."""
    return got is not None and (got == wanted or abs(got - wanted) <= 5e-21)


def convert_all(books, work):
    """Every workbook's first sheet as CSV under each language, one soffice
    run a language: semicolons between fields, UTF-8, the values themselves
    rather than as the cells show them."""
    for language in LANGUAGES:
        out = os.path.join(work, language)
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        environment = dict(os.environ, LANG=language, LC_ALL=language)
        profile = "file://" + os.path.abspath(os.path.join(work, "profile-" + language))
        subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,false", "--outdir", out] + books,
                       env=environment, capture_output=True, text=True, timeout=600, check=False)


def libreoffice_faults(name, program, table, book, work):
    faults = []
    wanted = read_csv(table)
    for language in LANGUAGES:
        converted = os.path.join(work, language, name + ".csv")
        if not os.path.exists(converted):
            faults.append(language + ": soffice did not convert the workbook")
            continue
        got = read_csv(converted, ";")
        if len(got) != len(wanted):
            faults.append("%s: %d rows, not %d" % (language, len(got), len(wanted)))
            continue
        for r, (have, expect) in enumerate(zip(got, wanted), start=1):
            for c, field in enumerate(expect):
                value = have[c] if c < len(have) else ""
                if r > 1 and number(field) is not None:
                    if not same_number(number(value.replace(",", ".")), number(field)):
                        faults.append("%s: row %d field %d is %r, not %s" % (language, r, c + 1, value, field))
                elif value != field:
                    faults.append("%s: row %d field %d is %r, not %r" % (language, r, c + 1, value, field))
    return faults


def main():
    kind, bin_dir, examples, work = sys.argv[1:5]
    if kind == "openpyxl":
        try:
            import openpyxl  # noqa: F401
        except ImportError:
            print("skipped: no openpyxl (Debian's python3-openpyxl) for " + sys.executable)
            return 77
    elif kind == "libreoffice":
        if shutil.which("soffice") is None:
            print("skipped: no soffice (LibreOffice: scripts/install-deps office)")
            return 77
    else:
        raise SystemExit("no check " + kind)
    os.makedirs(work, exist_ok=True)
    runs = example_runs(bin_dir, examples, work)
    if not runs:
        raise SystemExit("no example made a table with the programs in " + bin_dir)
    if kind == "libreoffice":
        convert_all([book for _, _, _, book in runs], work)
    failed = 0
    for name, program, table, book in runs:
        if kind == "openpyxl":
            faults = openpyxl_faults(name, program, table, book)
        else:
            faults = libreoffice_faults(name, program, table, book, work)
        if faults:
            failed += 1
            print("%s (%s): %s" % (name, kind, "\n  ".join(faults[:10])), file=sys.stderr)
        else:
            print("%s (%s): passes" % (name, kind))
    if failed:
        print("%d examples failed" % failed, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
