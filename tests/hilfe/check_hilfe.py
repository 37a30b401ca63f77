#!/usr/bin/env python3
"""Checks the help pages in hilfe/: the program opens them by name in the user's browser, so every
page it names must exist, every link between pages must resolve, and the pages must work offline
(no external resources, no scripts).

Usage: check_hilfe.py <hilfe folder> [<source folder to scan for page names> ...]
"""
import html.parser
import pathlib
import re
import sys
import urllib.parse

# The start page and the topics that the windows' "Hilfe" links open.
TOPICS = {
    "index.htm",
    "konfiguration_ordner_sonderregeln.htm",
    "konfiguration_ordner_listen.htm",
    "ziel_sicherungspfad.htm",
    "ziel_password.htm",
    "optionen_start.htm",
    "erweitert_ops_usermanager.htm",
    "erweitert_konfigurationen.htm",
    "erweitert_ops_automatischesicherung.htm",
}

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []  # (attribute value, line)
        self.ids = set()
        self.problems = []
        self.stack = []
        self.lang = None
        self.charset = None
        self.title = ""
        self.in_title = False
        self.stylesheet = False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        line = self.getpos()[0]
        if tag == "html":
            self.lang = a.get("lang")
        if tag == "meta" and "charset" in a:
            self.charset = (a["charset"] or "").lower()
        if tag == "link" and a.get("rel") == "stylesheet":
            self.stylesheet = a.get("href") == "hilfe.css"
        if tag == "script":
            self.problems.append(f"line {line}: <script> is not allowed")
        for name, value in attrs:
            if name.startswith("on"):
                self.problems.append(f"line {line}: event handler attribute {name}")
            if name == "id":
                if value in self.ids:
                    self.problems.append(f"line {line}: duplicate id {value!r}")
                self.ids.add(value)
            if name in ("href", "src"):
                self.links.append((value or "", line))
        if tag == "title":
            self.in_title = True
        if tag not in VOID:
            self.stack.append((tag, line))

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.stack.pop()

    def handle_endtag(self, tag):
        line = self.getpos()[0]
        if tag == "title":
            self.in_title = False
        if tag not in (t for t, _ in self.stack):
            self.problems.append(f"line {line}: </{tag}> without <{tag}>")
            return
        while self.stack[-1][0] != tag:
            inner, inner_line = self.stack.pop()
            self.problems.append(f"line {line}: </{tag}> closes <{inner}> of line {inner_line}")
        self.stack.pop()

    def handle_data(self, data):
        if self.in_title:
            self.title += data


def check(folder, source_dirs):
    problems = []
    pages = {}
    for path in sorted(folder.glob("*.htm")):
        try:
            text = path.read_text(encoding="utf-8")
        except UnicodeDecodeError as error:
            problems.append(f"{path.name}: not UTF-8 ({error})")
            continue
        page = Page()
        page.feed(text)
        page.close()
        pages[path.name] = page
        problems += [f"{path.name}: {p}" for p in page.problems]
        problems += [f"{path.name}: <{t}> of line {l} is not closed" for t, l in page.stack]
        if page.lang != "de":
            problems.append(f"{path.name}: <html lang=\"de\"> missing")
        if page.charset != "utf-8":
            problems.append(f"{path.name}: <meta charset=\"utf-8\"> missing")
        if not page.title.strip():
            problems.append(f"{path.name}: empty <title>")
        if not page.stylesheet:
            problems.append(f"{path.name}: does not use hilfe.css")

    required = set(TOPICS)
    for source in source_dirs:
        for path in source.rglob("*"):
            if path.suffix in (".cpp", ".h") and path.is_file():
                required |= set(re.findall(r'"([A-Za-z0-9_]+\.htm)"', path.read_text(encoding="utf-8", errors="replace")))
    problems += [f"{name}: page is missing" for name in sorted(required - pages.keys())]

    edges = {name: set() for name in pages}
    for name, page in pages.items():
        for value, line in page.links:
            where = f"{name}:{line}: {value!r}"
            parts = urllib.parse.urlsplit(value)
            if parts.scheme or parts.netloc or value.startswith("//"):
                problems.append(f"{where} points outside the help")
                continue
            target = urllib.parse.unquote(parts.path) or name
            if "/" in target or not (folder / target).is_file():
                problems.append(f"{where} does not resolve")
                continue
            if parts.fragment:
                if target not in pages or parts.fragment not in pages[target].ids:
                    problems.append(f"{where}: no id {parts.fragment!r} in {target}")
            if target in pages:
                edges[name].add(target)

    # Every page must be reachable from the start page's contents.
    seen, todo = set(), ["index.htm"] if "index.htm" in pages else []
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo += edges[name] - seen
    problems += [f"{name}: not reachable from index.htm" for name in sorted(pages.keys() - seen)]
    return problems, len(pages)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = pathlib.Path(sys.argv[1])
    problems, count = check(folder, [pathlib.Path(p) for p in sys.argv[2:]])
    for problem in problems:
        print(problem)
    print(f"{count} pages checked, {len(problems)} problems")
    return 1 if problems or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
