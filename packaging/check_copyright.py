#!/usr/bin/python3
"""check_copyright.py <copyright> <LICENSE>: the package's copyright file is machine-readable
(DEP-5, parsed strictly by python-debian), every licence it names has its text, and the text
of the licence the program's own files are under is the repository's LICENSE, word for word."""
import re
import sys

from debian.copyright import Copyright, License

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def fail(message):
    sys.exit(f"check_copyright: {message}")


def words(text):
    # Paragraph marks (" .") and line breaks are layout, not licence text.
    return re.sub(r"^\.$", "", text, flags=re.M).split()


def names(synopsis):
    return [name for name in re.split(r"\s+(?:or|and)\s+|,\s*", synopsis) if name]


def licence_terms(path):
    """The LICENSE file's copyright holders and its text below the copyright line."""
    lines = open(path, encoding="utf-8").read().splitlines()
    for i, line in enumerate(lines):
        match = re.match(r"Copyright \(c\) (.+)", line)
        if match:
            return match.group(1), "\n".join(lines[i + 1 :])
    fail(f"{path} has no copyright line")


def main(copyright_path, licence_path):
    with open(copyright_path, encoding="utf-8") as file:
        try:
            parsed = Copyright(file, strict=True)
        except Exception as error:  # python-debian raises several kinds for a bad file
            fail(f"{copyright_path} is not DEP-5: {error}")
    if parsed.header.format != FORMAT:
        fail(f"Format is {parsed.header.format!r}, not {FORMAT}")

    texts = {p.license.synopsis: p.license.text for p in parsed.all_license_paragraphs()}
    for name, text in texts.items():
        if not words(text):
            fail(f"the License paragraph {name} has no text")
    files = list(parsed.all_files_paragraphs())
    if not files:
        fail("no Files paragraph")
    for paragraph in files:
        patterns = " ".join(paragraph.files)
        licence: License = paragraph.license
        if not paragraph.copyright.strip():
            fail(f"Files: {patterns} names no copyright holder")
        if words(licence.text):
            texts.setdefault(licence.synopsis, licence.text)
            continue
        for name in names(licence.synopsis):
            if name not in texts:
                fail(f"Files: {patterns} is under {name}, whose text is nowhere in the file")

    holders, text = licence_terms(licence_path)
    own = next((p for p in files if "*" in p.files), None)
    if own is None:
        fail("no Files: * paragraph for the program's own files")
    if holders not in own.copyright:
        fail(f"Files: * names {own.copyright!r}, the LICENSE file {holders!r}")
    if words(texts.get(own.license.synopsis, "")) != words(text):
        fail(f"the {own.license.synopsis} text differs from the LICENSE file's")
    print(
        f"copyright: DEP-5, {len(files)} Files paragraph(s), licences "
        f"{', '.join(sorted(texts))} with their text, Files: * under {own.license.synopsis} "
        "as LICENSE"
    )


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: check_copyright.py <copyright> <LICENSE>")
    main(sys.argv[1], sys.argv[2])
