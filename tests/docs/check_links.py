#!/usr/bin/python3
"""check_links.py -- fails when a relative link in README.md or docs/*.md names a file or a heading that does not exist.

  tests/docs/check_links.py SOURCE_DIR

Links are [text](target) and ![alt](target), outside code; a target with a scheme (https:, mailto:) is left
alone. A #fragment must be the anchor GitHub makes of a heading in the target file.
"""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^```.*?^```", re.S | re.M)
CODE = re.compile(r"`[^`\n]*`")


def prose(text):
    """The text without fenced blocks and code spans, where a bracket is no link."""
    return CODE.sub("", FENCE.sub("", text))


def anchors(text):
    """GitHub's anchors for a file's headings: lower case, punctuation dropped, spaces to hyphens, repeats numbered."""
    seen = {}
    found = set()
    for line in FENCE.sub("", text).splitlines():
        heading = re.match(r"#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        found.add(slug if count == 0 else f"{slug}-{count}")
    return found


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    documents = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    faults = 0
    for document in documents:
        for target in LINK.findall(prose(document.read_text(encoding="utf-8"))):
            if re.match(r"[a-z][a-z0-9+.-]*:", target):
                continue
            path, _, fragment = target.partition("#")
            file = (document.parent / path).resolve() if path else document
            where = f"{document.relative_to(root)}: ({target})"
            if not file.exists():
                print(f"{where}: no such file", file=sys.stderr)
                faults += 1
            elif fragment and (file.suffix != ".md" or fragment not in anchors(file.read_text(encoding="utf-8"))):
                print(f"{where}: no heading with that anchor in {file.relative_to(root)}", file=sys.stderr)
                faults += 1
    if faults:
        print(f"{faults} broken link(s)", file=sys.stderr)
        return 1
    print(f"every relative link in {len(documents)} documents resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
